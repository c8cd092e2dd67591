/*
 * Builds one CLI11 app through describeOptions, which serves both for parsing arguments and for
 * rendering the manual page. Parsing fills OptionValues. requestOf then checks that exactly one
 * command option was given and that every given option belongs with it, and it builds the Request;
 * for conversions it also reads --files-from and applies --shard. Help and version reach
 * parseCommandLine as CLI11 exceptions and are printed on out. Parse errors and ArgumentError go
 * to err with the usage text and ExitBadArguments.
 */
#include "cli/CommandLine.h"

#include "cli/HelpSections.h"
#include "cli/HelpText.h"
#include "cli/SourceList.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace cli {

namespace {

// The groups of options, in the order --help lists them.
const std::string kCommandGroup = "Commands (give one)";
// groupGoesWith compares options by these exact texts, so changing a group's text also changes
// which commands accept its options.
const std::string kPresetGroup = "Preset options (with --profile or --show-profile)";
const std::string kConversionGroup = "Conversion options (with --profile)";
const std::string kOtherGroup = "Other options";

// Any group other than the preset and conversion groups goes with every command; commandOf has
// already ruled out a second command option.
bool groupGoesWith(const std::string& group, Command command)
{
    if (group == kPresetGroup)
        return command == Command::ShowProfile || command == Command::Convert;
    if (group == kConversionGroup)
        return command == Command::Convert;
    return true;
}

// commandOf walks this table in order, so a conflict message names the two given options in table
// order.
struct CommandOption {
    const char* option;
    Command command;
};

constexpr CommandOption kCommandOptions[] = {
    {"--list-profiles", Command::ListProfiles},
    {"--show-profile", Command::ShowProfile},
    {"--profile", Command::Convert},
    {"--probe", Command::Probe},
};

template <class Value>
struct Named {
    const char* name;
    Value value;
};

// valueOf falls back to the first entry (idle here, auto for progress) only for a name missing
// from the table, which the IsMember checks keep out.
constexpr Named<engine::TThreadPriority> kPriorities[] = {
    {"idle", engine::TThreadPriority::tpIdle},
    {"lowest", engine::TThreadPriority::tpLowest},
    {"lower", engine::TThreadPriority::tpLower},
    {"normal", engine::TThreadPriority::tpNormal},
};

constexpr Named<ProgressStyle> kProgressStyles[] = {
    {"auto", ProgressStyle::Auto},
    {"bar", ProgressStyle::Bar},
    {"plain", ProgressStyle::Plain},
    {"lines", ProgressStyle::Lines},
};

// Names in table order, used by the IsMember checks, so the accepted texts are exactly the table's
// names.
template <class Value, std::size_t N>
std::vector<std::string> namesOf(const Named<Value> (&table)[N])
{
    std::vector<std::string> names;
    for (const auto& entry : table)
        names.emplace_back(entry.name);
    return names;
}

// The checked value's name was checked against namesOf(table).
template <class Value, std::size_t N>
Value valueOf(const Named<Value> (&table)[N], const std::string& name)
{
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.value;
    return table[0].value;
}

// As many as the window's count selector offers.
constexpr int kMostJobs = 19;

// --jobs N: CLI11's range check alone calls "abc" or "1.5" out of range.
CLI::Validator wholeNumber()
{
    // An empty return means accepted. "12" passes, while "1.5", "-3", "+4" and "" fail with this
    // message. A long run of digits passes here and is left to the later checks.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
                return {};
            return "'" + text + "' is not a whole number";
        },
        "");
}

// What the options are read into, before the checks that need more than
// one option.
struct OptionValues {
    // The defaults match Request's and the help texts: one job, "normal" priority, "auto"
    // progress.
    bool listProfiles = false;
    std::string shownRow;
    std::string convertedRow;
    std::string probedFile;
    // Indexed by preset list; requestOf copies only the entries whose option was actually given,
    // so an unset empty text never becomes a choice.
    profiles::PerPresetList<std::string> presetTexts;
    int jobs = 1;
    std::string priority = "normal";
    bool overwrite = false;
    std::string folder;
    std::vector<std::string> files;
    std::string progress = "auto";
    bool nullAfterPaths = false;
    bool noInhibit = false;
    bool verbose = false;
    bool skipExisting = false;
    std::string filesFrom;
    // Kept as raw text; shardOf parses it only when --shard was given.
    std::string shard;
};

// Every option of the program, with the text --help and the manual page
// give for it.
void describeOptions(CLI::App& app, OptionValues& values)
{
    // Called without arguments, it removes CLI11's default help flag, so that flag can be declared
    // again at the end in the other-options group.
    app.set_help_flag();  // declared again last, among the other options
    // An option given twice takes its last value, as shells' aliases expect.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // The command options' texts must match kCommandOptions, because commandOf finds them by
    // app.count on those strings.
    app.add_flag("--list-profiles", values.listProfiles,
                 "List the profiles in the order of the desktop program's selectors, one line each with "
                 "tab-separated fields: row profile number, profile code, output extension, category, caption.")
        ->group(kCommandGroup);
    app.add_option("--show-profile", values.shownRow,
                   "Print the encoding settings that profile ROW uses with the preset options given, one "
                   "Name=value line each, then Preset= the twelve-digit preset string.")
        ->type_name("ROW")
        ->group(kCommandGroup);
    app.add_option("--profile", values.convertedRow,
                   "Convert every FILE with profile ROW into the folder given by -o, and print the path of each "
                   "output on standard output when it is finished.")
        ->type_name("ROW")
        ->group(kCommandGroup);
    app.add_option("--probe", values.probedFile,
                   "Print the duration of FILE in microseconds (Duration=), its size in bytes (Size=) and the "
                   "media libraries' description of it.")
        ->type_name("FILE")
        ->group(kCommandGroup);

    // One option per preset list, each writing into its own slot of presetTexts.
    for (const PresetOption& preset : presetOptions()) {
        app.add_option(std::string(preset.option), values.presetTexts[preset.list],
                       "Choose the entry of the profile's " + std::string(profiles::nameOf(preset.list)) +
                           " list with this text, for example \"" + std::string(preset.example) + "\".")
            ->type_name("ENTRY")
            ->group(kPresetGroup);
    }

    app.add_option("-o", values.folder, "The folder the outputs go to; it must exist (see OUTPUT NAMING).")
        ->type_name("FOLDER")
        ->group(kConversionGroup);
    // wholeNumber rejects non-digits, and the range then rejects 0 and 20. description("") keeps
    // the validators' own text out of --help.
    app.add_option("--jobs", values.jobs,
                   "Convert up to N files at once, 1 to " + std::to_string(kMostJobs) + "; 1 when not given.")
        ->type_name("N")
        ->check(wholeNumber())
        ->check(CLI::Range(1, kMostJobs).description(""))
        ->group(kConversionGroup);
    // Only the four names of kPriorities are accepted, so valueOf always finds the given name.
    app.add_option("--priority", values.priority,
                   "The priority of the conversions: idle, lowest, lower, or normal when not given. A lower "
                   "priority leaves the processors to other programs first.")
        ->type_name("PRIORITY")
        ->check(CLI::IsMember(namesOf(kPriorities)).description(""))
        ->group(kConversionGroup);
    app.add_flag("--overwrite", values.overwrite,
                 "Replace a file that is already in the folder under an output's name, instead of choosing a "
                 "numbered name. A source is never replaced.")
        ->group(kConversionGroup);
    app.add_option("--progress", values.progress,
                   "How progress is shown on standard error: bar redraws a bar for each file being converted; "
                   "plain writes a line for each progress report; lines writes one machine-readable line for "
                   "each event (see PROGRESS LINES); auto, when not given, is bar on a terminal and plain "
                   "otherwise.")
        ->type_name("STYLE")
        ->check(CLI::IsMember(namesOf(kProgressStyles)).description(""))
        ->group(kConversionGroup);
    // The same flag also sets the separator for reading --files-from in fillConversion.
    app.add_flag("-0,--null", values.nullAfterPaths,
                 "End each output path printed on standard output with a NUL character instead of a newline, "
                 "as find -print0 does and xargs -0 reads, and read the names of --files-from the same way, so "
                 "that a name holding a newline stays whole.")
        ->group(kConversionGroup);
    app.add_option("--files-from", values.filesFrom,
                   "Convert the files named in LIST as well, one a line (each ended by a NUL with -0), after the "
                   "FILEs given; - reads the names from standard input. Empty lines are skipped.")
        ->type_name("LIST")
        ->group(kConversionGroup);
    // Not checked here; shardOf validates the K/N text in fillConversion.
    app.add_option("--shard", values.shard,
                   "Convert only the K-th of N shares of the files (K counted from 0): the files at positions K, "
                   "K+N, K+2N... of the list, so that N converters given the same files and 0/N to N-1/N "
                   "convert each file exactly once (see EXAMPLES for job arrays).")
        ->type_name("K/N")
        ->group(kConversionGroup);
    app.add_flag("--skip-existing", values.skipExisting,
                 "Do not convert again a source whose output name is already taken by a file in FOLDER: "
                 "outputs only ever get their name when complete, so that file is a finished conversion. "
                 "Its path is printed as for a converted file, so a batch that was stopped or failed can be "
                 "run again with the same command.")
        ->group(kConversionGroup);
    app.add_flag("--no-inhibit", values.noInhibit,
                 "Let the computer go to sleep while the files are converted. Without it the batch holds "
                 "systemd-logind's sleep lock until it ends (the screen may still blank); without logind or a "
                 "system bus a message says why there is no lock, and the batch runs all the same.")
        ->group(kConversionGroup);
    app.add_flag("-v,--verbose", values.verbose,
                 "Also show the media libraries' own warnings about each file (encoder and muxer notes, kept "
                 "otherwise for the desktop program's log), each line starting with \"#\", the thread and the "
                 "level.")
        ->group(kConversionGroup);
    // TakeAll overrides the TakeLast default set above; without it only the last FILE would
    // survive.
    app.add_option("FILE", values.files,
                   "The files to convert, each into one output. A name that starts with "
                   "a hyphen goes after --.")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group(kConversionGroup);

    // Declared last so that help is listed after all other options.
    app.set_help_flag("-h,--help", "Print this help and exit.")->group(kOtherGroup);
    app.set_version_flag("--version", std::string(kProgramName) + " " + QVX_VERSION, "Print the version and exit.")
        ->group(kOtherGroup);
}

// Writes the reason, the usage and a pointer to --help, and returns no request with
// ExitBadArguments.
ParsedCommandLine badArguments(std::ostream& err, const std::string& reason)
{
    err << kProgramName << ": " << reason << "\n" << usageText() << "'" << kProgramName << " --help' says more.\n";
    return {std::nullopt, ExitBadArguments};
}

// --files-from's names; "-" is standard input.
std::vector<std::string> namesFrom(const std::string& list, char separator)
{
    // "-" always means standard input, so a list file named "-" has to be given as "./-".
    if (list == "-")
        return namesInList(std::cin, separator);
    // Binary mode, so NUL and newline separators reach namesInList unchanged.
    std::ifstream in(list, std::ios::binary);
    if (!in)
        throw ArgumentError("--files-from: cannot read '" + list + "': " + std::strerror(errno));
    return namesInList(in, separator);
}

// The one command given, and every option given goes with it.
Command commandOf(const CLI::App& app, const OptionValues& values)
{
    // Filled in table order, which the conflict message below relies on.
    std::vector<const CommandOption*> given;
    for (const CommandOption& command : kCommandOptions)
        if (app.count(command.option) > 0)
            given.push_back(&command);
    if (given.empty())
        throw ArgumentError("no command was given: one of --list-profiles, --show-profile, --profile, --probe");
    // With both --profile and --list-profiles given, the message reads "--list-profiles and
    // --profile cannot be given together", because the table lists --list-profiles first.
    if (given.size() > 1)
        throw ArgumentError(std::string(given[0]->option) + " and " + given[1]->option + " cannot be given together");
    const CommandOption& command = *given.front();

    // Rejects any given option whose group does not go with the command, for example -o together
    // with --show-profile.
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0 || groupGoesWith(option->get_group(), command.command))
            continue;
        // FILE is the only positional, and its count is above zero, so files is non-empty; the
        // message names the first file rather than "FILE".
        if (option->get_positional())
            throw ArgumentError("unexpected argument '" + values.files.front() + "'");
        throw ArgumentError(option->get_name() + " cannot be given with " + command.option);
    }
    return command.command;
}

// --profile's options, checked; the files to convert, read and shared out.
void fillConversion(Request& request, const CLI::App& app, const OptionValues& values, const PresetChoices& presets)
{
    // The checks run in this order: the profile row, then -o, then the presence of files, then the
    // shard.
    request.profile = profileChoiceOf(values.convertedRow, presets);
    if (values.folder.empty())
        throw ArgumentError("-o FOLDER is missing: the folder the outputs go to");
    // A --files-from list counts as files here even when it turns out to hold no names.
    if (values.files.empty() && app.count("--files-from") == 0)
        throw ArgumentError("no file to convert was given");
    std::optional<Shard> shard;
    if (app.count("--shard") > 0) {
        std::string reason;
        // shardOf leaves the explanation in reason when it returns nothing.
        shard = shardOf(values.shard, reason);
        if (!shard)
            throw ArgumentError(reason);
    }
    request.jobs = values.jobs;
    // The validated names map onto enum values through the same tables that gave IsMember its
    // names.
    request.priority = valueOf(kPriorities, values.priority);
    request.overwrite = values.overwrite;
    request.folder = values.folder;
    request.files = values.files;
    if (app.count("--files-from") > 0) {
        // NUL with -0, newline otherwise.
        const auto listed = namesFrom(values.filesFrom, values.nullAfterPaths ? '\0' : '\n');
        request.files.insert(request.files.end(), listed.begin(), listed.end());
    }
    // The shard is taken after the FILEs and the listed names are joined, so positions count
    // across both lists.
    if (shard)
        request.files = shareOf(request.files, *shard);
    request.skipExisting = values.skipExisting;
    request.progress = valueOf(kProgressStyles, values.progress);
    request.nullAfterPaths = values.nullAfterPaths;
    // Inverted because the flag turns the lock off.
    request.inhibitSleep = !values.noInhibit;
    request.verbose = values.verbose;
}

Request requestOf(const CLI::App& app, const OptionValues& values)
{
    Request request;
    request.command = commandOf(app, values);
    // Only presets whose options were given enter the choices.
    PresetChoices presets;
    for (const PresetOption& preset : presetOptions())
        if (app.count(std::string(preset.option)) > 0)
            presets[preset.list] = values.presetTexts[preset.list];

    switch (request.command) {
    case Command::ListProfiles: break;
    case Command::ShowProfile: request.profile = profileChoiceOf(values.shownRow, presets); break;
    case Command::Convert: fillConversion(request, app, values, presets); break;
    // --probe takes one file, carried in the same list as the conversion sources.
    case Command::Probe: request.files = {values.probedFile}; break;
    }
    return request;
}

}  // namespace

ParsedCommandLine parseCommandLine(const Arguments& args, std::ostream& out, std::ostream& err)
{
    OptionValues values;
    CLI::App app{std::string(summary()), std::string(kProgramName)};
    describeOptions(app, values);
    try {
        app.parse(Arguments(args.rbegin(), args.rend()));  // CLI11 takes them last first
        // requestOf runs inside the try, so its ArgumentError, including a failure from namesFrom,
        // becomes a bad-arguments exit.
        return {requestOf(app, values), ExitOk};
    } catch (const CLI::CallForHelp&) {
        // The program's own helpText renders the help from the app; there is no request, and the
        // status is ExitOk.
        out << helpText(app) << std::flush;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << std::endl;
    } catch (const CLI::ParseError& error) {
        return badArguments(err, error.what());
    } catch (const ArgumentError& error) {
        return badArguments(err, error.what());
    }
    return {std::nullopt, ExitOk};
}

// Built from the same describeOptions as parsing, so the manual page and --help come from one
// description; the bound values stay unused.
std::string manualPage()
{
    OptionValues values;
    CLI::App app{std::string(summary()), std::string(kProgramName)};
    describeOptions(app, values);
    return roffManualPage(app, QVX_VERSION);
}

}  // namespace cli
