/*
 * Tests the text protocol between the converter and a worker. A task request is written as a block
 * by taskBlock and read back line by line through LineBuffer and TaskBlockReader. Worker messages
 * (progress, log, end) and commands are each one newline-terminated line made by a *Line function
 * and read back, without the newline, by parseWorkerMessage or parseCommand. The tests check that
 * values survive the round trip even when names hold newlines, tabs, backslashes or non-ASCII
 * bytes, and that malformed lines are refused or, for end lines, read leniently.
 */
#include "engine/convert/WorkerProtocol.h"

#include <gtest/gtest.h>

namespace {

namespace protocol = engine::protocol;
using engine::TOptionNormType;
using engine::TOptionTargetType;

// Feeds a whole block through the reader, line by line, as the worker does.
protocol::TaskBlockReader readBlock(const std::string& block)
{
    // The whole block goes in at once; nextLine then hands back each complete line without its
    // newline, as the LineBuffer test below shows.
    protocol::LineBuffer buffer;
    buffer.append(block.data(), block.size());
    protocol::TaskBlockReader reader;
    while (auto line = buffer.nextLine()) {
        engine::Result<void> taken = reader.take(*line);
        EXPECT_TRUE(taken.ok()) << taken.error();
        // The reader, not the end of input, decides where the block stops, so the loop breaks as
        // soon as it reports completion.
        if (reader.complete())
            break;
    }
    // A complete reader with nothing left in the buffer shows that taskBlock ends its last line
    // with a newline and writes nothing after the block's end.
    EXPECT_TRUE(reader.complete());
    EXPECT_EQ(buffer.rest(), "");
    return reader;
}

TEST(WorkerProtocol, TaskBlockCarriesEveryFieldUnchanged)
{
    protocol::TaskRequest sent;
    // A newline, a backslash and an '=' in the name can only survive if taskBlock escapes whatever
    // would end a line or split a key from its value.
    sent.input.FileName = "/videos/二 lines\nand a \\ backslash=.mp4";
    sent.input.FileFormat = "mpegts";
    sent.input.TimeStart = 1'500'000;
    sent.input.ProgramID = 3;
    sent.input.ExtOptions = "probesize=5000000";
    sent.input.Tag = 42;
    engine::TOutputOptions& o = sent.output;
    o.FileName = "/out/输出\r\n.avi";
    o.FileExt = ".avi";
    o.FileFormat = "avi";
    o.VideoCodec = "mpeg4";
    o.VideoPreset = "libx264-default";
    o.VideoTag = "DX50";
    o.VideoFilters = "hflip,vflip";
    o.FrameSize = "720*576";
    o.FrameRate = "29.97";
    o.FrameAspectRatio = "16:9";
    // A negative bitrate and a length of 7'000'000'000 check that signs and values wider than 32
    // bits are carried intact.
    o.VideoBitrate = -1000;
    o.DisableVideo = true;
    o.AudioCodec = "libmp3lame";
    o.AudioChannels = 2;
    o.AudioSampleRate = 44100;
    o.AudioBitrate = 128000;
    o.AudioVolume = 300;
    o.AudioLanguage = "chi";
    o.TargetType = TOptionTargetType::ttSVCD;
    o.NormType = TOptionNormType::ntNTSC;
    o.NormDefault = TOptionNormType::ntNTSC;
    o.TimeStart = 5;
    o.TimeLength = 7'000'000'000LL;
    sent.settings.progressIntervalMs = 250;
    sent.settings.logLevel = 7;
    sent.settings.threads = {.pipelined = false, .codecThreads = 1};
    sent.preview = true;
    sent.target.temporary = "/out/.qvx-aB3dE6gH.part";
    sent.target.replaces = true;

    const protocol::TaskRequest got = readBlock(protocol::taskBlock(sent)).request();
    EXPECT_EQ(got.input.FileName, sent.input.FileName);
    EXPECT_EQ(got.input.FileFormat, "mpegts");
    EXPECT_EQ(got.input.TimeStart, 1'500'000);
    EXPECT_EQ(got.input.ProgramID, 3);
    EXPECT_EQ(got.input.ExtOptions, "probesize=5000000");
    EXPECT_EQ(got.input.Tag, 42);
    EXPECT_EQ(got.output.FileName, o.FileName);
    EXPECT_EQ(got.output.FileExt, ".avi");
    EXPECT_EQ(got.output.FileFormat, "avi");
    EXPECT_EQ(got.output.VideoCodec, "mpeg4");
    EXPECT_EQ(got.output.VideoPreset, "libx264-default");
    EXPECT_EQ(got.output.VideoTag, "DX50");
    EXPECT_EQ(got.output.VideoFilters, "hflip,vflip");
    EXPECT_EQ(got.output.FrameSize, "720*576");
    EXPECT_EQ(got.output.FrameRate, "29.97");
    EXPECT_EQ(got.output.FrameAspectRatio, "16:9");
    EXPECT_EQ(got.output.VideoBitrate, -1000);
    EXPECT_TRUE(got.output.DisableVideo);
    EXPECT_EQ(got.output.AudioCodec, "libmp3lame");
    EXPECT_EQ(got.output.AudioChannels, 2);
    EXPECT_EQ(got.output.AudioSampleRate, 44100);
    EXPECT_EQ(got.output.AudioBitrate, 128000);
    EXPECT_EQ(got.output.AudioVolume, 300);
    EXPECT_EQ(got.output.AudioLanguage, "chi");
    EXPECT_EQ(got.output.TargetType, TOptionTargetType::ttSVCD);
    EXPECT_EQ(got.output.NormType, TOptionNormType::ntNTSC);
    EXPECT_EQ(got.output.NormDefault, TOptionNormType::ntNTSC);
    EXPECT_EQ(got.output.TimeStart, 5);
    EXPECT_EQ(got.output.TimeLength, 7'000'000'000LL);
    EXPECT_EQ(got.settings.progressIntervalMs, 250);
    EXPECT_EQ(got.settings.logLevel, 7);
    EXPECT_FALSE(got.settings.threads.pipelined);
    EXPECT_EQ(got.settings.threads.codecThreads, 1);
    EXPECT_TRUE(got.preview);
    // target.path is never set on `sent`, yet it comes back as the output file name, so the reader
    // fills it from out.FileName.
    EXPECT_EQ(got.target.path, o.FileName);
    EXPECT_EQ(got.target.temporary, "/out/.qvx-aB3dE6gH.part");
    EXPECT_TRUE(got.target.replaces);
}

TEST(WorkerProtocol, TaskReaderRefusesWhatIsNotATaskLine)
{
    // Each line is wrong in one way: an unknown key, a non-number, a boolean in the wrong case,
    // enum or level values the reader does not accept, a negative thread count, an empty value, no
    // '=' at all, and a key that only starts like a known one.
    const char* bad[] = {"in.NoSuchField=1",
                         "out.VideoBitrate=fast",
                         "out.DisableVideo=True",
                         "out.TargetType=9",
                         "out.TargetType=4",
                         "out.NormType=3",
                         "out.NormDefault=-1",
                         "replaces=yes",
                         "progressInterval=",
                         "logLevel=8",
                         "codecThreads=-1",
                         "pipelined=2",
                         "hello",
                         "in.FileNameX=a"};
    for (const char* line : bad) {
        // A fresh reader for each line, so one refusal cannot affect how the next line is judged.
        protocol::TaskBlockReader reader;
        engine::Result<void> taken = reader.take(line);
        EXPECT_FALSE(taken.ok()) << line;
        // A refusal must also say why, not just fail.
        EXPECT_FALSE(taken.error().empty()) << line;
    }
}

TEST(WorkerProtocol, WorkerMessagesRoundTrip)
{
    // The values follow TranscodeProgress's field order: frame number, fps, quality, bit rate,
    // current size, current duration, total duration, as the checks below read them.
    engine::TranscodeProgress p{1234, 87.5, 3.5f, 815.25f, 5'000'000, 30'000'000, 120'000'000};
    // progressLine ends with a newline; it is cut off because parseWorkerMessage takes lines as
    // LineBuffer yields them, without one.
    auto progress = protocol::parseWorkerMessage(protocol::progressLine(p).substr(0, protocol::progressLine(p).size() - 1));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->kind, protocol::WorkerMessage::Kind::Progress);
    EXPECT_EQ(progress->progress.frameNumber, 1234);
    EXPECT_DOUBLE_EQ(progress->progress.fps, 87.5);
    EXPECT_FLOAT_EQ(progress->progress.quality, 3.5f);
    EXPECT_FLOAT_EQ(progress->progress.bitRate, 815.25f);
    EXPECT_EQ(progress->progress.currentSize, 5'000'000);
    EXPECT_EQ(progress->progress.currentDuration, 30'000'000);
    EXPECT_EQ(progress->progress.totalDuration, 120'000'000);

    std::string logText = protocol::logLine(4021, 4, "two\nlines \\n literal");
    // The text's own newline must be escaped so that the only newline is the last byte, and the
    // literal backslash-n must come back as typed, so the backslash itself is escaped too.
    ASSERT_EQ(logText.find('\n'), logText.size() - 1);
    auto log = protocol::parseWorkerMessage(logText.substr(0, logText.size() - 1));
    ASSERT_TRUE(log);
    EXPECT_EQ(log->kind, protocol::WorkerMessage::Kind::Log);
    EXPECT_EQ(log->threadId, 4021u);
    EXPECT_EQ(log->level, 4);
    EXPECT_EQ(log->text, "two\nlines \\n literal");

    // Three end states: finished with its output path, neither finished nor failed, and failed
    // with a message.
    struct EndCase {
        engine::TranscodeResult result;
    } ends[] = {{{true, false, "", "/out/clip_1.avi"}},
                {{false, false, "", ""}},
                {{false, true, "Cannot open 'a.avi': Permission denied", ""}}};
    for (const EndCase& c : ends) {
        std::string text = protocol::endLine(c.result);
        auto end = protocol::parseWorkerMessage(text.substr(0, text.size() - 1));
        ASSERT_TRUE(end) << text;
        EXPECT_EQ(end->kind, protocol::WorkerMessage::Kind::End);
        EXPECT_EQ(end->result.finished, c.result.finished) << text;
        EXPECT_EQ(end->result.failed, c.result.failed) << text;
        EXPECT_EQ(end->result.error, c.result.error) << text;
        EXPECT_EQ(end->result.outputPath, c.result.outputPath) << text;
    }
}

// An incomplete task's output, its reason and its facts (the time reached
// and the length stated) cross together, whatever bytes the names hold.
TEST(WorkerProtocol, AnIncompleteEndCarriesTheOutputTheReasonAndBothTimes)
{
    engine::TranscodeResult incomplete;
    incomplete.incomplete = true;
    // A tab in the path matters because an end line's facts are separated by tabs, as the
    // hand-written lines further down show.
    incomplete.outputPath = "/out/a\tb c.avi";
    incomplete.error = "The source '/v/a\tb.mkv' ends at 00:00:06.02 of 00:00:12.02: the file is truncated or damaged";
    incomplete.failure = {
        .kind = engine::FailureKind::SourceTruncated, .file = "/v/a\tb.mkv", .atUs = 6'020'000, .ofUs = 12'020'000};
    const std::string line = protocol::endLine(incomplete);
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    auto end = protocol::parseWorkerMessage(line.substr(0, line.size() - 1));
    ASSERT_TRUE(end) << line;
    EXPECT_TRUE(end->result.incomplete);
    // Incomplete is its own state: an incomplete end reads back as neither finished nor failed.
    EXPECT_FALSE(end->result.finished || end->result.failed);
    EXPECT_EQ(end->result.outputPath, incomplete.outputPath);
    EXPECT_EQ(end->result.error, incomplete.error);
    EXPECT_EQ(end->result.failure.kind, engine::FailureKind::SourceTruncated);
    EXPECT_EQ(end->result.failure.file, incomplete.failure.file);
    EXPECT_EQ(end->result.failure.atUs, 6'020'000);
    EXPECT_EQ(end->result.failure.ofUs, 12'020'000);
}

// A failure's kind and facts cross with its message, whatever bytes the
// file name holds; a kind this build does not know, or a line without facts
// (an older worker's), reads as Other and keeps what it can.
TEST(WorkerProtocol, FailureFactsCrossWithTheMessage)
{
    using engine::FailureKind;
    engine::TranscodeResult failed{false, true, "The source 'a\tb.mkv' ends at 00:00:06.02 of 00:00:12.02", ""};
    // Every text fact holds a separator: the file a tab, newline, '=' and backslash, the detail
    // something that looks like a kind field, and the reason a newline.
    failed.failure = {.kind = FailureKind::SourceTruncated,
                      .file = "/v/a\tb\nc=d\\.mkv",
                      .atUs = 6'020'000,
                      .ofUs = 12'020'000,
                      .systemError = 28,
                      .detail = "h264\tkind=other",
                      .reason = "Invalid data\nfound"};
    const std::string line = protocol::endLine(failed);
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    auto end = protocol::parseWorkerMessage(line.substr(0, line.size() - 1));
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->result.failed);
    EXPECT_EQ(end->result.error, failed.error);
    const engine::TaskFailure& facts = end->result.failure;
    EXPECT_EQ(facts.kind, FailureKind::SourceTruncated);
    EXPECT_EQ(facts.file, failed.failure.file);
    EXPECT_EQ(facts.atUs, 6'020'000);
    EXPECT_EQ(facts.ofUs, 12'020'000);
    EXPECT_EQ(facts.systemError, 28);
    EXPECT_EQ(facts.detail, failed.failure.detail);
    EXPECT_EQ(facts.reason, failed.failure.reason);

    // Every kind keeps its name across.
    for (size_t i = 0; i < engine::failureKindNames.size(); ++i) {
        // Kinds are made from the indexes of failureKindNames, 0 to its size minus one, so each
        // name in the table must map back to the same kind.
        failed.failure = {static_cast<FailureKind>(i), "/v/x.avi"};
        const std::string text = protocol::endLine(failed);
        auto back = protocol::parseWorkerMessage(text.substr(0, text.size() - 1));
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->result.failure.kind, failed.failure.kind) << text;
    }

    // Hand-written end lines: one with no facts, one with an unknown kind and an unknown field,
    // and one with malformed facts and a field without '='. Each keeps its failed state and file,
    // while the kind falls back to Other, atUs to -1 and systemError to 0.
    struct Foreign {
        const char* line;
        const char* file;
    } foreign[] = {
        {"end failed Cannot open 'a.avi': Permission denied", ""},
        {"end failed Boom\tkind=melted-down\tfile=/v/a.avi\tfuture=1", "/v/a.avi"},
        {"end failed Boom\tkind=source-missing=x\tat=soon\terrno=-3\tnonsense\tfile=/v/b.avi", "/v/b.avi"},
    };
    for (const Foreign& c : foreign) {
        auto message = protocol::parseWorkerMessage(c.line);
        ASSERT_TRUE(message) << c.line;
        EXPECT_TRUE(message->result.failed);
        EXPECT_EQ(message->result.failure.kind, FailureKind::Other) << c.line;
        EXPECT_EQ(message->result.failure.file, c.file) << c.line;
        EXPECT_EQ(message->result.failure.atUs, -1) << c.line;
        EXPECT_EQ(message->result.failure.systemError, 0) << c.line;
    }
    // The message is only the text before the first tab; the facts after it are not part of the
    // error.
    EXPECT_EQ(protocol::parseWorkerMessage("end failed Boom\tkind=melted-down")->result.error, "Boom");
}

TEST(WorkerProtocol, MalformedWorkerLinesAreNotMessages)
{
    // None of these is a message: an empty line, progress with too few or non-numeric values, a
    // log level of 9, a non-numeric thread id, an unknown end state, an end with no state, and
    // stray output such as a crash notice.
    const char* bad[] = {"",
                         "progress",
                         "progress 1 2 3",
                         "progress a 1 1 1 1 1 1",
                         "log 1 9 too high",
                         "log x 4 m",
                         "end maybe text",
                         "end",
                         "Segmentation fault"};
    for (const char* line : bad)
        EXPECT_FALSE(protocol::parseWorkerMessage(line)) << line;
}

TEST(WorkerProtocol, LineBufferJoinsPiecesAndKeepsTheUnfinishedLine)
{
    // The line arrives in pieces split mid-word; nothing comes out until a newline has been seen.
    protocol::LineBuffer buffer;
    buffer.append("pro", 3);
    EXPECT_FALSE(buffer.nextLine());
    buffer.append("gress\nlog 1", 11);
    EXPECT_EQ(buffer.nextLine(), "progress");
    EXPECT_FALSE(buffer.nextLine());
    // The unfinished tail stays in the buffer, waiting for the rest of its line.
    EXPECT_EQ(buffer.rest(), "log 1");
}

TEST(WorkerProtocol, CommandsRoundTrip)
{
    // Each command's line also ends in a newline, which is cut off before parsing.
    for (auto command : {protocol::Command::PreviewOn, protocol::Command::PreviewOff, protocol::Command::Stop}) {
        std::string line = protocol::commandLine(command);
        EXPECT_EQ(protocol::parseCommand(line.substr(0, line.size() - 1)), command) << line;
    }
    // An unknown command word gives no command instead of an error.
    EXPECT_FALSE(protocol::parseCommand("pause"));
}

}  // namespace
