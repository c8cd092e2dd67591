#pragma once
// What quorvinxvid-convert is asked to do, read from its arguments with one
// description of every option, which also gives --help and the manual page.

#include "cli/ExitStatus.h"
#include "cli/ProfileCommands.h"

#include "engine/TaskRecords.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cli {

using Arguments = std::vector<std::string>;

enum class Command { ListProfiles, ShowProfile, Convert, Probe };

// How a conversion shows its progress on standard error. Auto is Bar on a
// terminal and Plain otherwise; Lines is for programs (see the manual).
enum class ProgressStyle { Auto, Bar, Plain, Lines };

struct Request {
    Command command = Command::ListProfiles;
    ProfileChoice profile;  // --show-profile, --profile
    int jobs = 1;
    engine::TThreadPriority priority = engine::TThreadPriority::tpNormal;
    bool overwrite = false;
    std::string folder;  // -o
    // --profile's sources (the FILEs, then --files-from's, then only the
    // share of --shard), or --probe's file.
    std::vector<std::string> files;
    ProgressStyle progress = ProgressStyle::Auto;
    bool nullAfterPaths = false;  // -0: the output paths end with NUL instead of a newline
    bool inhibitSleep = true;     // --no-inhibit turns it off
    bool verbose = false;         // -v: the engine's own log lines too
    bool skipExisting = false;    // --skip-existing: a source whose output is there is not converted again
};

// The request, or the exit status when there is nothing more to do:
// --help and --version have printed on `out` (ExitOk), or the arguments
// were bad and `err` says why (ExitBadArguments).
struct ParsedCommandLine {
    std::optional<Request> request;
    int status = ExitOk;
};

// `args` are the arguments after the program name.
ParsedCommandLine parseCommandLine(const Arguments& args, std::ostream& out, std::ostream& err);

// The manual page quorvinxvid-convert(1), in roff.
std::string manualPage();

}  // namespace cli
