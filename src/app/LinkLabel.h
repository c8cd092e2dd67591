#pragma once
// A link: its text underlined in the link colour of the look it is drawn
// in, with a pointing hand. A click on it, or Enter or Space while it has
// the focus, raises activated().
//
// The colour comes from the palette's link colour, or from a skin's rule
// for labels whose property "link" is true; either way it stays readable on
// the skin's ground, which a rich-text anchor (always the application's
// link colour) does not.

#include <QLabel>

namespace app {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QWidget* parent);

signals:
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace app
