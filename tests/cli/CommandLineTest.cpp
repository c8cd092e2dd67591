// quorvinxvid-convert's command line, in process: every spelling of an
// option means the same, bad arguments are refused with exit status 2 and
// the reason, and what --help and the manual page show is valid.

#include "cli/CommandLine.h"
#include "cli/HelpSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Holds everything one parser run yields: the request, which stays empty when the line is refused
// or when only help or the version was asked for, the exit status, and the text written to each
// stream. Keeping both streams lets a test check that nothing went to the wrong one.
struct Parsed {
    std::optional<cli::Request> request;
    int status;
    std::string out, err;
};

// Runs the parser in process, with string streams standing in for standard output and error, so
// many argument lists can be tried without starting the tool.
Parsed parse(const cli::Arguments& args)
{
    std::ostringstream out, err;
    cli::ParsedCommandLine parsed = cli::parseCommandLine(args, out, err);
    return {parsed.request, parsed.status, out.str(), err.str()};
}

// Builds the text for SCOPED_TRACE, so a failing case names its argument list; {"-o", "/out"}
// gives "-o /out". The empty check keeps a leading space off the first word.
std::string joined(const cli::Arguments& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Compares only the parts of a request that decide a conversion, and the profile only by its row
// number and preset choices. EXPECT rather than ASSERT reports every field that differs, not just
// the first.
void expectSameConversion(const cli::Request& a, const cli::Request& b)
{
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.profile.rowProfileNumber, b.profile.rowProfileNumber);
    EXPECT_EQ(a.profile.presets, b.profile.presets);
    EXPECT_EQ(a.jobs, b.jobs);
    EXPECT_EQ(a.priority, b.priority);
    EXPECT_EQ(a.overwrite, b.overwrite);
    EXPECT_EQ(a.folder, b.folder);
    EXPECT_EQ(a.files, b.files);
    EXPECT_EQ(a.progress, b.progress);
}

TEST(CommandLine, EverySpellingOfAConversionMeansTheSame)
{
    // The expected profile goes through profileChoiceOf with the same text the options carry, so
    // it equals what the parser builds from "--profile 100 --frame-size 320*240".
    cli::PresetChoices frameSize;
    frameSize[profiles::PresetList::FrameSize] = "320*240";
    cli::Request expected;
    expected.command = cli::Command::Convert;
    expected.profile = cli::profileChoiceOf("100", frameSize);
    expected.jobs = 3;
    expected.priority = engine::TThreadPriority::tpIdle;
    expected.overwrite = true;
    expected.folder = "/out";
    // "-b.mp4" begins with a dash, so it can only count as a file after "--", and every spelling
    // below puts it there.
    expected.files = {"a.mkv", "-b.mp4"};
    expected.progress = cli::ProgressStyle::Lines;

    const cli::Arguments spellings[] = {
        {"--profile", "100", "--frame-size", "320*240", "--jobs", "3", "--priority", "idle", "--overwrite", "--progress",
         "lines", "-o", "/out", "a.mkv", "--", "-b.mp4"},
        {"--profile=100", "--frame-size=320*240", "--jobs=3", "--priority=idle", "--overwrite", "--progress=lines", "-o/out",
         "a.mkv", "--", "-b.mp4"},
        // Options before, between and after the files; a repeated option
        // takes its last value.
        {"--jobs",      "1",      "a.mkv",     "-o",         "/out", "--progress",   "plain",
         "--overwrite", "--jobs", "3",         "--priority", "idle", "--frame-size", "320*240",
         "--progress",  "lines",  "--profile", "100",        "--",   "-b.mp4"},
    };
    for (const cli::Arguments& args : spellings) {
        SCOPED_TRACE(joined(args));
        const Parsed parsed = parse(args);
        // An ASSERT leaves the whole test, so a refused spelling also skips the later spellings
        // and the defaults check. The parser's reason is printed with the failure.
        ASSERT_TRUE(parsed.request) << parsed.err;
        expectSameConversion(*parsed.request, expected);
        EXPECT_EQ(parsed.err, "");
    }

    // With no optional options the defaults apply: one job, normal priority, no overwrite,
    // automatic progress style, and the profile's own presets, which profileChoiceOf returns when
    // given no choices.
    const Parsed plain = parse({"--profile", "100", "-o", "/out", "a.mkv"});
    ASSERT_TRUE(plain.request) << plain.err;
    EXPECT_EQ(plain.request->jobs, 1);
    EXPECT_EQ(plain.request->priority, engine::TThreadPriority::tpNormal);
    EXPECT_FALSE(plain.request->overwrite);
    EXPECT_EQ(plain.request->progress, cli::ProgressStyle::Auto);
    EXPECT_EQ(plain.request->profile.presets, cli::profileChoiceOf("100", {}).presets);
}

// Every case must fail the same way: no request, status ExitBadArguments, nothing on standard
// output, and on standard error the program-name prefix, the reason and then the usage. Reasons
// are matched as substrings, so a short one such as "--jobs" only checks that the option is named.
TEST(CommandLine, BadArgumentsAreRefusedWithTheReasonAndTheUsage)
{
    const struct {
        cli::Arguments args;
        std::string reason;
    } cases[] = {
        {{}, "no command was given"},
        {{"--list-profiles", "--probe", "a.mkv"}, "--list-profiles and --probe cannot be given together"},
        {{"--list-profiles", "--jobs", "2"}, "--jobs cannot be given with --list-profiles"},
        {{"--probe", "a.mkv", "--frame-size", "320*240"}, "--frame-size cannot be given with --probe"},
        {{"--show-profile", "100", "a.mkv"}, "unexpected argument 'a.mkv'"},
        {{"--probe", "a.mkv", "b.mkv"}, "unexpected argument 'b.mkv'"},
        {{"--profile", "100", "--progress", "fancy", "-o", "/out", "a.mkv"}, "--progress"},
        {{"--profile", "100", "--jobs=0", "-o", "/out", "a.mkv"}, "--jobs"},
        {{"--profile", "100", "--jobs", "abc", "-o", "/out", "a.mkv"}, "'abc' is not a whole number"},
        {{"--profile", "100", "--jobs", "1.5", "-o", "/out", "a.mkv"}, "'1.5' is not a whole number"},
        {{"--profile", "100", "--jobs", "", "-o", "/out", "a.mkv"}, "'' is not a whole number"},
        {{"--probe", "a.mkv", "-0"}, "--null cannot be given with --probe"},
        {{"--profile", "100", "-o", "/out", "-clip.mkv"}, "-clip.mkv"},
        {{"--profile", "100", "-o", "/out"}, "no file to convert was given"},
        {{"--profile", "100", "a.mkv"}, "-o FOLDER is missing"},
        {{"--profile", "100", "-o"}, "-o"},
        {{"--profile", "100", "--aspect", "16:9", "-o", "/out", "a.mkv"}, "\"16:9\" is not in the aspect mode list"},
        {{"--profile", "100", "--shard", "4/4", "-o", "/out", "a.mkv"}, "--shard '4/4': K must be less than N"},
        {{"--profile", "100", "--shard", "0/0", "-o", "/out", "a.mkv"}, "N, the number of shares, must be at least 1"},
        {{"--profile", "100", "--shard", "-1/3", "-o", "/out", "a.mkv"}, "--shard '-1/3' is not K/N"},
        {{"--profile", "100", "--shard", "2", "-o", "/out", "a.mkv"}, "--shard '2' is not K/N"},
        {{"--profile", "100", "--shard", "1/x", "-o", "/out", "a.mkv"}, "--shard '1/x' is not K/N"},
        {{"--profile", "100", "--shard", "1/2/3", "-o", "/out", "a.mkv"}, "is not K/N"},
        {{"--profile", "100", "--files-from", "/nonexistent/list", "-o", "/out"},
         "--files-from: cannot read '/nonexistent/list': No such file or directory"},
        {{"--probe", "a.mkv", "--shard", "0/2"}, "--shard cannot be given with --probe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Parsed parsed = parse(c.args);
        EXPECT_FALSE(parsed.request);
        EXPECT_EQ(parsed.status, cli::ExitBadArguments);
        EXPECT_EQ(parsed.out, "");
        // rfind from position 0 can only match at the very start, so this checks that the error
        // begins with the prefix.
        EXPECT_EQ(parsed.err.rfind("quorvinxvid-convert: ", 0), 0u) << parsed.err;
        EXPECT_NE(parsed.err.find(c.reason), std::string::npos) << parsed.err;
        // The leading newline requires the usage to start on its own line after the reason, and
        // its first form must be --list-profiles.
        EXPECT_NE(parsed.err.find("\nusage:\n  quorvinxvid-convert --list-profiles\n"), std::string::npos) << parsed.err;
    }
}

// The files of a list, whatever separates them, and the shares of N
// converters given the same list: together they hold every file once.
TEST(CommandLine, ListedFilesAndTheirSharesCoverEveryFileOnce)
{
    // The list file is rewritten for each separator and finally emptied, so every case reads only
    // what it just wrote.
    const std::string listFile = ::testing::TempDir() + "/qvx-files-from";
    const std::vector<std::string> named = {"a.mkv", "-b.mp4"};
    // "c d.mkv" holds a space and "e\rf.mkv" a carriage return, and neither may split a name under
    // either separator. The expected order puts the files named on the line before the listed
    // ones, even though --files-from comes first among the arguments.
    const std::vector<std::string> listed = {"c d.mkv", "e\rf.mkv", "g.mkv", "h.mkv", "i.mkv", "j.mkv", "k.mkv"};
    std::vector<std::string> all = named;
    all.insert(all.end(), listed.begin(), listed.end());

    // Each name is written followed by the separator. After "g.mkv" a second separator leaves an
    // empty entry, which must be dropped, because `all` has no empty name.
    for (const char separator : {'\n', '\0'}) {
        SCOPED_TRACE(separator == '\n' ? "one a line" : "NUL-separated with -0");
        {
            std::ofstream out(listFile, std::ios::binary);
            for (const std::string& name : listed)
                out << name << separator << (name == "g.mkv" ? std::string(1, separator) : "");  // an empty entry
        }
        cli::Arguments base = {"--profile", "100", "-o", "/out", "--files-from", listFile};
        // -0 makes the list NUL-separated. Without it, entries end at newlines.
        if (separator == '\0')
            base.push_back("-0");
        // The lambda is called at once, so `base` stays unchanged for the share runs below.
        const Parsed whole = parse([&] {
            cli::Arguments args = base;
            args.insert(args.end(), {"a.mkv", "--", "-b.mp4"});
            return args;
        }());
        ASSERT_TRUE(whole.request) << whole.err;
        EXPECT_EQ(whole.request->files, all);

        // Nine files in all: with n = 2 the shares hold 4 or 5 files, and with n = 5 they hold 1
        // or 2.
        for (int n = 1; n <= 5; ++n) {
            std::multiset<std::string> covered;
            for (int k = 0; k < n; ++k) {
                cli::Arguments args = base;
                args.insert(args.end(), {"--shard", std::to_string(k) + "/" + std::to_string(n), "a.mkv", "--", "-b.mp4"});
                const Parsed share = parse(args);
                ASSERT_TRUE(share.request) << share.err;
                covered.insert(share.request->files.begin(), share.request->files.end());
                // Shares differ by at most one file.
                EXPECT_LE(share.request->files.size(), (all.size() + n - 1) / n);
                EXPECT_GE(share.request->files.size(), all.size() / n);
            }
            // A multiset counts duplicates, so a file given to two shares appears twice and fails
            // the comparison, just as a dropped file does.
            EXPECT_EQ(covered, std::multiset<std::string>(all.begin(), all.end())) << n << " shares";
        }
    }
    // A list alone is enough, even an empty one: a share may hold nothing.
    {
        // Opening for writing without writing anything truncates the file. The block closes it
        // before the parse reads it.
        std::ofstream truncate(listFile);
    }
    // Share 2 of 3 of an empty list holds nothing, yet the request is accepted: with --files-from
    // given, an empty file list is not refused as "no file to convert".
    const Parsed empty = parse({"--profile", "100", "-o", "/out", "--files-from", listFile, "--shard", "2/3"});
    ASSERT_TRUE(empty.request) << empty.err;
    EXPECT_TRUE(empty.request->files.empty());
}

// --help wins wherever it stands, even after other options: no request, ExitOk, nothing on
// standard error, and each closing section's title on a line of its own.
TEST(CommandLine, HelpAndVersionGoToStandardOutput)
{
    for (const cli::Arguments& args : {cli::Arguments{"--help"}, {"-h"}, {"--profile", "100", "--help"}}) {
        SCOPED_TRACE(joined(args));
        const Parsed help = parse(args);
        EXPECT_FALSE(help.request);
        EXPECT_EQ(help.status, cli::ExitOk);
        EXPECT_EQ(help.err, "");
        for (const cli::HelpSection& section : cli::closingSections())
            EXPECT_NE(help.out.find("\n" + std::string(section.title) + "\n"), std::string::npos) << section.title;
    }
    const Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, cli::ExitOk);
    // The first 20 characters are "quorvinxvid-convert " with its space. std::min keeps substr
    // from throwing when the output is shorter than that.
    const std::string number = version.out.substr(std::min(version.out.size(), std::size_t{20}));
    EXPECT_EQ(version.out.rfind("quorvinxvid-convert ", 0), 0u) << version.out;
    // What follows the name must end with a newline and hold exactly two dots, that is, three
    // dot-separated parts.
    EXPECT_TRUE(number.ends_with("\n") && std::count(number.begin(), number.end(), '.') == 2) << version.out;
}

// The words of a shell command line, double quotes joining words.
cli::Arguments shellWords(std::string_view line)
{
    cli::Arguments words;
    std::string word;
    // Only double quotes and spaces are special. A quote toggles quoting and sets inWord, so `""`
    // yields an empty word, and `-o "a b" x` gives "-o", "a b", "x".
    bool quoted = false, inWord = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            // Outside quotes a space ends a word, and runs of spaces produce no empty words
            // because inWord is false after the first.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// An example's word with what a scheduler puts in place of its variables,
// and a file for parallel's {}.
std::string withValuesOf(std::string word)
{
    // The pairs are replaced in array order. "{}/" comes before "{}" so that "{}/3" becomes "1/3"
    // and not "clip.mkv/3".
    const std::pair<std::string, std::string> values[] = {
        {"{}/", "1/"},
        {"{}", "clip.mkv"},
        {"$SLURM_ARRAY_TASK_ID", "3"},
        {"$SLURM_ARRAY_TASK_COUNT", "8"},
        {"$JOB_COMPLETION_INDEX", "7"},
    };
    // Each search starts again from the beginning of the word. This ends because no value contains
    // a variable.
    for (const auto& [variable, value] : values)
        for (std::size_t at; (at = word.find(variable)) != std::string::npos;)
            word.replace(at, variable.size(), value);
    return word;
}

// What each example gives quorvinxvid-convert: the words after the program
// name up to a pipe, a redirection or parallel's ":::".
TEST(CommandLine, TheExamplesOfTheHelpAreValidCommandLines)
{
    int examples = 0;
    for (const cli::HelpSection& section : cli::closingSections()) {
        if (section.title != "EXAMPLES")
            continue;
        for (const cli::HelpItem& example : section.items) {
            SCOPED_TRACE(example.term);
            const cli::Arguments words = shellWords(example.term);
            // Words before the program name, such as the scheduler and its own options, are not
            // part of its command line.
            auto word = std::find(words.begin(), words.end(), std::string(cli::kProgramName));
            ASSERT_NE(word, words.end());
            cli::Arguments args;
            // The arguments stop at a pipe, ":::" or a standard-error redirection. For "parallel …
            // quorvinxvid-convert --profile 100 -o out {} ::: *.mkv" this yields "--profile",
            // "100", "-o", "out", "clip.mkv".
            for (++word; word != words.end() && *word != "|" && *word != ":::" && !word->starts_with("2>"); ++word)
                args.push_back(withValuesOf(*word));
            const Parsed parsed = parse(args);
            EXPECT_TRUE(parsed.request) << parsed.err;
            ++examples;
        }
    }
    // Requiring at least four examples keeps the test from passing when none are found.
    EXPECT_GE(examples, 4);
}

TEST(CommandLine, TheManualPageHasEveryOptionAndSectionOfTheHelp)
{
    const std::string page = cli::manualPage();
    // In the page's .TH header the hyphen is escaped as roff writes it.
    EXPECT_NE(page.find("\n.TH QUORVINXVID\\-CONVERT 1 "), std::string::npos) << page.substr(0, 80);
    for (const cli::HelpSection& section : cli::closingSections())
        EXPECT_NE(page.find("\n.SH " + std::string(section.title) + "\n"), std::string::npos) << section.title;

    // Each option's entry in the help ("  --profile ROW", "  -h, --help")
    // has an entry in the page that starts with the same name.
    std::istringstream help(parse({"--help"}).out);
    int options = 0;
    bool listingOptions = false;
    // A line that does not start with a space is a heading. Option entries count only under
    // headings that start with COMMANDS or contain OPTIONS.
    for (std::string line; std::getline(help, line);) {
        if (!line.empty() && line[0] != ' ')  // a heading
            listingOptions = line.starts_with("COMMANDS") || line.find("OPTIONS") != std::string::npos;
        if (!listingOptions || !line.starts_with("  -"))
            continue;
        // The name ends at the first space or comma: "  -h, --help" gives "-h" and "  --profile
        // ROW" gives "--profile". With neither, npos - 2 keeps the rest of the line.
        const std::string name = line.substr(2, line.find_first_of(" ,", 2) - 2);
        std::string escaped;
        // The page writes each hyphen as "\-", so "--profile" is looked for as "\-\-profile" in
        // bold after ".TP".
        for (char c : name)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(".TP\n\\fB" + escaped), std::string::npos) << name << " has no entry in the page";
        ++options;
    }
    // A lower bound of 16 fails when a change in the help's layout hides the option entries from
    // this scan.
    EXPECT_GE(options, 16);
}

}  // namespace
