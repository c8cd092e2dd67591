// quorvinxvid-convert's arguments, as a shell or a script may pass them.
// Input: the arguments after the program name, each ended by a NUL byte
// (a last one without its NUL counts too).
//
// Beyond not crashing: the arguments give a request or a refusal that
// says why (never both, never neither); a conversion request holds what a
// conversion needs; a profile chosen gives its settings.

#include "FuzzInput.h"

#include "cli/CommandLine.h"
#include "profiles/Profiles.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cli::Arguments args = fuzz::split(fuzz::textOf(data, size), '\0');
    if (!args.empty() && args.back().empty())
        args.pop_back();  // after the last NUL
    std::ostringstream out;
    std::ostringstream err;
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(args, out, err);

    if (!parsed.request) {
        FUZZ_CHECK(parsed.status == cli::ExitOk || parsed.status == cli::ExitBadArguments);
        // --help and --version print; a refusal says why.
        FUZZ_CHECK(parsed.status == cli::ExitOk ? !out.str().empty() && err.str().empty() : !err.str().empty());
        return 0;
    }
    FUZZ_CHECK(parsed.status == cli::ExitOk && err.str().empty());
    const cli::Request& request = *parsed.request;
    switch (request.command) {
    case cli::Command::ListProfiles: break;
    case cli::Command::Probe: FUZZ_CHECK(request.files.size() == 1); break;
    case cli::Command::Convert:
        FUZZ_CHECK(request.jobs >= 1 && request.jobs <= 19);
        FUZZ_CHECK(!request.folder.empty() && !request.files.empty());
        [[fallthrough]];
    case cli::Command::ShowProfile:
        (void)profiles::fieldsFor(request.profile.rowProfileNumber, request.profile.presets);
        break;
    }
    return 0;
}
