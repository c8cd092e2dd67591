#pragma once
// Keeps the computer from going to sleep while a batch converts. Plain C++,
// shared by the window and the command line.

#include <string>

namespace platform {

// What the desktop shows as the reason of a batch's lock.
inline std::string batchSleepReason(size_t files)
{
    return "正在转换一批文件（共 " + std::to_string(files) + " 个），转换完成前请勿睡眠";
}

class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;

    // Takes the lock, naming the reason (`why`) the desktop may show. True
    // when it is held (also when it already was); otherwise `reason` says
    // why there is none, and the computer sleeps as it would without us.
    virtual bool hold(const std::string& why, std::string& reason) = 0;
    // Lets the computer sleep again; nothing when no lock is held.
    virtual void release() = 0;
    virtual bool held() const = 0;
};

}  // namespace platform
