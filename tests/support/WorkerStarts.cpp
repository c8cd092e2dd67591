/*
 * Writes a shell script under the worker program's name that appends "pid mode" to a record file.
 * It can run the test's server commands in place of the real server, or make workers from a given
 * start on wait for a marker file. It then execs the real program with the same arguments. The
 * read side parses that record, and release() creates the marker.
 */
#include "support/BuiltPrograms.h"
#include "support/WorkerStarts.h"

#include "support/MediaFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport {

namespace fs = std::filesystem;

WorkerStarts::WorkerStarts(const std::string& folder, const WorkerStandIn& standIn)
    : record_((fs::path(folder) / "worker-starts.txt").string()),
      released_((fs::path(folder) / "worker-starts-released").string())
{
    const std::string real = builtProgram("quorvinxvid-worker");
    const fs::path program = fs::path(folder) / "quorvinxvid-worker";
    std::ofstream script(program);
    // `$$` is the script's own pid, which the real program keeps after exec.
    script << "#!/bin/sh\n"
           << "echo \"$$ $1\" >> " << shellQuote(record_) << "\n";
    if (!standIn.server.empty())
        script << "if [ \"$1\" = --server ]; then\n" << standIn.server << "\nexit\nfi\n";
    // The grep also counts this start's own line, so with heldFrom 2 the first worker runs and
    // each later one polls every 20 ms.
    if (standIn.heldFrom > 0)
        script << "if [ \"$1\" = --worker ] && [ \"$(grep -c ' --worker$' " << shellQuote(record_) << ")\" -ge "
               << standIn.heldFrom << " ]; then\n"
               << "  while [ ! -e " << shellQuote(released_) << " ]; do sleep 0.02; done\n"
               << "fi\n";
    script << "exec " << shellQuote(real) << " \"$@\"\n";
    script.close();
    // Replacing the permissions with owner_all makes the script executable.
    fs::permissions(program, fs::perms::owner_all);
}

std::vector<WorkerStarts::Start> WorkerStarts::starts() const
{
    std::vector<Start> starts;
    std::ifstream in(record_);
    Start start;
    // Parsing stops at the first line that does not read as a number and a word.
    while (in >> start.pid >> start.mode)
        starts.push_back(start);
    return starts;
}

int WorkerStarts::count(const std::string& mode) const
{
    int count = 0;
    for (const Start& start : starts())
        count += start.mode == mode;
    return count;
}

long WorkerStarts::serverPid() const
{
    long pid = 0;
    for (const Start& start : starts())
        if (start.mode == "--server")
            pid = start.pid;
    return pid;
}

void WorkerStarts::release()
{
    // Opening the stream creates the empty marker file that the held scripts poll for.
    std::ofstream created(released_);
}

}  // namespace testsupport
