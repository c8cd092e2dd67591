/*
 * A QComboBox that forces the list-style popup, sizes its entries through a delegate, widens the
 * popup to its widest entry and paints the closed box with middle-elided text. boxTextWidth
 * estimates the room the style leaves for text; the painter and the tool-tip handler both rely on
 * it through boxText, so they agree on when a text is cut.
 */
#include "app/DropDownList.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QToolTip>

namespace app {

namespace {

// Entries of one fixed height, each as wide as its icon and text need.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the height is fixed; the width still comes from the standard hint, which the width
        // calculation in showPopup depends on.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

// What the styles keep free of text in a closed box's edit field: beside
// the icon, and at the text's ends when there is none.
constexpr int kIconTextSpacing = 6;
constexpr int kTextMargins = 2;

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent)
{
    // A scrolling list rather than a menu of every entry: only a list keeps
    // to maxVisibleItems().
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

void DropDownList::setEntryHeight(int pixels)
{
    QAbstractItemDelegate* old = itemDelegate();
    setItemDelegate(pixels > 0 ? new FixedHeightDelegate(pixels, view()) : new QStyledItemDelegate(view()));
    // The old delegate is deleted only after the view holds the new one.
    delete old;
}

void DropDownList::showPopup()
{
    QAbstractItemView* list = view();
    // For example, a widest entry of 180 pixels and a frame of 1 give 182. With 12 entries and
    // maxVisibleItems() of 10, a scroll bar of 17 is added, giving 199.
    int wholeEntries = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (count() > maxVisibleItems())
        wholeEntries += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(wholeEntries);
    QComboBox::showPopup();
}

QString DropDownList::wholeBoxText() const
{
    return currentIndex() < 0 ? placeholderText() : currentText();
}

int DropDownList::boxTextWidth() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int width = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this).width();
    // With a 16-pixel icon in a 120-pixel edit field, the text gets 120 - 16 - 6 = 98 pixels;
    // without an icon it gets 118.
    return option.currentIcon.isNull() ? width - kTextMargins : width - option.iconSize.width() - kIconTextSpacing;
}

QString DropDownList::boxText() const
{
    return fontMetrics().elidedText(wholeBoxText(), Qt::ElideMiddle, boxTextWidth());
}

QString DropDownList::wholeTextTip() const
{
    const QString whole = wholeBoxText();
    return boxText() == whole ? QString() : whole;
}

void DropDownList::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The frame and arrow are already drawn; the label follows in the placeholder colour when
    // nothing is chosen.
    if (currentIndex() < 0)
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    option.currentText = boxText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool DropDownList::event(QEvent* event)
{
    // Applies only when no tool tip was set explicitly. Returning true keeps QComboBox from
    // showing its own tip, and an uncut text hides any tip still on screen.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString tip = wholeTextTip();
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        }
        return true;
    }
    return QComboBox::event(event);
}

}  // namespace app
