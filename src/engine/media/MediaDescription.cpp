/*
 * Builds the text describeMedia returns, in the order the FFmpeg tools use: a file line, then the
 * container's names, duration, start and bit rate from the format context. The size read from disk
 * follows, then one line per stream from streamText. Unknown values print as N/A, as zero for the
 * start, or are left out.
 */
#include "engine/media/MediaDescription.h"

#include "engine/base/NumberText.h"
#include "engine/media/FfmpegPtr.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/pixdesc.h>
}

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace engine {

namespace {

// Truncates to hundredths: 3,723,450,000 µs is 372345 centiseconds and prints as 01:02:03.45.
// Hours are not wrapped.
std::string clockText(int64_t microseconds)
{
    int64_t centis = microseconds / 10000;
    char text[64];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64 ".%02" PRId64, centis / 360000,
                  centis / 6000 % 60, centis / 100 % 60, centis % 100);
    return text;
}

// "25", "29.97", "23.98": up to two decimals, no trailing zeros.
std::string rateText(AVRational rate)
{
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

std::string streamText(const AVStream& stream)
{
    const AVCodecParameters& par = *stream.codecpar;
    std::ostringstream out;
    out << "Stream #" << stream.index;
    // The language is shown only when the stream's metadata has that tag.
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
        // The display aspect is the picture size scaled by the sample aspect and reduced with
        // terms up to 2^20: 720x576 at 16:15 gives 11520:8640, shown as 4:3.
        if (par.sample_aspect_ratio.num > 0 && par.sample_aspect_ratio.den > 0 && par.height > 0) {
            AVRational display;
            av_reduce(&display.num, &display.den, int64_t(par.width) * par.sample_aspect_ratio.num,
                      int64_t(par.height) * par.sample_aspect_ratio.den, 1 << 20);
            out << " [DAR " << display.num << ":" << display.den << "]";
        }
        // The average frame rate is preferred; r_frame_rate stands in when the average's numerator
        // is not positive.
        AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            out << ", " << rateText(rate) << " fps";
    } else if (par.codec_type == AVMEDIA_TYPE_AUDIO) {
        if (par.sample_rate > 0)
            out << ", " << par.sample_rate << " Hz";
        if (par.ch_layout.nb_channels > 0) {
            // Zeroed first so the layout text is empty if describing writes nothing.
            char layout[64] = {};
            av_channel_layout_describe(&par.ch_layout, layout, sizeof layout);
            out << ", " << par.ch_layout.nb_channels << " channels (" << layout << ")";
        }
        if (const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(par.format)))
            out << ", " << format;
    }
    if (par.bit_rate > 0)
        out << ", " << par.bit_rate / 1000 << " kb/s";
    return out.str();
}

}  // namespace

std::string describeMedia(const AVFormatContext& format, const std::string& path)
{
    // The same normalisation AVProbe::LoadFile applies, so both report the same values.
    const int64_t duration = format.duration != AV_NOPTS_VALUE && format.duration > 0 ? format.duration : 0;
    const int64_t start = format.start_time != AV_NOPTS_VALUE ? format.start_time : 0;
    const int64_t bitRate = format.bit_rate > 0 ? format.bit_rate : 0;
    std::ostringstream text;
    text << "File: " << path << "\n";
    // long_name may be null; the short name then shows in both places.
    text << "Container: " << (format.iformat->long_name ? format.iformat->long_name : format.iformat->name) << " ("
         << format.iformat->name << ")\n";
    text << "Duration: " << (duration > 0 ? clockText(duration) : std::string("N/A"));
    // Times are in AV_TIME_BASE units (microseconds), printed here as seconds.
    text << ", start: " << fixedText(start / 1e6, 6);
    text << ", bit rate: " << (bitRate > 0 ? std::to_string(bitRate / 1000) + " kb/s" : std::string("N/A")) << "\n";
    std::error_code error;
    // The error_code form of file_size does not throw, so an unreadable path only drops the Size
    // line.
    if (const auto size = std::filesystem::file_size(path, error); !error)
        text << "Size: " << size << " bytes\n";
    for (unsigned i = 0; i < format.nb_streams; ++i)
        text << streamText(*format.streams[i]) << "\n";
    return text.str();
}

}  // namespace engine
