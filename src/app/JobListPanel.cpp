/*
 * Builds the job-list frame with its table, three small buttons and the name editor. It also adds
 * a picture frame in the window that covers the list whenever the table reports zero rows. Both
 * the list's viewport and the picture route drag events through this panel. Only while drops are
 * enabled does it pass their local paths on through filesDropped.
 */
#include "app/JobListPanel.h"

#include "app/NameEditor.h"
#include "app/Pictures.h"
#include "jobs/JobColumns.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

namespace app {

namespace {

// The local paths of a drag, or none when it carries anything else.
QStringList localPathsOf(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One non-local URL rejects the whole drag, so a mixed drop adds nothing.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

QToolButton* smallButton(QWidget* parent, const char* name, const QString& hint, ToolPicture picture, int left)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(toolIcon(picture, 18));
    button->setIconSize(QSize(18, 18));
    // All three sit in one row at y 234, just under the list that ends at 232, and are 26 pixels
    // apart (474, 500, 526).
    button->setGeometry(left, 234, 24, 24);
    return button;
}

}  // namespace

JobListPanel::JobListPanel(platform::Platform& platform, QWidget* window) : QFrame(window)
{
    setObjectName(QStringLiteral("bsSkinPanel1"));
    setGeometry(8, 87, 558, 260);

    table_ = new jobs::JobTable(platform, this);
    table_->view()->setGeometry(2, 2, 554, 230);

    moveDown_ = smallButton(this, "bsSkinButton4", QStringLiteral("下移"), ToolPicture::MoveDown, 474);
    moveUp_ = smallButton(this, "bsSkinButton3", QStringLiteral("上移"), ToolPicture::MoveUp, 500);
    rename_ = smallButton(this, "bsSkinButton21", QStringLiteral("重命名"), ToolPicture::Rename, 526);

    // A child of the window rather than of the panel. It reaches one pixel beyond the panel at top
    // and bottom (86 to 348 against 87 to 347), so it also hides the panel's frame.
    emptyPicture_ = new QFrame(window);
    emptyPicture_->setObjectName(QStringLiteral("bsSkinPanel5"));
    emptyPicture_->setGeometry(8, 86, 558, 262);
    auto* image = new QLabel(emptyPicture_);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(emptyPicture_->rect());
    image->setPixmap(app::emptyListPicture(emptyPicture_->size()));
    emptyPicture_->raise();

    editor_ = new NameEditor(table_->view()->viewport(), table_->view());
    // The editor belongs to the row it was opened on: another row selected
    // while it is still open (its name refused, say) closes it unapplied.
    connect(table_, &jobs::JobTable::rowSelected, editor_, &QWidget::hide);
    acceptDropsOn(table_->view()->viewport());
    acceptDropsOn(emptyPicture_);

    connect(table_, &jobs::JobTable::rowCountChanged, this, [this](int rows) { showEmptyPicture(rows == 0); });
    // Shown until the table first reports rows.
    showEmptyPicture(true);
}

void JobListPanel::editName(int row, const QString& name)
{
    jobs::JobListView* view = table_->view();
    const int column = jobs::siOutputName + 1;
    const QRect cell = view->visualRect(view->model()->index(row, column));
    editor_->edit(QRect(cell.left(), cell.top(), view->columnWidth(column), cell.height()), name);
}

void JobListPanel::acceptDropsOn(QWidget* target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool JobListPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Both events are decided the same way and always consumed, so the target widgets never
        // handle drags themselves.
        if (dropsEnabled_ && !localPathsOf(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = localPathsOf(drop->mimeData());
        // Checked again at the drop, since drops may have been disabled during the drag.
        if (!dropsEnabled_ || paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        emit filesDropped(paths);
        return true;
    }
    default: return QFrame::eventFilter(watched, event);
    }
}

void JobListPanel::showEmptyPicture(bool empty)
{
    emptyPicture_->setVisible(empty);
    // Raised each time it is shown, so it stays above widgets raised after it.
    if (empty)
        emptyPicture_->raise();
}

}  // namespace app
