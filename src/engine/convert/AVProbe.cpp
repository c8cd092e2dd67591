/*
 * Opens a media file with libavformat and checks that it holds audio or video. LoadFile first
 * resets every field, checks the file on disk and opens it, forcing a named input format when one
 * is given, then reads the stream information. It counts the usable streams, keeps the duration,
 * start time and bit rate, and builds a multi-line description from the helpers above it. Each
 * failure stores its reason through fail and returns false.
 */
#include "engine/convert/AVProbe.h"

#include "engine/FfmpegPtr.h"
#include "engine/NumberText.h"
#include "engine/convert/SourceCheck.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace engine {

namespace {

// Truncates to whole hundredths and splits them into hours, minutes, seconds and hundredths, with
// hours not wrapped at 24: 3,723,450,000 microseconds is 372345 hundredths, written "01:02:03.45".
std::string clockText(int64_t microseconds)
{
    int64_t centis = microseconds / 10000;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64,
                  centis / 360000, centis / 6000 % 60, centis / 100 % 60, centis % 100);
    return text;
}

// "25", "29.97", "23.98": up to two decimals, no trailing zeros.
std::string rateText(AVRational rate)
{
    // av_q2d turns the rational into a double. 30000/1001 gives 29.97002..., written "29.97", and
    // 25/1 gives "25.00", trimmed to "25".
    return shortFixedText(av_q2d(rate), 2);
}

const char* mediaTypeText(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: return "Video";
    case AVMEDIA_TYPE_AUDIO: return "Audio";
    case AVMEDIA_TYPE_SUBTITLE: return "Subtitle";
    case AVMEDIA_TYPE_DATA: return "Data";
    case AVMEDIA_TYPE_ATTACHMENT: return "Attachment";
    default: return "Unknown";
    }
}

// Builds one line per stream from its index, its language tag if any, its media type, its codec
// name and its profile. Video and audio details follow, then the bit rate. Any detail the
// parameters leave unknown or non-positive is left out.
std::string streamText(const AVStream& stream)
{
    const AVCodecParameters& par = *stream.codecpar;
    std::ostringstream out;
    out << "Stream #" << stream.index;
    if (const AVDictionaryEntry* language = av_dict_get(stream.metadata, "language", nullptr, 0))
        out << " (" << language->value << ")";
    out << ": " << mediaTypeText(par.codec_type) << ": " << avcodec_get_name(par.codec_id);
    if (const char* profile = avcodec_profile_name(par.codec_id, par.profile))
        out << " (" << profile << ")";

    if (par.codec_type == AVMEDIA_TYPE_VIDEO) {
        if (const char* format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par.format)))
            out << ", " << format;
        if (par.width > 0 && par.height > 0)
            out << ", " << par.width << "x" << par.height;
        // The display aspect ratio is width times the sample aspect numerator over height times
        // its denominator, reduced with both terms kept within 2^20. For example, 720x576 with SAR
        // 16:15 gives 11520:8640, which reduces to 4:3.
        if (par.sample_aspect_ratio.num > 0 && par.sample_aspect_ratio.den > 0 && par.height > 0) {
            AVRational display;
            av_reduce(&display.num, &display.den, int64_t(par.width) * par.sample_aspect_ratio.num,
                      int64_t(par.height) * par.sample_aspect_ratio.den, 1 << 20);
            out << " [DAR " << display.num << ":" << display.den << "]";
        }
        // r_frame_rate is used only when avg_frame_rate has no positive numerator.
        AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            out << ", " << rateText(rate) << " fps";
    } else if (par.codec_type == AVMEDIA_TYPE_AUDIO) {
        if (par.sample_rate > 0)
            out << ", " << par.sample_rate << " Hz";
        if (par.ch_layout.nb_channels > 0) {
            // Zero-filled, so the text is empty rather than undefined if describing the layout
            // writes nothing.
            char layout[64] = {};
            av_channel_layout_describe(&par.ch_layout, layout, sizeof layout);
            out << ", " << par.ch_layout.nb_channels << " channels (" << layout << ")";
        }
        if (const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(par.format)))
            out << ", " << format;
    }
    // Integer division: 128000 b/s shows as 128 kb/s, and 127999 b/s as 127.
    if (par.bit_rate > 0)
        out << ", " << par.bit_rate / 1000 << " kb/s";
    return out.str();
}

}  // namespace

// Only records the reason in lastError_. Each caller returns false itself.
void AVProbe::fail(const std::string& reason)
{
    lastError_ = reason;
}

// fileName_ is kept even when loading fails. The other fields are cleared, so a failed load leaves
// no figures from an earlier file.
bool AVProbe::LoadFile(const std::string& fileName, const std::string& formatName)
{
    fileName_ = fileName;
    info_ = {};
    fileSize_ = 0;
    infoText_.clear();
    lastError_.clear();

    // sourceFileProblem also fills fileSize_. A non-empty text is used as the error as it stands.
    if (std::string problem = sourceFileProblem(fileName, &fileSize_); !problem.empty()) {
        fail(problem);
        return false;
    }

    // With no name given, libavformat probes the file itself. A name it does not know fails before
    // the file is opened.
    const AVInputFormat* forced = nullptr;
    if (!formatName.empty()) {
        forced = av_find_input_format(formatName.c_str());
        if (!forced) {
            fail("Cannot open '" + fileName + "': unknown input format '" + formatName + "'");
            return false;
        }
    }

    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, fileName.c_str(), forced, nullptr);
    if (result < 0) {
        fail("Cannot open '" + fileName + "': " + avErrorText(result));
        return false;
    }
    // From here the opened context is held by InputContextPtr before any further call that can
    // fail.
    InputContextPtr context(raw);
    result = avformat_find_stream_info(context.get(), nullptr);
    if (result < 0) {
        fail("Cannot read the stream information of '" + fileName + "': " + avErrorText(result));
        return false;
    }

    // Streams whose codec is unknown are skipped. A video stream flagged as an attached picture,
    // such as cover art, counts as neither video nor audio.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters& par = *context->streams[i]->codecpar;
        if (par.codec_id == AV_CODEC_ID_NONE)
            continue;
        if (par.codec_type == AVMEDIA_TYPE_VIDEO && !(context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            ++info_.VideoStreams;
        else if (par.codec_type == AVMEDIA_TYPE_AUDIO)
            ++info_.AudioStreams;
    }
    // A file that opens but holds only subtitle, data or unknown streams is refused here.
    if (info_.VideoStreams == 0 && info_.AudioStreams == 0) {
        fail("Cannot convert '" + fileName + "': it holds no audio or video stream");
        return false;
    }

    // An unknown or non-positive duration or bit rate becomes 0, shown below as N/A. An unknown
    // start time becomes 0 and is shown as 0.000000.
    info_.Duration = context->duration != AV_NOPTS_VALUE && context->duration > 0 ? context->duration : 0;
    info_.StartTime = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    info_.BitRate = context->bit_rate > 0 ? context->bit_rate : 0;

    std::ostringstream text;
    text << "File: " << fileName << "\n";
    text << "Container: " << (context->iformat->long_name ? context->iformat->long_name : context->iformat->name)
         << " (" << context->iformat->name << ")\n";
    text << "Duration: " << (info_.Duration > 0 ? clockText(info_.Duration) : std::string("N/A"));
    // The start time is in microseconds (AV_TIME_BASE units) and is written in seconds with six
    // decimals: 1,500,000 becomes "1.500000".
    text << ", start: " << fixedText(info_.StartTime / 1e6, 6);
    text << ", bit rate: " << (info_.BitRate > 0 ? std::to_string(info_.BitRate / 1000) + " kb/s" : std::string("N/A"))
         << "\n";
    text << "Size: " << fileSize_ << " bytes\n";
    // Every stream is listed here, including the ones not counted above.
    for (unsigned i = 0; i < context->nb_streams; ++i)
        text << streamText(*context->streams[i]) << "\n";
    infoText_ = text.str();
    return true;
}

}  // namespace engine
