#pragma once
// What a long batch tells the desktop session around the window: the sleep
// lock while it converts, its progress on the program's dock or task-bar
// entry, and one notification at its end. Part of Platform; tests hand in
// a recording fake.

#include <QString>

namespace platform {

// The program's entry on the dock (com.canonical.Unity.LauncherEntry).
struct LauncherState {
    double progress = 0;  // 0 to 1
    bool progressVisible = false;
    bool urgent = false;
    bool operator==(const LauncherState&) const = default;
};

class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    // Holds sleep off until allowSleep(). False, with the reason, when there
    // is no lock to be had (no logind, no system bus, a refusal).
    virtual bool inhibitSleep(const QString& why, QString& reason) = 0;
    virtual void allowSleep() = 0;

    virtual void updateLauncher(const LauncherState& state) = 0;

    // One notification with the program's icon; its action opens `folder`.
    // Without a notification server nothing happens.
    virtual void notify(const QString& summary, const QString& body, const QString& folder) = 0;
};

}  // namespace platform
