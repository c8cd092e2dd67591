#pragma once
// The name editor edt: a borderless one-line box that the rename commands
// place over the output-name cell of the selected job. Leaving it (the
// focus going to another control of the window, or Return) applies the
// name; Escape hides the editor and changes nothing. Switching to
// another window or opening a menu does not count as leaving.

#include <QLineEdit>

namespace app {

class NameEditor : public QLineEdit {
    Q_OBJECT
public:
    // `leaveTo` takes the focus on Return and Escape.
    NameEditor(QWidget* parent, QWidget* leaveTo);

    // Shows the editor at `cell` with `name`, selected, and focused.
    void edit(const QRect& cell, const QString& name);
    // Takes the focus back, the text as it is, while the editor is shown.
    void keepFocus();

signals:
    void left();  // edtExit

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* leaveTo_;
};

}  // namespace app
