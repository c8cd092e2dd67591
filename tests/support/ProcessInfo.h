#pragma once
// What /proc tells of a process or one of its threads.

#include <string>

namespace testsupport {

// The process state letter from /proc/PID/stat ('T' stopped, 'Z' zombie),
// or 0 when there is no such process.
char processState(long pid);
// The parent process id, the process group id and the nice value of a
// process (or of one thread: /proc/PID/task/TID), from its stat file; -1
// each when it is gone.
struct ProcessStat {
    long parent = -1;
    long group = -1;
    long nice = -1;
};
ProcessStat processStat(const std::string& statPath);

// A field of /proc/PID/status ("Seccomp", "NoNewPrivs"), or of one thread
// of it (`pid` "PID/task/TID"); empty when the process or field is gone.
std::string statusField(const std::string& pid, const std::string& name);

}  // namespace testsupport
