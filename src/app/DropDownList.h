#pragma once
// The drop-down list every selector of the main window is built on.
//
// Open, it is a scrolling list: maxVisibleItems() entries show at a time and
// the rest scroll (the menu-like popup that some styles prefer lists every
// entry at once), every entry as tall as setEntryHeight() asks, and the list
// as wide as its longest entry, never narrower than the box.
//
// Closed, the box shows the chosen text whole where it fits; a text too
// long for the box loses its middle, so that both ends (a caption's
// extension) stay readable, and its tool tip then gives the whole text.

#include <QComboBox>

namespace app {

class DropDownList : public QComboBox {
    Q_OBJECT
public:
    explicit DropDownList(QWidget* parent = nullptr);

    // Every entry of the open list this many pixels high; 0 (the start)
    // leaves each entry its natural height.
    void setEntryHeight(int pixels);

    // The text the closed box shows: the chosen entry (or, with none chosen,
    // the placeholder), its middle elided when the box is too narrow.
    QString boxText() const;
    // The whole text when boxText() had to cut it, otherwise empty.
    QString wholeTextTip() const;

    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString wholeBoxText() const;
    int boxTextWidth() const;
};

}  // namespace app
