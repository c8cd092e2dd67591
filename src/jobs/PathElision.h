#pragma once
// How the job list fits a long text into its cell: a path gives up its
// folders first ("/home/me/videos/a.avi" becomes "…/a.avi"), so that the
// file name, which tells the rows apart, stays in view; what is still too
// wide loses its middle.

#include <QStyledItemDelegate>

namespace jobs {

// `text` as it fits `width` pixels of `metrics`.
QString elidedPath(const QString& text, const QFontMetrics& metrics, int width);

class PathElidingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace jobs
