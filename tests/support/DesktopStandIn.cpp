// qvx_desktop_standin: the desktop services a batch talks to, on private
// buses, recording every call as one line of a log file (flushed at once):
//
//   qvx_desktop_standin --system ADDRESS --session ADDRESS --log FILE
//       [--no-logind] [--no-notifications] [--no-file-manager]
//
// On the system bus, org.freedesktop.login1's Inhibit: it hands out the
// writing end of a pipe and logs "released" when every copy of it has been
// closed, as logind ends a lock. On the session bus,
// org.freedesktop.Notifications' Notify, org.freedesktop.FileManager1's
// ShowFolders, and every com.canonical.Unity.LauncherEntry Update signal.
// Its own interface com.quorvinxvid.StandIn lets a test raise a
// notification's action (InvokeAction) and take the file manager away or
// bring it back (SetFileManager). Once every name is owned it writes
// "ready" to its log.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

#include <unistd.h>

namespace {

// Set in main before any service is offered; every record call writes through it.
QFile* logFile = nullptr;

void record(const QString& line)
{
    QTextStream(logFile) << line << "\n";
    logFile->flush();
}

class Logind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public slots:
    // Returns the writing end of a pipe and watches the reading end. Once every copy of the
    // writing end is closed, read returns 0 and "released" is logged; bytes written into the pipe
    // are read and ignored. When no pipe can be made, an invalid descriptor comes back and nothing
    // is logged.
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        // Lock ids start at 1 and count up for the life of the process.
        const int id = ++locks_;
        record(QStringLiteral("Inhibit %1|%2|%3|%4|%5").arg(id).arg(what, who, why, mode));
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        // After "released" the notifier is disabled before its descriptor is closed, so it is not
        // activated again on a closed descriptor.
        connect(notifier, &QSocketNotifier::activated, this, [notifier, id, fd = ends[0]] {
            char byte;
            if (::read(fd, &byte, 1) > 0)
                return;
            record(QStringLiteral("released %1").arg(id));
            notifier->setEnabled(false);
            ::close(fd);
        });
        // Closing our end leaves only the copy sent to the caller, so the release is seen as soon
        // as the caller closes it.
        QDBusUnixFileDescriptor handed(ends[1]);  // a copy: ours is closed below
        ::close(ends[1]);
        return handed;
    }

private:
    int locks_ = 0;
};

class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    // Every call gets a new id, whatever replacesId asks for; the log line holds the id,
    // application name, replacesId, icon, summary, body, actions joined by commas and the
    // desktop-entry hint.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(timeout);
        const uint id = ++shown_;
        record(QStringLiteral("Notify %1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(id)
                   .arg(appName)
                   .arg(replacesId)
                   .arg(icon, summary, body, actions.join(QLatin1Char(',')),
                        hints.value(QStringLiteral("desktop-entry")).toString()));
        return id;
    }
    // Reporting "actions" lets a caller send action buttons, which InvokeAction can later raise.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

private:
    uint shown_ = 0;
};

class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public slots:
    void ShowFolders(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        record(QStringLiteral("ShowFolders %1").arg(uris.join(QLatin1Char(','))));
    }
};

class StandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.quorvinxvid.StandIn")
public:
    explicit StandIn(QDBusConnection session) : session_(std::move(session)) {}

public slots:
    // Sends ActionInvoked from the notifications path and interface, as the notification server
    // would; the id is not checked against the notifications shown.
    void InvokeAction(uint id, const QString& action)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QStringLiteral("org.freedesktop.Notifications"),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        session_.send(signal);
    }
    // Only the name is taken or given up; the object stays registered at its path, so a client can
    // reach it again once the name is back. The result says whether the bus accepted the change.
    bool SetFileManager(bool present)
    {
        const QString name = QStringLiteral("org.freedesktop.FileManager1");
        return present ? session_.registerService(name) : session_.unregisterService(name);
    }
    // Called for Update signals on the launcher entry interface; a property that is absent is
    // logged as empty text.
    void LauncherUpdate(const QString& uri, const QVariantMap& properties)
    {
        record(QStringLiteral("LauncherEntry %1|progress=%2|progress-visible=%3|urgent=%4")
                   .arg(uri, properties.value(QStringLiteral("progress")).toString(),
                        properties.value(QStringLiteral("progress-visible")).toString(),
                        properties.value(QStringLiteral("urgent")).toString()));
    }

private:
    QDBusConnection session_;
};

// Empty when the option is absent or is the last argument: {"--log", "x"} gives "x".
QString valueAfter(const QStringList& args, const QString& option)
{
    const qsizetype at = args.indexOf(option);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    // Without --log the path is empty and opening fails, which ends the program with 2.
    QFile log(valueAfter(args, QStringLiteral("--log")));
    if (!log.open(QIODevice::Append | QIODevice::Text))
        return 2;
    logFile = &log;

    // The addresses come from the arguments, so these are the private buses the test started,
    // never the machine's own.
    QDBusConnection system = QDBusConnection::connectToBus(valueAfter(args, QStringLiteral("--system")),
                                                           QStringLiteral("system"));
    QDBusConnection session = QDBusConnection::connectToBus(valueAfter(args, QStringLiteral("--session")),
                                                            QStringLiteral("session"));
    // The exit codes 2 for the log, 3 for a bus and 4 for a name or object tell a test which step
    // failed.
    if (!system.isConnected() || !session.isConnected())
        return 3;

    Logind logind;
    Notifications notifications;
    FileManager fileManager;
    StandIn standIn(session);
    // The object is registered before its name is taken, so a client that sees the name can call
    // it at once.
    const auto offer = [](QDBusConnection& bus, const char* name, const char* path, QObject* object) {
        return bus.registerObject(QString::fromLatin1(path), object, QDBusConnection::ExportAllSlots) &&
               bus.registerService(QString::fromLatin1(name));
    };
    bool ok = offer(session, "com.quorvinxvid.StandIn", "/StandIn", &standIn);
    if (!args.contains(QStringLiteral("--no-logind")))
        ok = ok && offer(system, "org.freedesktop.login1", "/org/freedesktop/login1", &logind);
    if (!args.contains(QStringLiteral("--no-notifications")))
        ok = ok && offer(session, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", &notifications);
    // The file manager object is always registered and only its name depends on --no-file-manager,
    // so SetFileManager(true) can bring it back later.
    ok = ok && session.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                      QDBusConnection::ExportAllSlots);
    if (!args.contains(QStringLiteral("--no-file-manager")))
        ok = ok && session.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    // Empty service and path match Update signals from any sender and any object path.
    ok = ok && session.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                               QStringLiteral("Update"), &standIn, SLOT(LauncherUpdate(QString, QVariantMap)));
    if (!ok)
        return 4;
    // Logged only once every registration and the signal connection have succeeded.
    record(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "DesktopStandIn.moc"
