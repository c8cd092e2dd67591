/*
 * Starts two private dbus-daemon instances, points DBUS_SYSTEM_BUS_ADDRESS and
 * DBUS_SESSION_BUS_ADDRESS at them, and runs qvx_desktop_standin from QVX_BIN_DIR on both. The
 * constructor blocks until the first line of that program's log reads "ready", and it throws
 * std::runtime_error when any step of this setup fails. After that, tests read the log file again
 * on each query. The destructor stops the program, signals both daemons and puts the earlier
 * address values back.
 */
#include "support/PrivateDesktop.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// An unset variable and an empty one both give "".
std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A pid of 0 or less stands for no process, so nothing is signalled. After SIGTERM, waitpid reaps
// the child so it does not stay a zombie.
void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

std::string binFolder()
{
    const std::string folder = environmentValue("QVX_BIN_DIR");
    if (folder.empty())
        throw std::runtime_error("QVX_BIN_DIR is not set: the stand-in's folder is not known");
    return folder;
}

}  // namespace

// dbus-daemon forks into the background and prints its address, then its
// process id, one line each.
PrivateDesktop::Bus PrivateDesktop::startBus()
{
    // Both --print options write to file descriptor 1, which is the pipe; --fork lets the daemon
    // keep running after pclose.
    FILE* daemon = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!daemon)
        throw std::runtime_error("cannot run dbus-daemon");
    char address[1024] = {};
    char pid[64] = {};
    // Both lines, the address and then the pid, must be read for the start to count.
    const bool read = std::fgets(address, sizeof address, daemon) && std::fgets(pid, sizeof pid, daemon);
    ::pclose(daemon);
    if (!read)
        throw std::runtime_error("dbus-daemon did not start (is the package dbus installed?)");
    std::string text = address;
    // Drops the trailing newline that fgets keeps, so the address can go straight into the
    // environment.
    text.erase(text.find_last_not_of("\n") + 1);
    return {text, static_cast<pid_t>(std::atol(pid))};
}

// folder_ is declared before log_, so the folder exists before log_ asks it for a file path.
PrivateDesktop::PrivateDesktop(Services services)
    : log_(folder_.file("standin.log")),
      oldSystem_(environmentValue("DBUS_SYSTEM_BUS_ADDRESS")),
      oldSession_(environmentValue("DBUS_SESSION_BUS_ADDRESS"))
{
    const Bus system = startBus();
    daemons_.push_back(system.pid);
    const Bus session = startBus();
    daemons_.push_back(session.pid);
    systemAddress_ = system.address;
    sessionAddress_ = session.address;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", systemAddress_.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress_.c_str(), 1);

    const std::string program = binFolder() + "/qvx_desktop_standin";
    std::vector<std::string> args{program, "--system", systemAddress_, "--session", sessionAddress_, "--log", log_};
    if (!services.logind)
        args.push_back("--no-logind");
    if (!services.notifications)
        args.push_back("--no-notifications");
    if (!services.fileManager)
        args.push_back("--no-file-manager");
    // The argv pointers point into args, which stays alive in the child until execv replaces the
    // process.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    standIn_ = ::fork();
    if (standIn_ == 0) {
        // A Qt program under the tests' offscreen platform, without a display.
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        // The log is opened again on every pass, so new text is seen; a file that does not exist
        // yet gives no line.
        std::ifstream log(log_);
        std::string first;
        if (std::getline(log, first) && first == "ready")
            break;
        int status = 0;
        // With WNOHANG, waitpid returns the pid only once the program has ended; standIn_ is then
        // cleared because the process is already reaped.
        if (::waitpid(standIn_, &status, WNOHANG) == standIn_) {
            standIn_ = 0;
            throw std::runtime_error("the desktop stand-in ended at its start, status " + std::to_string(status));
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the desktop stand-in did not own its names within 30 s");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The daemons are only sent SIGTERM and are not waited for.
PrivateDesktop::~PrivateDesktop()
{
    stop(standIn_);
    for (pid_t daemon : daemons_)
        ::kill(daemon, SIGTERM);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", oldSystem_.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", oldSession_.c_str(), 1);
}

std::string PrivateDesktop::environment() const
{
    // The addresses are wrapped in single quotes and the string ends with a space, so a shell
    // command can follow it directly.
    return "DBUS_SYSTEM_BUS_ADDRESS='" + systemAddress_ + "' DBUS_SESSION_BUS_ADDRESS='" + sessionAddress_ + "' ";
}

// Reads the whole log again on each call, so it shows everything the program has written so far.
std::vector<std::string> PrivateDesktop::lines() const
{
    std::vector<std::string> result;
    std::ifstream log(log_);
    for (std::string line; std::getline(log, line);)
        if (line != "ready")
            result.push_back(line);
    return result;
}

std::vector<std::string> PrivateDesktop::linesStartingWith(const std::string& prefix) const
{
    std::vector<std::string> result;
    for (const std::string& line : lines())
        if (line.starts_with(prefix))
            result.push_back(line);
    return result;
}

// meanwhile runs once on each 10 ms pass, so the caller can keep its own work going while it
// waits. A zero deadline returns false without looking at the log.
bool PrivateDesktop::waitForLine(const std::string& prefix, std::chrono::milliseconds deadline,
                                 const std::function<void()>& meanwhile) const
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (!linesStartingWith(prefix).empty())
            return true;
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace testsupport
