/*
 * Builds posix_spawn file actions and attributes, and spawns the program with this process's
 * environment. Both sets are destroyed whether or not the spawn succeeded.
 */
#include "engine/convert/ProgramStart.h"

#include "engine/base/QuotedPath.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace engine {

Result<pid_t> startProgram(const std::string& program, const std::vector<std::string>& args, const int (&stdio)[3])
{
    // The program gets these three and nothing else: dup2 onto 0, 1 and 2
    // clears their close-on-exec flag, and every higher descriptor is
    // closed, including those this process inherited without the flag
    // from whoever started it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int target = 0; target < 3; ++target) {
        if (stdio[target] >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdio[target], target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &unblocked);
    // Group 0 makes the child the leader of a new group, whose id is its pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // argv[0] is the program path, and the array ends with the null pointer exec needs. The
    // pointers point into program and args, which outlive the spawn.
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno.
    if (result != 0)
        return Failure{"Cannot start " + quotedPath(program) + ": " + std::strerror(result), result};
    return pid;
}

}  // namespace engine
