// --probe FILE: the worker program reads the file (this tool loads no
// media library); it prints the duration, the size and the description.

#include "cli/Commands.h"

#include "engine/Converter.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace cli {

int probeCommand(const std::string& file)
{
    std::string reason;
    const std::string worker = engine::findWorker({engine::runningProgramFolder()}, reason);
    if (worker.empty()) {
        std::cerr << "quorvinxvid-convert: " << reason << "\n";
        return ExitFailed;
    }
    const char* argv[] = {worker.c_str(), "--probe", file.c_str(), nullptr};
    ::execv(worker.c_str(), const_cast<char* const*>(argv));
    std::cerr << "quorvinxvid-convert: cannot run '" << worker << "': " << std::strerror(errno) << "\n";
    return ExitFailed;
}

}  // namespace cli
