/*
 * Sets up the job list widget and adjusts its headers, tool tips and mouse handling. The
 * constructor takes each column's header and width from jobColumns(). A width of 0 marks a column
 * as hidden, and a header-resize handler stops the user from widening it. Tool tips fall back to a
 * cell's display text, and press, release and double click are changed so that every left click
 * raises a signal.
 */
#include "jobs/JobListView.h"

#include "jobs/JobColumns.h"
#include "jobs/PathElision.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace jobs {

JobListView::JobListView(QWidget* parent) : QTableWidget(0, kColumnCount, parent)
{
    setObjectName(QStringLiteral("lvFiles"));
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new PathElidingDelegate(this));
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(20);
    // A minimum section size of 0 lets hidden columns really be 0 pixels wide.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QStringList headers;
    for (const ColumnSpec& column : jobColumns())
        headers << QString::fromUtf8(column.header);
    setHorizontalHeaderLabels(headers);
    for (int column = 0; column < kColumnCount; ++column)
        setColumnWidth(column, jobColumns()[column].width);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &JobListView::keepHiddenColumnNarrow);
}

bool JobListView::isHiddenColumn(int column)
{
    return column >= 0 && column < kColumnCount && jobColumns()[column].width == 0;
}

void JobListView::keepHiddenColumnNarrow(int column, int /*oldWidth*/, int newWidth)
{
    if (isHiddenColumn(column) && newWidth > kHiddenColumnMaxWidth)
        horizontalHeader()->resizeSection(column, kHiddenColumnMaxWidth);
}

}  // namespace jobs

namespace jobs {

bool JobListView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // Outside any row the index is invalid and both texts are empty, so an open tool tip is
    // hidden. The event is taken in every case.
    const QModelIndex index = indexAt(help->pos());
    const QString own = index.data(Qt::ToolTipRole).toString();
    const QString tip = own.isEmpty() ? index.data(Qt::DisplayRole).toString() : own;
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    return true;
}

void JobListView::mousePressEvent(QMouseEvent* event)
{
    // Clearing happens before the base handler runs, so a press below the last row leaves nothing
    // selected.
    if (!indexAt(event->position().toPoint()).isValid())
        clearSelection();
    QTableWidget::mousePressEvent(event);
}

void JobListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The signal follows the base handler, so handlers see the selection the click made. It fires
    // whether or not a row was hit.
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listClicked();
}

void JobListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit listDoubleClicked();
}

}  // namespace jobs
