#pragma once
// A DesktopSession for tests: it records every call in order and touches
// no bus. Whether a sleep lock is to be had is the test's choice.
//
//   platform.session.sleepLockRefusal = "no system bus";   // as without logind
//   ... run a batch ...
//   EXPECT_EQ(platform.session.calls, (QStringList{"inhibitSleep: ...", "allowSleep"}));

#include "platform/DesktopSession.h"

#include <QStringList>

#include <vector>

namespace testsupport {

class RecordingDesktopSession final : public platform::DesktopSession {
public:
    struct Notification {
        QString summary;
        QString body;
        QString folder;
    };

    // Empty: every inhibitSleep holds the lock; otherwise it is refused
    // with this reason.
    QString sleepLockRefusal;

    QStringList calls;  // "inhibitSleep: why", "allowSleep", "updateLauncher", "notify: summary"
    bool sleepHeld = false;
    std::vector<platform::LauncherState> launcherStates;
    std::vector<Notification> notifications;

    bool inhibitSleep(const QString& why, QString& reason) override;
    void allowSleep() override;
    void updateLauncher(const platform::LauncherState& state) override;
    void notify(const QString& summary, const QString& body, const QString& folder) override;

    // The calls of one kind only: "inhibitSleep" and "allowSleep", say.
    QStringList callsOf(const QStringList& kinds) const;
};

}  // namespace testsupport
