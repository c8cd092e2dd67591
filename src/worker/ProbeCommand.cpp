#include "worker/WorkerCommands.h"

#include "engine/AVProbe.h"

#include <iostream>

namespace worker {

int probeCommand(const Arguments& args)
{
    if (args.size() != 1) {
        std::cerr << "usage: quorvinxvid-worker --probe FILE\n";
        return ExitBadArguments;
    }
    engine::AVProbe probe;
    if (!probe.LoadFile(args[0])) {
        std::cerr << probe.LastErrMsg() << "\n";
        return ExitFailed;
    }
    std::cout << "Duration=" << probe.FileStreamInfo().Duration << "\n"
              << "Size=" << probe.FileSize() << "\n"
              << probe.FileInfoText();
    return ExitOk;
}

int durationsCommand(const Arguments& args)
{
    if (!args.empty()) {
        std::cerr << "usage: quorvinxvid-worker --durations < NUL-terminated file names\n";
        return ExitBadArguments;
    }
    for (std::string file; std::getline(std::cin, file, '\0');) {
        engine::AVProbe probe;
        std::cout << (probe.LoadFile(file) ? probe.FileStreamInfo().Duration : 0) << std::endl;
    }
    return ExitOk;
}

}  // namespace worker
