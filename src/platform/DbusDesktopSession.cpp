/*
 * Carries a batch's desktop signals over D-Bus. The sleep lock goes to the logind inhibitor,
 * launcher progress goes out as a LauncherEntry Update signal, and the end message is a Notify
 * call. The notification's id and folder are kept once the server answers. The ActionInvoked and
 * NotificationClosed signals are matched against that id, so a click opens the folder and a close
 * forgets the id.
 */
#include "platform/DbusDesktopSession.h"

#include "platform/FolderOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace platform {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// The action of the notification, and "default", what a click on it does.
const QString kOpenAction = QStringLiteral("open-folder");
const QString kDefaultAction = QStringLiteral("default");

}  // namespace

DbusDesktopSession::DbusDesktopSession(const QString& desktopEntry, std::function<void(const QString&)> log)
    : desktopEntry_(desktopEntry), log_(std::move(log)), inhibitor_("QuorvinXvid")
{
}

bool DbusDesktopSession::inhibitSleep(const QString& why, QString& reason)
{
    std::string failure;
    // The inhibitor's failure text is copied into `reason` only when no lock was taken.
    if (inhibitor_.hold(why.toStdString(), failure))
        return true;
    reason = QString::fromStdString(failure);
    return false;
}

void DbusDesktopSession::allowSleep()
{
    inhibitor_.release();
}

void DbusDesktopSession::updateLauncher(const LauncherState& state)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/quorvinxvid"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), state.progress);
    properties.insert(QStringLiteral("progress-visible"), state.progressVisible);
    properties.insert(QStringLiteral("urgent"), state.urgent);
    signal << QStringLiteral("application://%1.desktop").arg(desktopEntry_) << properties;
    bus.send(signal);
}

void DbusDesktopSession::notify(const QString& summary, const QString& body, const QString& folder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed on the first notification only, so later calls add no duplicate connections and
    // each signal reaches a slot once.
    if (!listening_) {
        bus.connect(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
        listening_ = true;
    }
    // Notify takes, in order, the application name, the id to replace (0 asks for a new one), the
    // icon, summary, body, actions, hints and a timeout, where -1 is the server's default.
    QDBusMessage call = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications,
                                                       QStringLiteral("Notify"));
    // Actions come as key and label pairs; "default" is a click on the notification itself, and
    // both actions carry the same label.
    const QStringList actions{kDefaultAction, QStringLiteral("打开输出文件夹"), kOpenAction,
                              QStringLiteral("打开输出文件夹")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), desktopEntry_);
    // The last batch's notification replaces one still on screen.
    call << QStringLiteral("QuorvinXvid") << notificationId_ << desktopEntry_ << summary << body << actions << hints
         << int(-1);
    // The call is asynchronous, so the UI thread does not wait on the server; the watcher deletes
    // itself once it is answered.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError())
            return;  // no notification server: the batch ends without a word, as before
        // The folder is stored together with the id it belongs to, so an action opens only the
        // folder of a notification the server accepted.
        notificationId_ = reply.value();
        notificationFolder_ = folder;
    });
}

void DbusDesktopSession::actionInvoked(uint id, const QString& action)
{
    // Id 0 means no notification is on screen; signals about other notifications or other actions
    // are ignored.
    if (id == 0 || id != notificationId_ || (action != kOpenAction && action != kDefaultAction))
        return;
    openFolderOnDesktop(notificationFolder_, log_);
}

void DbusDesktopSession::notificationClosed(uint id, uint)
{
    // Cleared so the next notify asks for a new notification instead of replacing a closed one.
    if (id == notificationId_)
        notificationId_ = 0;
}

}  // namespace platform
