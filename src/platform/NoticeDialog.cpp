/*
 * Builds the notice window, a parentless top-level dialog with a label and one button, and the
 * handle that closes it when dropped. The button has the reject role, so a press, Escape and the
 * close button all end in done(), which emits dismissed at most once. NoticeDialogBox follows the
 * dialog through a QPointer, so it leaves alone a dialog that Qt has already deleted.
 */
#include "platform/NoticeDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

NoticeDialog::NoticeDialog(const QString& title, const QString& text, const QString& buttonCaption)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("NoticeDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("noticeText"));
    layout->addWidget(text_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* button = buttons->addButton(buttonCaption, QDialogButtonBox::RejectRole);
    button->setObjectName(QStringLiteral("noticeButton"));
    button->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void NoticeDialog::setText(const QString& text)
{
    text_->setText(text);
}

void NoticeDialog::done(int result)
{
    QDialog::done(result);
    // done() can be reached more than once; the flag keeps dismissed from firing again.
    if (dismissed_)
        return;
    dismissed_ = true;
    emit dismissed();
}

NoticeDialogBox::~NoticeDialogBox()
{
    // The dialog may be the one whose signal let go of this handle.
    if (dialog_) {
        dialog_->hide();
        // deleteLater rather than delete, since this may run inside the dialog's own signal, and
        // the dialog must outlive that call.
        dialog_->deleteLater();
    }
}

void NoticeDialogBox::setText(const QString& text)
{
    if (dialog_)
        dialog_->setText(text);
}

}  // namespace platform
