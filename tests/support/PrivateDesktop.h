#pragma once
// Two private D-Bus buses, one standing for the system bus and one for the
// session bus, with qvx_desktop_standin (DesktopStandIn.cpp) offering
// logind, the notification server and the file manager on them and
// recording what it is asked. The environment variables
// DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS point at them while
// the object lives, so the code under test and the programs it starts use
// these buses, never the machine's.
//
//   testsupport::PrivateDesktop desktop({.fileManager = false});
//   ... run the code under test ...
//   EXPECT_TRUE(desktop.waitForLine("released 1"));
//
// Qt's bus connections are made once per process: a Qt test makes its
// PrivateDesktop before anything uses the session bus and keeps it for the
// whole program.

#include "support/TempDir.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class PrivateDesktop {
public:
    struct Services {
        bool logind = true;
        bool notifications = true;
        bool fileManager = true;
    };

    explicit PrivateDesktop(Services services);
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    const std::string& systemAddress() const { return systemAddress_; }
    const std::string& sessionAddress() const { return sessionAddress_; }
    // "DBUS_SYSTEM_BUS_ADDRESS=... DBUS_SESSION_BUS_ADDRESS=... " for a shell command.
    std::string environment() const;

    // The stand-in's records so far, "ready" left out.
    std::vector<std::string> lines() const;
    // Those that start with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    // Waits until a line starts with `prefix`; false after `deadline`.
    bool waitForLine(const std::string& prefix, std::chrono::milliseconds deadline = std::chrono::seconds(30),
                     const std::function<void()>& meanwhile = {}) const;

    // A folder for the test's files, removed at the end.
    const TempDir& folder() const { return folder_; }

private:
    struct Bus {
        std::string address;
        pid_t pid = 0;
    };
    static Bus startBus();

    TempDir folder_;
    std::string log_;
    std::string systemAddress_;
    std::string sessionAddress_;
    std::vector<pid_t> daemons_;
    pid_t standIn_ = 0;
    std::string oldSystem_;
    std::string oldSession_;
};

}  // namespace testsupport
