// The desktop session's D-Bus side against stand-ins on private buses:
// logind's sleep lock held and let go, no lock without logind or a bus,
// the dock entry's signal, the notification and its action, and opening a
// folder through the file manager first and xdg-open second.

#include "platform/DbusDesktopSession.h"
#include "platform/FolderOpener.h"
#include "platform/LogindSleepInhibitor.h"
#include "support/PrivateDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <memory>

using testsupport::PrivateDesktop;

// All slots share one PrivateDesktop and its log of lines, so counts checked in a later slot, such
// as ShowFolders, include lines left by earlier ones; QTest runs the private slots in the order
// they are declared.
class DesktopSessionBusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void theSleepLockIsHeldUntilReleasedOrTheHolderEnds();
    void withoutLogindOrABusThereIsNoLockAndAReason();
    void theDockEntryGetsTheProgressSignal();
    void oneNotificationWhoseActionOpensTheFolder();
    void aFolderOpensThroughTheFileManagerFirstAndXdgOpenSecond();

private:
    // The callback runs pending Qt events for at most 10 ms at a time, so D-Bus replies and
    // incoming calls for this process are handled while the wait lasts up to 30 s.
    bool waitFor(const std::string& prefix)
    {
        return desktop_->waitForLine(prefix, std::chrono::seconds(30),
                                     [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
    }
    QStringList xdgOpened() const;
    void setFileManager(bool present);

    std::unique_ptr<PrivateDesktop> desktop_;
    QString xdgLog_;
    // PATH as it was before initTestCase, put back in cleanupTestCase and reused by the last slot
    // to rebuild its PATH.
    QByteArray oldPath_;
};

// Qt connects to the session bus once: the private buses come first, and
// a stand-in xdg-open that records what it is asked to open.
void DesktopSessionBusTest::initTestCase()
{
    desktop_ = std::make_unique<PrivateDesktop>(PrivateDesktop::Services{});
    const QString folder = QString::fromStdString(desktop_->folder().path().string());
    xdgLog_ = folder + QStringLiteral("/xdg-open.log");
    QFile script(folder + QStringLiteral("/xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each run appends one line, so the log has one line per call; the single quotes keep a log
    // path with spaces in one word.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(xdgLog_).toUtf8());
    script.close();
    // Without the owner's execute bit the search through PATH would not run the script.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    oldPath_ = qgetenv("PATH");
    // Prepended, so this folder is searched before any real xdg-open.
    qputenv("PATH", folder.toUtf8() + ":" + oldPath_);
}

void DesktopSessionBusTest::cleanupTestCase()
{
    // PATH goes back before the private buses are torn down.
    qputenv("PATH", oldPath_);
    desktop_.reset();
}

QStringList DesktopSessionBusTest::xdgOpened() const
{
    QFile log(xdgLog_);
    // No log yet means nothing was opened: an empty list.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DesktopSessionBusTest::setFileManager(bool present)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.quorvinxvid.StandIn"), QStringLiteral("/StandIn"),
                                                       QStringLiteral("com.quorvinxvid.StandIn"),
                                                       QStringLiteral("SetFileManager"));
    call << present;
    // A blocking call on the session bus, which here is the private one.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool(),
             qPrintable(reply.errorMessage()));
}

void DesktopSessionBusTest::theSleepLockIsHeldUntilReleasedOrTheHolderEnds()
{
    platform::LogindSleepInhibitor inhibitor("QuorvinXvid");
    std::string reason;
    // On failure reason is filled in and shown by QVERIFY2.
    QVERIFY2(inhibitor.hold("正在转换", reason), reason.c_str());
    QVERIFY(inhibitor.held());
    QVERIFY(inhibitor.hold("again", reason));  // held already: no second lock
    QCOMPARE(desktop_->linesStartingWith("Inhibit").size(), size_t(1));
    // The call number, then logind's four Inhibit arguments: what, who, why and mode.
    QCOMPARE(desktop_->linesStartingWith("Inhibit").front(), std::string("Inhibit 1|sleep|QuorvinXvid|正在转换|block"));
    // After 200 ms no release has been logged, so the lock outlasts the call that took it.
    QTest::qWait(200);
    QVERIFY2(desktop_->linesStartingWith("released").empty(), "the lock went while it was held");
    inhibitor.release();
    QVERIFY(!inhibitor.held());
    QVERIFY(waitFor("released 1"));

    // A holder that ends (a crash) takes the lock with it.
    {
        // release() is never called here: only destroying second at the closing brace can let lock
        // 2 go.
        platform::LogindSleepInhibitor second("QuorvinXvid");
        QVERIFY(second.hold("zweite", reason));
    }
    QVERIFY(waitFor("released 2"));
}

void DesktopSessionBusTest::withoutLogindOrABusThereIsNoLockAndAReason()
{
    {
        // The environment names a bus with no logind on it while this lives.
        PrivateDesktop noLogind({.logind = false});
        platform::LogindSleepInhibitor inhibitor("QuorvinXvid");
        std::string reason;
        // On a bus without logind, hold() fails and reason carries the D-Bus error name.
        QVERIFY(!inhibitor.hold("正在转换", reason));
        QVERIFY2(reason.find("org.freedesktop.DBus.Error.ServiceUnknown") != std::string::npos, reason.c_str());
    }
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // A socket path that does not exist, so no system bus can be reached.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qvx-tests/no-bus");
    platform::LogindSleepInhibitor inhibitor("QuorvinXvid");
    std::string reason;
    QVERIFY(!inhibitor.hold("正在转换", reason));
    // Put back before the checks, because a failing QVERIFY2 returns from the slot and would leave
    // the variable pointing nowhere.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
    QVERIFY2(reason.starts_with("no system bus"), reason.c_str());
    QVERIFY(!inhibitor.held());
}

void DesktopSessionBusTest::theDockEntryGetsTheProgressSignal()
{
    platform::DbusDesktopSession session(QStringLiteral("quorvinxvid"), [](const QString&) {});
    // The fields are progress, progress shown and urgent, in the order the expected lines below
    // print them.
    session.updateLauncher({0.25, true, false});
    session.updateLauncher({1.0, false, true});
    // The signal of the second call; the entry is built from the id given to the session.
    QVERIFY(waitFor("LauncherEntry application://quorvinxvid.desktop|progress=1"));
    const auto lines = desktop_->linesStartingWith("LauncherEntry");
    QCOMPARE(lines.size(), size_t(2));
    QCOMPARE(
        lines[0],
        std::string("LauncherEntry application://quorvinxvid.desktop|progress=0.25|progress-visible=true|urgent=false"));
    QCOMPARE(lines[1],
             std::string("LauncherEntry application://quorvinxvid.desktop|progress=1|progress-visible=false|urgent=true"));
}

void DesktopSessionBusTest::oneNotificationWhoseActionOpensTheFolder()
{
    // With a file manager present the action should go through ShowFolders.
    setFileManager(true);
    QStringList logged;
    platform::DbusDesktopSession session(QStringLiteral("quorvinxvid"), [&](const QString& line) { logged << line; });
    // A space and non-ASCII characters, to check the file URL's encoding below.
    const QString folder = QDir::tempPath() + QStringLiteral("/输出 1");
    session.notify(QStringLiteral("转换完成：2 个文件已转换"), QStringLiteral("输出文件夹：") + folder, folder);
    QVERIFY(waitFor("Notify"));
    const auto notes = desktop_->linesStartingWith("Notify");
    // Call number 1, then the application name, 0 for no notification to replace, the icon,
    // summary and body, and the actions as key and label pairs for default and open-folder.
    QCOMPARE(QString::fromStdString(notes.front()),
             QStringLiteral("Notify 1|QuorvinXvid|0|quorvinxvid|转换完成：2 个文件已转换|输出文件夹：%1|"
                            "default,打开输出文件夹,open-folder,打开输出文件夹|quorvinxvid")
                 .arg(folder));
    // The reply has to arrive before an action can match its notification.
    QTest::qWait(300);

    QDBusMessage invoke = QDBusMessage::createMethodCall(
        QStringLiteral("com.quorvinxvid.StandIn"), QStringLiteral("/StandIn"), QStringLiteral("com.quorvinxvid.StandIn"),
        QStringLiteral("InvokeAction"));
    // Id 7 was never handed out for this program's notification, so this action must open nothing.
    invoke << uint(7) << QStringLiteral("open-folder");  // another program's notification
    QDBusConnection::sessionBus().call(invoke);
    invoke.setArguments({uint(1), QStringLiteral("open-folder")});
    QDBusConnection::sessionBus().call(invoke);
    QVERIFY(waitFor("ShowFolders"));
    // Exactly one ShowFolders line, with the folder as a fully encoded file URL: the call with id
    // 7 opened nothing.
    QCOMPARE(
        desktop_->linesStartingWith("ShowFolders"),
        std::vector<std::string>{"ShowFolders " + QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toStdString()});
    // Nothing logged means no failure was reported.
    QVERIFY(logged.isEmpty());
}

void DesktopSessionBusTest::aFolderOpensThroughTheFileManagerFirstAndXdgOpenSecond()
{
    QStringList logged;
    const auto log = [&](const QString& line) { logged << line; };
    // Earlier slots have already logged ShowFolders lines, so the count below is taken relative to
    // this.
    const size_t shownBefore = desktop_->linesStartingWith("ShowFolders").size();
    setFileManager(true);
    platform::openFolderOnDesktop(QStringLiteral("/tmp/with file manager"), log);
    // The spaces arrive percent-encoded in the file URL.
    QVERIFY(desktop_->waitForLine("ShowFolders file:///tmp/with%20file%20manager", std::chrono::seconds(30),
                                  [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }));
    // 300 ms gives xdg-open time to appear if it had been run as well.
    QTest::qWait(300);
    QCOMPARE(xdgOpened(), QStringList());

    setFileManager(false);
    platform::openFolderOnDesktop(QStringLiteral("/tmp/without"), log);
    // Polled for up to 30 s, since the script runs as a separate process.
    QTRY_COMPARE_WITH_TIMEOUT(xdgOpened(), QStringList{"/tmp/without"}, 30000);
    // Only the first folder reached the file manager.
    QCOMPARE(desktop_->linesStartingWith("ShowFolders").size(), shownBefore + 1);
    QVERIFY(logged.isEmpty());

    // Neither: the log says why.
    qputenv("PATH", "/nonexistent");
    // The file manager is still absent and PATH finds no xdg-open, so neither way can open the
    // folder.
    platform::openFolderOnDesktop(QStringLiteral("/tmp/nowhere"), log);
    QTRY_COMPARE_WITH_TIMEOUT(logged.size(), 1, 30000);
    qputenv("PATH", QString::fromStdString(desktop_->folder().path().string()).toUtf8() + ":" + oldPath_);
    // The one log line names the folder in quotes, the D-Bus error from the file manager and
    // xdg-open.
    QVERIFY2(logged.first().contains(QStringLiteral("'/tmp/nowhere'")) &&
                 logged.first().contains(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")) &&
                 logged.first().contains(QStringLiteral("xdg-open")),
             qPrintable(logged.first()));
    // The file manager is present again for the rest of the run.
    setFileManager(true);
}

// QCoreApplication only: nothing in these slots shows a widget.
QTEST_GUILESS_MAIN(DesktopSessionBusTest)
#include "DesktopSessionBusTest.moc"
