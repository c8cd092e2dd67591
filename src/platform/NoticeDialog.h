#pragma once
// The desktop's notice box: a small window that does not block, with a
// text and one button, kept above the other windows so that it is seen
// wherever the user is working. Pressing the button or closing the window
// dismisses it.

#include "platform/Platform.h"

#include <QDialog>
#include <QPointer>

class QLabel;

namespace platform {

class NoticeDialog : public QDialog {
    Q_OBJECT
public:
    NoticeDialog(const QString& title, const QString& text, const QString& buttonCaption);
    void setText(const QString& text);

signals:
    // The button was pressed or the window closed; once.
    void dismissed();

protected:
    void done(int result) override;

private:
    QLabel* text_ = nullptr;
    bool dismissed_ = false;
};

// The handle of a shown NoticeDialog: letting go of it closes the dialog.
class NoticeDialogBox final : public NoticeBox {
public:
    explicit NoticeDialogBox(NoticeDialog* dialog) : dialog_(dialog) {}
    ~NoticeDialogBox() override;
    void setText(const QString& text) override;

private:
    QPointer<NoticeDialog> dialog_;
};

}  // namespace platform
