/*
 * Opens a folder by asking the session bus's file manager to show it, falling back to starting
 * xdg-open when there is no session bus or the call answers with an error. The bus call returns at
 * once, and its outcome is handled later in a lambda on the watcher's finished signal, so the
 * fallback runs only while the event loop turns. The log callback hears a line only when both ways
 * have failed.
 */
#include "platform/FolderOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

void openWithXdgOpen(const QString& folder, const QString& fileManagerFailure,
                     const std::function<void(const QString&)>& log)
{
    // startDetached reports only whether xdg-open could be started, not whether it then opened the
    // folder, so a started xdg-open counts as success.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
        return;
    log(QStringLiteral("Cannot open the folder '%1': the file manager did not answer (%2), and xdg-open "
                       "could not be started")
            .arg(folder, fileManagerFailure));
}

}  // namespace

void openFolderOnDesktop(const QString& folder, const std::function<void(const QString&)>& log)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openWithXdgOpen(folder, QStringLiteral("no session bus"), log);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
    call << QStringList{QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded)} << QString();
    // A file manager that is started for the call may take a few seconds.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder, log](QDBusPendingCallWatcher* done) {
        // folder and log are captured by value because this lambda runs after openFolderOnDesktop
        // has returned; the watcher is freed later, not inside its own signal.
        done->deleteLater();
        const QDBusPendingReply<> reply = *done;
        if (reply.isError())
            openWithXdgOpen(folder, reply.error().name() + QStringLiteral(": ") + reply.error().message(), log);
    });
}

}  // namespace platform
