/*
 * Gives the job list a delegate that replaces each item's text with a shortened one before it is
 * painted. elidedPath drops the folders first and only then cuts the middle of what is left.
 */
#include "jobs/PathElision.h"

#include <QApplication>
#include <QStyle>

namespace jobs {

QString elidedPath(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    // With slash > 0, the kept part starts at the last slash. A text with no slash, or whose only
    // slash is its first character, is elided as it is.
    const QString shortened = slash > 0 ? QStringLiteral("…") + text.mid(slash) : text;
    return metrics.elidedText(shortened, Qt::ElideMiddle, width);
}

void PathElidingDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Falls back to the application style when the option names no widget.
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    // The room the item's text gets, its margins taken off on both sides.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    option->text = elidedPath(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
}

}  // namespace jobs
