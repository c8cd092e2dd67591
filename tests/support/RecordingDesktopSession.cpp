/*
 * Each override first adds a line to calls, so calls keeps the order across all kinds of call. It
 * then stores its arguments or updates sleepHeld, and touches no bus.
 */
#include "support/RecordingDesktopSession.h"

namespace testsupport {

// The call is recorded even when it is refused; a refusal leaves sleepHeld as it was.
bool RecordingDesktopSession::inhibitSleep(const QString& why, QString& reason)
{
    calls << QStringLiteral("inhibitSleep: ") + why;
    if (!sleepLockRefusal.isEmpty()) {
        reason = sleepLockRefusal;
        return false;
    }
    sleepHeld = true;
    return true;
}

void RecordingDesktopSession::allowSleep()
{
    calls << QStringLiteral("allowSleep");
    sleepHeld = false;
}

void RecordingDesktopSession::updateLauncher(const platform::LauncherState& state)
{
    calls << QStringLiteral("updateLauncher");
    launcherStates.push_back(state);
}

void RecordingDesktopSession::notify(const QString& summary, const QString& body, const QString& folder)
{
    calls << QStringLiteral("notify: ") + summary;
    notifications.push_back({summary, body, folder});
}

QStringList RecordingDesktopSession::callsOf(const QStringList& kinds) const
{
    QStringList result;
    for (const QString& call : calls) {
        // The kind is the text before the first colon: "inhibitSleep: why" gives "inhibitSleep",
        // and "allowSleep" has no colon, so the whole entry is its kind.
        const QString kind = call.section(QLatin1Char(':'), 0, 0);
        if (kinds.contains(kind))
            result << call;
    }
    return result;
}

}  // namespace testsupport
