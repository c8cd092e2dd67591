// quorvinxvid-worker: the converter's worker program, the part of the
// converter that loads the media libraries. The converter starts it as its
// worker server, or once per task when no server runs; the command line's
// --probe and its reading of the sources' durations run here too.

#include "worker/WorkerCommands.h"

#include <iostream>
#include <string_view>

namespace {

struct Mode {
    std::string_view option;
    int (*run)(const worker::Arguments& args);
};

constexpr Mode modes[] = {
    {"--server", worker::serverCommand},
    {"--worker", worker::workerCommand},
    {"--probe", worker::probeCommand},
    {"--durations", worker::durationsCommand},
};

}  // namespace

int main(int argc, char** argv)
{
    std::string_view first = argc > 1 ? argv[1] : "";
    for (const Mode& mode : modes) {
        if (mode.option == first)
            return mode.run(worker::Arguments(argv + 2, argv + argc));
    }
    std::cerr << "usage: quorvinxvid-worker --server | --worker | --probe FILE | --durations\n"
                 "  (run by the converter and by quorvinxvid-convert)\n";
    return worker::ExitBadArguments;
}
