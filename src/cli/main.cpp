// quorvinxvid-convert: converts files with the catalogue's profiles from the
// command line and probes files. Its converter runs the tasks in the worker
// program, quorvinxvid-worker.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ProfileCommands.h"

#include <iostream>

int main(int argc, char** argv)
{
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(cli::Arguments(argv + 1, argv + argc), std::cout, std::cerr);
    if (!parsed.request)
        return parsed.status;
    const cli::Request& request = *parsed.request;
    switch (request.command) {
    case cli::Command::ListProfiles: return cli::listProfiles(std::cout);
    case cli::Command::ShowProfile: return cli::showProfile(request.profile, std::cout);
    case cli::Command::Convert: return cli::convertCommand(request);
    case cli::Command::Probe: return cli::probeCommand(request.files.front());
    }
    return cli::ExitFailed;
}
