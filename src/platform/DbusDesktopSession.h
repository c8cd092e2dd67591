#pragma once
// The desktop session on D-Bus: the sleep lock through logind
// (LogindSleepInhibitor), the dock entry through
// com.canonical.Unity.LauncherEntry signals, read by the docks and task
// bars of KDE Plasma, Ubuntu's dock, Dash to Dock, Plank and others, and
// the notification through org.freedesktop.Notifications. Without a
// session bus or a notification server these do nothing.
//
// Use it on the UI thread: the notification's action arrives through the
// Qt event loop.

#include "platform/DesktopSession.h"
#include "platform/LogindSleepInhibitor.h"

#include <QObject>

#include <functional>

namespace platform {

class DbusDesktopSession final : public QObject, public DesktopSession {
    Q_OBJECT
public:
    // `desktopEntry` is the name of the program's desktop entry without
    // ".desktop", which is also its icon's name; `log` gets a line when a
    // folder cannot be opened.
    DbusDesktopSession(const QString& desktopEntry, std::function<void(const QString&)> log);

    bool inhibitSleep(const QString& why, QString& reason) override;
    void allowSleep() override;
    void updateLauncher(const LauncherState& state) override;
    void notify(const QString& summary, const QString& body, const QString& folder) override;

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QString desktopEntry_;
    std::function<void(const QString&)> log_;
    LogindSleepInhibitor inhibitor_;
    bool listening_ = false;
    // The notification on screen, and the folder its action opens.
    uint notificationId_ = 0;
    QString notificationFolder_;
};

}  // namespace platform
