#pragma once
// The sleep lock of systemd-logind on the system bus
// (org.freedesktop.login1.Manager.Inhibit, what "sleep", mode "block"):
// logind answers with a descriptor, and the lock lasts as long as that
// descriptor is open. So a crash releases it with the process, and nothing
// else has to be cleaned up. The descriptor is closed on exec, so no
// program this one starts keeps the lock alive.
//
// libdbus-1, not Qt: the command line links no Qt. The system bus is the
// one DBUS_SYSTEM_BUS_ADDRESS names, else the machine's.

#include "platform/SleepInhibitor.h"

namespace platform {

class LogindSleepInhibitor final : public SleepInhibitor {
public:
    // `who` is the program's name as logind lists the lock.
    explicit LogindSleepInhibitor(std::string who) : who_(std::move(who)) {}
    ~LogindSleepInhibitor() override { release(); }
    LogindSleepInhibitor(const LogindSleepInhibitor&) = delete;
    LogindSleepInhibitor& operator=(const LogindSleepInhibitor&) = delete;

    bool hold(const std::string& why, std::string& reason) override;
    void release() override;
    bool held() const override { return fd_ >= 0; }

private:
    std::string who_;
    int fd_ = -1;
};

}  // namespace platform
