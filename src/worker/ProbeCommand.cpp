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

}  // namespace worker
