#pragma once
// The Platform of the desktop program: Qt message boxes and file dialogs,
// the desktop's file manager for folders, its default handler for addresses,
// the desktop session on D-Bus, systemd-logind
// for power off and SDL2 audio for sounds. Use it on the UI thread.

#include "platform/DbusDesktopSession.h"
#include "platform/Platform.h"
#include "platform/SdlSoundPlayer.h"

namespace platform {

class QtPlatform final : public Platform {
public:
    // `applicationTitle` is the caption of the error box.
    explicit QtPlatform(QString applicationTitle);

    void showInfo(const QString& text) override;
    void showWarning(const QString& caption, const QString& text) override;
    void showError(const QString& text) override;
    std::unique_ptr<NoticeBox> showNotice(const QString& text, const QString& buttonCaption,
                                          std::function<void()> dismissed) override;
    int ask(const QString& text, const QStringList& choices) override;

    QString chooseOpenFile(const QString& title, const QString& filter) override;
    QStringList chooseOpenFiles(const QString& title, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;

    void openFolder(const QString& path) override;
    void openUrl(const QString& url) override;
    DesktopSession& desktopSession() override { return session_; }

    bool powerOff() override;
    void playSound(const QString& wavFile) override;

    QString executableFolder() const override;
    QString homeFolder() const override;
    QString configFolder() const override;
    QString stateFolder() const override;
    QString programDataFile(const QString& relativePath) const override;

private:
    QString applicationTitle_;
    SdlSoundPlayer sound_;
    DbusDesktopSession session_;
};

}  // namespace platform
