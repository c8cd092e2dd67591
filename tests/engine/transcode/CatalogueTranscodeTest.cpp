// Every profile of the catalogue, with its default preset choices, turns a
// short stereo clip into the file the profile asks for, in a process
// confined as a worker confines its task. The expectations come from the
// profile's own fields; ffprobe judges the result.

#include "RecordingObserver.h"
#include "engine/sandbox/Sandbox.h"
#include "engine/transcode/Transcoder.h"
#include "profiles/Profiles.h"
#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

using engine::TOptionTargetType;

// How ffprobe names the demuxer of each container extension the catalogue uses.
const std::map<std::string, std::string> probedFormatOfExtension = {
    {".avi", "avi"},
    {".mkv", "matroska,webm"},
    {".mp4", "mov,mp4,m4a,3gp,3g2,mj2"},
    {".mov", "mov,mp4,m4a,3gp,3g2,mj2"},
    {".3gp", "mov,mp4,m4a,3gp,3g2,mj2"},
    {".m4a", "mov,mp4,m4a,3gp,3g2,mj2"},
    {".asf", "asf"},
    {".wmv", "asf"},
    {".wma", "asf"},
    {".mpg", "mpeg"},
    {".vob", "mpeg"},
    {".rm", "rm"},
    {".ra", "rm"},
    {".mp3", "mp3"},
    {".mp2", "mp3"},
    {".wav", "wav"},
    {".aac", "aac"},
    {".ogg", "ogg"},
    {".ac3", "ac3"},
    {".aiff", "aiff"},
    {".flac", "flac"},
    {".amr", "amr"},
    {".flv", "flv"},
    {".swf", "swf"},
};

// The codec ffprobe reports for an encoder name of the catalogue; for an
// empty name, the default of the container.
std::string probedCodecOf(const std::string& encoder, const std::string& extension, AVMediaType type)
{
    // These two encoder names are mapped by hand before any library lookup, so their expected
    // codec does not depend on which encoders this build of libavcodec has.
    if (encoder == "libfaac")
        return "aac";
    if (encoder == "libopencore_amrnb")
        return "amr_nb";
    if (!encoder.empty()) {
        // An unknown encoder name gives text that never matches a probed codec, so the test fails
        // and shows the name.
        const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
        return codec ? avcodec_get_name(codec->id) : "unknown encoder " + encoder;
    }
    // av_guess_format matches on the file name here, so the extension is put behind a placeholder
    // stem, e.g. "x.mkv". av_guess_codec then gives the container's default codec for the stream
    // type.
    const AVOutputFormat* container = av_guess_format(nullptr, ("x" + extension).c_str(), nullptr);
    return container ? avcodec_get_name(av_guess_codec(container, nullptr, nullptr, nullptr, type)) : "?";
}

// The defaults are those of the source clip made below (320x240, 25 fps, 44100 Hz, stereo). They
// hold wherever a profile leaves a field empty.
struct Expected {
    std::string format;
    std::string videoCodec;  // empty: no video
    int width = 320;
    int height = 240;
    double frameRate = 25;
    std::string audioCodec;
    int sampleRate = 44100;
    int channels = 2;
};

Expected expectedOf(const profiles::ProfileFields& f, const std::string& outputExtension)
{
    Expected e;
    // A profile's own Video_FileExt decides the container over the extension taken from its
    // caption, matching the FileExt the test sets on the output.
    const std::string container = f.Video_FileExt.empty() ? outputExtension : f.Video_FileExt;
    auto target = profiles::targetTypeOf(f.Video_TargetType);
    // A disc target fixes every stream, whatever the other fields say. For example, ttSVCD gives
    // mpeg2video at 480x576 and mp2 at 44100 Hz.
    if (target != TOptionTargetType::ttIgnore) {
        // The standard PAL disc streams (the catalogue's disc profiles are PAL).
        e.format = "mpeg";
        e.frameRate = 25;
        e.videoCodec = target == TOptionTargetType::ttVCD ? "mpeg1video" : "mpeg2video";
        e.width = target == TOptionTargetType::ttVCD ? 352 : target == TOptionTargetType::ttSVCD ? 480 : 720;
        e.height = target == TOptionTargetType::ttVCD ? 288 : 576;
        e.audioCodec = target == TOptionTargetType::ttDVD ? "ac3" : "mp2";
        e.sampleRate = target == TOptionTargetType::ttDVD ? 48000 : 44100;
        return e;
    }
    // An extension missing from the table gives "?" plus the extension, which fails the format
    // check and names the extension.
    e.format = probedFormatOfExtension.count(container) ? probedFormatOfExtension.at(container) : "?" + container;
    if (!f.Video_DisableVideo)
        e.videoCodec = probedCodecOf(f.Video_VideoCodec, container, AVMEDIA_TYPE_VIDEO);
    e.audioCodec = probedCodecOf(f.Video_AudioCodec, container, AVMEDIA_TYPE_AUDIO);
    // A program stream cannot hold AAC; it gets the container's own codec.
    if (e.format == "mpeg" && e.audioCodec == "aac")
        e.audioCodec = "mp2";
    if (!f.Video_FrameSize.empty()) {
        size_t separator = f.Video_FrameSize.find('*');
        // Sizes are written as "W*H" and rounded down to even numbers: "321*241" gives 320x240.
        e.width = std::stoi(f.Video_FrameSize.substr(0, separator)) / 2 * 2;
        e.height = std::stoi(f.Video_FrameSize.substr(separator + 1)) / 2 * 2;
    }
    // Empty strings keep the source clip's rate, sample rate and channel count.
    if (!f.Video_FrameRate.empty())
        e.frameRate = std::stod(f.Video_FrameRate);
    if (!f.Video_AudioSampleRate.empty())
        e.sampleRate = std::stoi(f.Video_AudioSampleRate);
    if (!f.Video_AudioChannels.empty())
        e.channels = std::stoi(f.Video_AudioChannels);
    return e;
}

// The duration of a container that states none (SWF): its video frames
// counted by ffprobe, at the expected rate.
double durationByCountedFrames(const std::string& path, double frameRate)
{
    // -count_packets reads the whole stream. For example, 25 packets at 25 fps give 1.0 s. Empty
    // output parses as 0 and so fails the duration check.
    std::string output;
    testsupport::runCommand("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                            "stream=nb_read_packets -of csv=p=0 " +
                                testsupport::shellQuote(path),
                            &output);
    return std::atof(output.c_str()) / frameRate;
}

// Transcodes in a child process confined to reading the source and working
// in the output's folder; what went wrong, empty when the output is done.
std::string confinedTranscode(const engine::TInputOptions& input, const engine::TOutputOptions& output)
{
    // O_CLOEXEC keeps the pipe from passing into any program the child might run.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return "no pipe";
    // The child does the confined work and writes its report into the pipe. The parent reads the
    // report, then reaps the child.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string report;
        const std::string folder = std::filesystem::path(output.FileName).parent_path().string();
        // Reading is allowed on the source alone and writing in the output's folder alone. The
        // report pipe is handed over as well, so a refused system call is reported through it.
        auto confined = engine::sandbox::confineProcess({{input.FileName}, folder},
                                                        {pipe[1], "refused the system call {call}", 3});
        if (!confined) {
            report = confined.error();
        } else {
            // The observer's records are not used; only the result decides the report.
            testsupport::RecordingObserver observer;
            engine::TranscodeResult result = engine::transcode(input, output, observer);
            if (!result.finished)
                report = result.error.empty() ? "not finished" : result.error;
        }
        // The pipe is the child's only way back: an empty report means the output finished.
        ssize_t written = ::write(pipe[1], report.data(), report.size());
        // _Exit ends the forked copy without running exit handlers or destructors, including those
        // of the test framework it inherited. Status 2 marks a short write.
        std::_Exit(written == ssize_t(report.size()) ? 0 : 2);
    }
    ::close(pipe[1]);
    std::string report;
    char buffer[512];
    // Reads until end of file, which comes once the child has exited, because the parent closed
    // its own write end just before.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, size_t(n));
    ::close(pipe[0]);
    int status = 0;
    // A failed fork (child < 0) has left nothing to read and ends up here.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return "no child process";
    // A child that ended badly without writing anything, for example one killed for a refused
    // call, is reported by its raw wait status.
    if (report.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        report = "the child ended with status " + std::to_string(status);
    return report;
}

// One instance per catalogue profile id, each named by its row (see the instantiation below).
class CatalogueProfile : public testing::TestWithParam<profiles::ProfileId> {};

TEST_P(CatalogueProfile, ConvertsTheClipIntoWhatTheProfileAsks)
{
    const profiles::ProfileId id = GetParam();
    const int row = profiles::rowProfileNumberOf(id);
    const std::string extension = profiles::outputExtensionOf(profiles::captionOf(id));
    profiles::ProfileFields fields = profiles::defaultsFor(row);
    engine::TOutputOptions output = profiles::outputOptionsOf(fields);
    // A profile's own extension is applied to the output, as for a batch submission. expectedOf
    // relies on this when it picks the container.
    if (!fields.Video_FileExt.empty())
        output.FileExt = fields.Video_FileExt;  // as the submission of a batch applies it
    testsupport::TempDir dir;
    output.FileName = dir.file("clip" + extension);
    engine::TInputOptions input;
    // A 1 s, 320x240, 25 fps stereo 44100 Hz clip, matching Expected's defaults.
    input.FileName = testsupport::makeClip({"catalogue-320x240-25.mp4", 1.0, 320, 240, "25", 44100, 2, ""});

    const std::string error = confinedTranscode(input, output);
    ASSERT_TRUE(error.empty()) << "profile " << row << ": " << error;

    auto probed = testsupport::ffprobe(output.FileName);
    ASSERT_TRUE(probed);
    const Expected e = expectedOf(fields, extension);
    EXPECT_EQ(probed->formatName, e.format);
    // Counting frames is the fallback only when the container states no duration and video is
    // expected. Sound-only output keeps its probed duration even at 0.
    double duration = probed->duration > 0 || e.videoCodec.empty() ? probed->duration
                                                                   : durationByCountedFrames(output.FileName, e.frameRate);
    EXPECT_NEAR(duration, 1.0, 0.2);
    const auto* video = probed->firstOf("video");
    if (e.videoCodec.empty()) {
        EXPECT_EQ(video, nullptr);
    } else if (video) {
        EXPECT_EQ(video->codecName, e.videoCodec);
        EXPECT_EQ(video->width, e.width);
        EXPECT_EQ(video->height, e.height);
        // ffprobe gives the rate as a fraction such as "25/1", so it is turned into a number
        // before the comparison.
        EXPECT_NEAR(testsupport::rationalValue(video->frameRate), e.frameRate, 0.01) << video->frameRate;
    } else {
        ADD_FAILURE() << "no video stream";
    }
    const auto* audio = probed->firstOf("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codecName, e.audioCodec);
    EXPECT_EQ(audio->sampleRate, e.sampleRate);
    EXPECT_EQ(audio->channels, e.channels);
}

// Tests are named "Row<n>" after the profile's catalogue row, so a failure points straight at the
// profile.
INSTANTIATE_TEST_SUITE_P(AllProfiles, CatalogueProfile, testing::ValuesIn(profiles::allProfiles()),
                         [](const testing::TestParamInfo<profiles::ProfileId>& tested) {
                             return "Row" + std::to_string(profiles::rowProfileNumberOf(tested.param));
                         });

}  // namespace
