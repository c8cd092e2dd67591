#include "support/WorkerStarts.h"

#include "support/MediaFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport {

namespace fs = std::filesystem;

WorkerStarts::WorkerStarts(const std::string& folder) : record_((fs::path(folder) / "worker-starts.txt").string())
{
    const char* bin = std::getenv("QVX_BIN_DIR");
    const std::string real = std::string(bin ? bin : ".") + "/quorvinxvid-worker";
    const fs::path program = fs::path(folder) / "quorvinxvid-worker";
    std::ofstream(program) << "#!/bin/sh\n"
                           << "echo \"$$ $1\" >> " << shellQuote(record_) << "\n"
                           << "exec " << shellQuote(real) << " \"$@\"\n";
    fs::permissions(program, fs::perms::owner_all);
}

std::vector<WorkerStarts::Start> WorkerStarts::starts() const
{
    std::vector<Start> starts;
    std::ifstream in(record_);
    Start start;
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

}  // namespace testsupport
