// quorvinxvid-convert as scripts see it: exit status and standard output.

#include "ToolJob.h"
#include "support/DamagedMedia.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the converter binary through a shell, as a script would, and judges it by its exit status
// and by what reaches stdout or, in some runs, stderr. tool and q quote text for the shell. run
// puts the tool in a subshell with stderr discarded, so ToolRun.out holds stdout alone. The tests
// build clips with makeClip in TempDirs, run the tool, then check the printed output paths, the
// files through ffprobe, and the tab-separated --progress=lines events, which fieldsOf splits into
// ordered keys and a map. The statuses checked are 0 for success, 1 for a failed file, 2 for bad
// arguments and 3 for an incomplete source.
std::string tool()
{
    return testsupport::shellQuote(clitest::toolPath());
}

struct ToolRun {
    int status;
    std::string out;  // stdout only
};

ToolRun run(const std::string& args)
{
    ToolRun result;
    // stderr goes to /dev/null inside the subshell, so out never carries messages. Tests that need
    // stderr build their own command with 2>&1 >/dev/null or a redirect to a file.
    result.status = testsupport::runCommand("(" + tool() + " " + args + " 2>/dev/null)", &result.out);
    return result;
}

TEST(Cli, ProbePrintsDurationSizeAndDescription)
{
    std::string clip = testsupport::makeClip({.name = "cli-probe.mkv", .seconds = 1, .extraArgs = {}});
    ToolRun r = run("--probe " + testsupport::shellQuote(clip));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Duration=", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nSize="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Stream #0"), std::string::npos) << r.out;
}

TEST(Cli, ExitStatusTellsBadArgumentsFromFailures)
{
    // Each row pairs arguments with the status they must give. Missing or malformed arguments give
    // 2: no -o, no sources, an unknown profile, a bad --priority or --frame-size, and --jobs of 0,
    // 20 or a word. Arguments that parse but name a source that cannot be opened give 1. The
    // --jobs 19 row gives 1, so 19 is accepted where 20 is not.
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"", 2},
        {"--no-such-command", 2},
        {"--probe", 2},
        {"--probe /nonexistent/clip.avi", 1},
        {"--help", 0},
        {"--profile", 2},
        {"--profile 999 -o /tmp a.avi", 2},
        {"--profile 100 a.avi", 2},
        {"--profile 100 -o /tmp", 2},
        {"--profile 100 --jobs 0 -o /tmp a.avi", 2},
        {"--profile 100 --jobs many -o /tmp a.avi", 2},
        {"--profile 100 --jobs 20 -o /tmp a.avi", 2},
        {"--profile 100 --jobs 19 -o /tmp /nonexistent/clip.avi", 1},
        {"--profile 100 --priority fast -o /tmp a.avi", 2},
        {"--profile 100 --frame-size 1x1 -o /tmp a.avi", 2},
        {"--profile 100 --no-such-option -o /tmp a.avi", 2},
        {"--profile 100 -o /tmp /nonexistent/clip.avi", 1},
    };
    // Each case runs on its own, and the streamed arguments name the row that failed.
    for (const Case& c : cases)
        EXPECT_EQ(run(c.args).status, c.status) << "arguments: " << c.args;
}

std::string q(const std::string& text)
{
    return testsupport::shellQuote(text);
}

TEST(Cli, ProfileConvertsEveryFileAndPrintsTheOutputPaths)
{
    testsupport::TempDir out;
    std::string a = testsupport::makeClip({.name = "cli-a.mkv", .seconds = 1, .extraArgs = {}});
    std::string b = testsupport::makeClip({.name = "cli-b.mp4", .seconds = 1, .extraArgs = {}});
    // An existing output keeps its file: the new one gets a numbered name.
    std::ofstream(out.file("cli-a.avi")) << "older";

    // The order in stdout is not checked here, only that each path appears followed by a newline.
    ToolRun r = run("--profile 100 --jobs 2 --priority lowest -o " + q(out.path().string()) + " " + q(a) + " " + q(b));
    EXPECT_EQ(r.status, 0);
    // cli-a.avi is held by the "older" file, so a's output becomes cli-a_1.avi. b keeps its stem
    // with profile 100's .avi extension.
    std::string expected[] = {out.file("cli-a_1.avi"), out.file("cli-b.avi")};
    for (const std::string& path : expected) {
        EXPECT_NE(r.out.find(path + "\n"), std::string::npos) << r.out;
        auto probed = testsupport::ffprobe(path);
        ASSERT_TRUE(probed) << path;
        EXPECT_EQ(probed->formatName, "avi");
        EXPECT_NEAR(probed->duration, 1.0, 0.15);
    }
    // Two paths plus one newline each, so 2 extra bytes. Any other text on stdout would change the
    // size.
    EXPECT_EQ(r.out.size(), expected[0].size() + expected[1].size() + 2) << "stdout holds only the output paths";

    // With --overwrite the taken name is used again: only cli-a.avi is printed, and it now probes
    // as media in place of the "older" text.
    ToolRun again = run("--profile 100 --overwrite -o " + q(out.path().string()) + " " + q(a));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, out.file("cli-a.avi") + "\n");
    EXPECT_TRUE(testsupport::ffprobe(out.file("cli-a.avi")));
}

TEST(Cli, ProfileExitsOneWhenAnyFileFailsAndStillConvertsTheOthers)
{
    testsupport::TempDir out;
    // A sound-only wav (width and height 0). Profile 600 gives it an .mp3 output, as the expected
    // cli-good.mp3 shows.
    std::string good = testsupport::makeClip({.name = "cli-good.wav",
                                              .seconds = 1,
                                              .width = 0,
                                              .height = 0,
                                              .frameRate = "25",
                                              .sampleRate = 44100,
                                              .channels = 2,
                                              .extraArgs = {}});
    std::string words = out.file("words.avi");
    std::ofstream(words) << "not a film";
    // words.avi comes first, so its failure must not stop the good file after it.
    std::string both = "--profile 600 -o " + q(out.path().string()) + " " + q(words) + " " + q(good);
    ToolRun r = run(both);
    EXPECT_EQ(r.status, 1);
    // Only the converted file's path is printed. The failed source leaves nothing on stdout.
    EXPECT_EQ(r.out, out.file("cli-good.mp3") + "\n");

    std::string errors;
    // --overwrite is needed because cli-good.mp3 now exists. stdout is discarded, so the captured
    // text is the tool's error output.
    testsupport::runCommand("(" + tool() + " " + both + " --overwrite >/dev/null)", &errors);
    EXPECT_NE(errors.find(words), std::string::npos) << errors;
    EXPECT_NE(errors.find("cli-good.wav: finished"), std::string::npos) << errors;
}

// A cut source is converted as far as it goes and its output kept, and a
// script can tell it from a whole one: exit status 3, "incomplete" in the
// plain lines, result=incomplete with the output and both times in the
// progress lines. A failure beside it makes the status 1.
TEST(Cli, ACutSourceIsIncompleteExitsThreeAndKeepsItsOutput)
{
    testsupport::TempDir out;
    // Four seconds of H.264 and AAC; the cut copy below must keep more than one of them.
    std::string whole = testsupport::makeClip({.name = "cli-whole.mkv", .seconds = 4, .extraArgs = "-c:v libx264 -c:a aac"});
    std::string cut = out.file("cut.mkv");
    std::filesystem::copy_file(whole, cut);
    // The copy is cut so its data ends early while it still states the full 4 seconds, which the
    // "of 00:00:04" and stated=4.0 checks rely on.
    testsupport::cutTo(cut, 0.5);
    std::filesystem::create_directory(out.file("o"));
    const std::string both = "--profile 100 -o " + q(out.file("o")) + " " + q(whole) + " " + q(cut);

    ToolRun r = run(both);
    // No file failed, so the incomplete source alone sets status 3, and both outputs are still
    // printed in source order.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, out.file("o/cli-whole.avi") + "\n" + out.file("o/cut.avi") + "\n");
    auto probed = testsupport::ffprobe(out.file("o/cut.avi"));
    ASSERT_TRUE(probed);
    // More than a second of the 4 survived, so the kept output holds what the cut source reached.
    EXPECT_GT(probed->duration, 1.0);

    std::string plain;
    testsupport::runCommand("(" + tool() + " " + both + " --overwrite --progress=plain >/dev/null)", &plain);
    EXPECT_NE(plain.find(cut + ": incomplete, output kept: The source '" + cut + "' "), std::string::npos) << plain;
    EXPECT_NE(plain.find(" of 00:00:04"), std::string::npos) << plain;

    std::string lines;
    testsupport::runCommand("(" + tool() + " " + both + " --overwrite --progress=lines >/dev/null)", &lines);
    // The match stops at "reached=" because that time depends on where the cut data ends. stated=
    // is then searched for from this point on.
    const size_t end = lines.find("end\ttask=1\tresult=incomplete\tfile=" + cut + "\toutput=" + out.file("o/cut.avi") +
                                  "\treached=");
    ASSERT_NE(end, std::string::npos) << lines;
    EXPECT_NE(lines.find("\tstated=4.0", end), std::string::npos) << lines;

    std::ofstream(out.file("words.avi")) << "not a film";
    // A source that fails beside the cut one turns status 3 into 1.
    EXPECT_EQ(run(both + " --overwrite " + q(out.file("words.avi"))).status, 1);
}

// The window words the engine's failures in Chinese; the command line keeps
// the engine's English sentences, file names and reasons included.
TEST(Cli, FailuresAreToldInTheEnginesEnglish)
{
    testsupport::TempDir out;
    const std::string missing = out.file("missing.avi");
    const std::string words = out.file("words.avi");
    std::ofstream(words) << "not a film";
    std::string errors;
    // missing does not exist and words is not media, so both must fail with their names in the
    // English message.
    testsupport::runCommand("(" + tool() + " --profile 600 -o " + q(out.path().string()) + " " + q(missing) + " " +
                                q(words) + " >/dev/null)",
                            &errors);
    EXPECT_NE(errors.find("Cannot open '" + missing + "': the file does not exist"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Cannot open '" + words + "'"), std::string::npos) << errors;
    // Every byte of stderr is below 0x80, which rules out the Chinese wording of the window.
    EXPECT_TRUE(std::all_of(errors.begin(), errors.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << errors;
}

// With -0 each path ends with a NUL, so that a name holding a newline
// reaches xargs -0 whole.
TEST(Cli, NullEndsEachOutputPath)
{
    testsupport::TempDir in;
    testsupport::TempDir out;
    // With newline-ended output, the newline inside this name would split it into two paths.
    const std::string source = in.file("two\nlines.mkv");
    std::filesystem::copy_file(testsupport::makeClip({.name = "cli-null.mkv", .seconds = 1, .extraArgs = {}}), source);
    const std::string other = testsupport::makeClip({.name = "cli-null-other.mp4", .seconds = 1, .extraArgs = {}});

    ToolRun r = run("--profile 100 -0 -o " + q(out.path().string()) + " " + q(source) + " " + q(other));
    EXPECT_EQ(r.status, 0);
    // '\0' is appended as a char; a "\0" string literal would end at the NUL and add nothing.
    EXPECT_EQ(r.out, out.file("two\nlines.avi") + '\0' + out.file("cli-null-other.avi") + '\0');
}

// An output folder named relative to the working folder holds the outputs
// under their own names: no "taken" name is told. The media libraries' own
// lines (here about a damaged stream) reach the terminal only with -v.
TEST(Cli, RelativeFoldersTakeNoNameAndEngineLinesWaitForVerbose)
{
    const std::string clip = testsupport::makeClip({.name = "cli-relative.mkv", .seconds = 1, .extraArgs = {}});
    const auto convert = [&](const testsupport::TempDir& work, const std::string& options, const std::string& source,
                             std::string& errors) {
        // The cd makes -o relative to work. "2>&1 >/dev/null" first points stderr at the captured
        // output and only then sends stdout to /dev/null, so errors holds stderr alone.
        return testsupport::runCommand("(cd " + q(work.path().string()) + " && " + tool() +
                                           " --profile 100 --progress=plain " + options + " " + q(source) +
                                           " 2>&1 >/dev/null)",
                                       &errors);
    };
    // Three spellings of a folder relative to the working folder, one with a trailing slash and
    // one that is "." itself. None of them may make the tool report a name as taken.
    for (const char* folder : {"out", "./out/", "."}) {
        testsupport::TempDir work;
        std::filesystem::create_directory(work.file("out"));
        std::string errors;
        // -v is on so that any "was taken" line would be visible alongside the engine's lines.
        EXPECT_EQ(convert(work, std::string("-v -o ") + folder, clip, errors), 0) << errors;
        EXPECT_EQ(errors.find("was taken"), std::string::npos) << "-o " << folder << "\n" << errors;
    }

    // "#1234.4: ..." lines: the thread and the level of an engine line.
    const auto hasEngineLine = [](const std::string& text) {
        std::istringstream all(text);
        for (std::string line; std::getline(all, line);) {
            // The size check keeps line[1] in range. A '#' followed by a digit marks an engine
            // line.
            if (line.size() > 1 && line[0] == '#' && std::isdigit(static_cast<unsigned char>(line[1])))
                return true;
        }
        return false;
    };
    testsupport::TempDir work;
    const std::string damaged = work.file("damaged.ts");
    std::filesystem::copy_file(
        testsupport::makeClip({.name = "cli-damaged.ts", .seconds = 3, .extraArgs = "-c:v mpeg2video -c:a mp2"}), damaged);
    {
        // Opening with in|out does not truncate the file, so only the bytes written change. The
        // stream closes at the end of the block, before the tool reads the file.
        std::fstream bytes(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // 30 KiB of 0xff written 60 KiB into the file damages the stream data, yet the run below
        // must still finish with status 0.
        bytes.seekp(60 * 1024);
        const std::string noise(30 * 1024, '\xff');
        bytes.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    for (const bool verbose : {false, true}) {
        std::string errors;
        EXPECT_EQ(convert(work, verbose ? "-v --overwrite -o ." : "--overwrite -o .", damaged, errors), 0) << errors;
        // Engine lines appear exactly when -v is given and never without it.
        EXPECT_EQ(hasEngineLine(errors), verbose) << errors;
        EXPECT_NE(errors.find("damaged.ts: finished"), std::string::npos) << errors;
    }
}

// Errors of the tool's own say what is wrong in its own terms.
TEST(Cli, ProbeOfAFileWithoutSoundOrPictureSaysItCannotProbe)
{
    testsupport::TempDir in;
    // A subtitle file holds no audio or video stream, so probing it must fail with status 1 and
    // the tool's own message.
    std::ofstream(in.file("words.srt")) << "1\n00:00:00,000 --> 00:00:01,000\nhello\n";
    std::string errors;
    EXPECT_EQ(testsupport::runCommand("(" + tool() + " --probe " + q(in.file("words.srt")) + " >/dev/null)", &errors), 1);
    EXPECT_NE(errors.find("Cannot probe '" + in.file("words.srt") + "': it holds no audio or video stream"),
              std::string::npos)
        << errors;
}

// The fields of a --progress=lines line after its event name, by key.
std::map<std::string, std::string> fieldsOf(const std::string& line, std::vector<std::string>& keys)
{
    std::map<std::string, std::string> fields;
    // keys is cleared so it lists only this line's keys, in order. The tests check field order
    // with it, which the map cannot keep.
    keys.clear();
    // The text up to the first tab is the event name and is skipped. A line with no tab gives
    // npos, and npos + 1 wraps to 0, so the whole line is parsed as fields.
    std::istringstream in(line.substr(line.find('\t') + 1));
    for (std::string field; std::getline(in, field, '\t');) {
        const auto equals = field.find('=');
        keys.push_back(field.substr(0, equals));
        // A field without '=' maps its whole text to "". A repeated key appears twice in keys, but
        // the map keeps only the last value.
        fields[keys.back()] = equals == std::string::npos ? "" : field.substr(equals + 1);
    }
    return fields;
}

TEST(Cli, ProgressLinesTellEveryEventOfEveryFileInOrder)
{
    testsupport::TempDir out;
    const std::string words = out.file("words.avi");
    std::ofstream(words) << "not a film";
    const std::string clip = testsupport::makeClip({.name = "cli lines.mkv", .seconds = 2, .extraArgs = {}});
    const std::string errors = out.file("progress.log");
    ToolRun r;
    // words comes before clip, so words is task 0 and clip is task 1. stderr goes to a file, and
    // stdout is captured for the path check.
    r.status = testsupport::runCommand("(" + tool() + " --profile 100 --progress=lines -o " + q(out.path().string()) + " " +
                                           q(words) + " " + q(clip) + " 2>" + q(errors) + ")",
                                       &r.out);
    EXPECT_EQ(r.status, 1);
    const std::string converted = out.file("cli lines.avi");
    EXPECT_EQ(r.out, converted + "\n");

    std::ifstream log(errors);
    std::vector<std::string> keys;
    std::vector<std::string> ends;  // "task result", in order
    int progressLines = 0;
    long lastPercent = 0;
    std::string previousEvent;
    std::vector<std::string> batchLines;
    for (std::string line; std::getline(log, line);) {
        const std::string event = line.substr(0, line.find('\t'));
        auto fields = fieldsOf(line, keys);
        if (event == "progress") {
            // Every progress line must carry these keys in this order, and only the clip reports
            // progress because words fails first.
            EXPECT_EQ(keys, (std::vector<std::string>{"task", "percent", "fps", "time", "size", "file", "eta"})) << line;
            EXPECT_TRUE(fields["eta"] == "N/A" || std::stol(fields["eta"]) >= 0) << line;
            EXPECT_EQ(fields["task"], "1") << line;
            EXPECT_EQ(fields["file"], clip) << line;
            const long percent = std::stol(fields["percent"]);
            // percent never goes down and never passes 100 across the clip's progress lines.
            EXPECT_TRUE(percent >= lastPercent && percent <= 100) << line;
            lastPercent = percent;
            EXPECT_GE(std::stod(fields["time"]), 0.0) << line;
            EXPECT_GE(std::stol(fields["size"]), 0) << line;
            ++progressLines;
        } else if (event == "end") {
            // Stored as "task result", e.g. "0 failed", to compare against the expected order
            // below.
            ends.push_back(fields["task"] + " " + fields["result"]);
            if (fields["result"] == "failed") {
                EXPECT_EQ(fields["file"], words);
                EXPECT_NE(fields["reason"], "") << line;
            } else {
                EXPECT_EQ(fields["output"], converted) << line;
            }
        } else if (event == "batch") {
            // After the event that changed it, with the ends seen so far.
            EXPECT_TRUE(previousEvent == "progress" || previousEvent == "end") << line;
            EXPECT_EQ(keys, (std::vector<std::string>{"percent", "eta", "done", "failed", "running"})) << line;
            // Counts the end lines seen so far whose result ends with the given word.
            const auto ended = [&](const char* result) {
                return std::to_string(
                    std::count_if(ends.begin(), ends.end(), [&](const std::string& end) { return end.ends_with(result); }));
            };
            EXPECT_EQ(fields["done"], ended("finished")) << line;
            EXPECT_EQ(fields["failed"], ended("failed")) << line;
            batchLines.push_back(line);
        } else {
            EXPECT_EQ(event, "message") << line;
            EXPECT_EQ(keys, std::vector<std::string>{"text"}) << line;
        }
        previousEvent = event;
    }
    EXPECT_GE(progressLines, 1);
    EXPECT_EQ(ends, (std::vector<std::string>{"0 failed", "1 finished"}));
    ASSERT_FALSE(batchLines.empty());
    // The last batch line shows the batch settled: percent 100, eta 0, one file done, one failed
    // and none running.
    EXPECT_EQ(batchLines.back(), "batch\tpercent=100\teta=0\tdone=1\tfailed=1\trunning=0");
}

// The sources' durations are read before the batch: a file still waiting
// counts at its own length, not as the average of those started so far
// (which would say 50 % here).
TEST(Cli, TheBatchCountsWaitingFilesAtTheirOwnLength)
{
    testsupport::TempDir out;
    const std::string shortClip = testsupport::makeClip({.name = "cli one second.mkv", .seconds = 1, .extraArgs = {}});
    const std::string longClip = testsupport::makeClip({.name = "cli three seconds.mkv", .seconds = 3, .extraArgs = {}});
    std::string errors;
    // --jobs 1 runs the files one after the other, so when the first batch line with done=1
    // appears, only the 1-second clip is finished.
    ASSERT_EQ(testsupport::runCommand("(" + tool() + " --profile 600 --jobs 1 --progress=lines -o " +
                                          q(out.path().string()) + " " + q(shortClip) + " " + q(longClip) +
                                          " 2>&1 >/dev/null)",
                                      &errors),
              0)
        << errors;
    std::istringstream lines(errors);
    std::vector<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("batch\t", 0) != 0)
            continue;
        auto fields = fieldsOf(line, keys);
        // Durations are 1 and 3 seconds, so after the short clip the batch is 1 of 4 seconds,
        // which is 25. Averaging over the files started so far would give 50.
        if (fields["done"] == "1") {
            EXPECT_EQ(fields["percent"], "25") << line;
            // The first batch line with done=1 decides the test.
            return;
        }
    }
    // Reached only when no batch line ever reports done=1.
    ADD_FAILURE() << "no batch line after the first file:\n" << errors;
}

}  // namespace

namespace {

// A batch run again with --skip-existing converts nothing: every finished
// output is found under the name the first run gave it (two sources of one
// name included) and printed again, untouched.
TEST(Cli, SkipExistingConvertsNothingTheSecondTime)
{
    // The local q quotes the same way as q above.
    auto q = testsupport::shellQuote;
    testsupport::TempDir in, out;
    std::filesystem::create_directories(in.path() / "one");
    std::filesystem::create_directories(in.path() / "two");
    const std::string clip = testsupport::makeClip({.name = "cli-skip.mkv", .seconds = 1, .extraArgs = {}});
    // Two sources named clip.mkv in different folders compete for clip.avi, so the second is
    // expected as clip_1.avi.
    const std::vector<std::string> sources = {(in.path() / "one" / "clip.mkv").string(),
                                              (in.path() / "two" / "clip.mkv").string(), in.file("other.mkv")};
    for (const std::string& source : sources)
        std::filesystem::copy_file(clip, source);
    const std::string command = "(" + tool() + " --profile 100 --skip-existing --progress=lines -o " +
                                q(out.path().string()) + " " + q(sources[0]) + " " + q(sources[1]) + " " + q(sources[2]) +
                                " 2>" + q(in.file("progress")) + ")";
    const std::vector<std::string> outputs = {out.file("clip.avi"), out.file("clip_1.avi"), out.file("other.avi")};

    std::string printed;
    ASSERT_EQ(testsupport::runCommand(command, &printed), 0) << testsupport::readAll(in.file("progress"));
    EXPECT_EQ(testsupport::linesOf(printed), outputs);
    // Write times from the first run prove later that the second run left every output untouched.
    std::map<std::string, std::filesystem::file_time_type> written;
    for (const std::string& output : outputs)
        written[output] = std::filesystem::last_write_time(output);

    ASSERT_EQ(testsupport::runCommand(command, &printed), 0) << testsupport::readAll(in.file("progress"));
    EXPECT_EQ(testsupport::linesOf(printed), outputs);
    const std::string progress = testsupport::readAll(in.file("progress"));
    // Tasks 0 to 2 follow source order. Each must end as skipped, naming the output its source got
    // in the first run, clip_1.avi included.
    for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_NE(progress.find("end\ttask=" + std::to_string(i) + "\tresult=skipped\tfile=" + sources[i] +
                                "\toutput=" + outputs[i] + "\n"),
                  std::string::npos)
            << progress;
    EXPECT_EQ(progress.find("result=finished"), std::string::npos) << progress;
    // No progress event at all means no file was worked on in the second run.
    EXPECT_EQ(progress.find("progress\t"), std::string::npos) << progress;
    for (const std::string& output : outputs)
        EXPECT_EQ(std::filesystem::last_write_time(output), written[output]) << output;
    // Exactly these three entries, so the second run made no further numbered copy.
    EXPECT_EQ(out.entries(), (std::vector<std::string>{"clip.avi", "clip_1.avi", "other.avi"}));
}

}  // namespace
