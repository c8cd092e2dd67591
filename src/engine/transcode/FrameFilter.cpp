/*
 * Builds one libavfilter graph per stream, from a text chain and a buffer source described by the
 * input's numbers. video() writes the source's size, pixel format, time base and aspect, plus the
 * frame rate when known. It then chains user filters, scale, format, fps and setdar. audio()
 * writes the rate, format and layout, then chains an optional volume and an aformat. The private
 * constructor creates the source and the sink, links them through the parsed chain and configures
 * the graph. Callers then push frames, call close once at the end, and call pull until it returns
 * false.
 */
#include "engine/transcode/FrameFilter.h"

#include "engine/transcode/TranscodeError.h"

#include <sstream>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/pixdesc.h>
}

namespace engine::transcoding {

namespace {

// Written as a fraction, for example "30000/1001".
std::string ratio(AVRational value)
{
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

// When the layout cannot be described, only the channel count is written, for example "6c".
std::string layoutText(const AVChannelLayout& layout)
{
    char text[128] = {};
    if (av_channel_layout_describe(&layout, text, sizeof text) < 0)
        return std::to_string(layout.nb_channels) + "c";
    return text;
}

// A scale expression: `size` rounded down to `alignment`, never below it.
std::string alignedDown(const char* size, int alignment)
{
    if (alignment <= 1)
        return size;
    const std::string a = std::to_string(alignment);
    // With alignment 16, "iw" becomes "max(16,trunc(iw/16)*16)". A width of 1918 then gives 1904,
    // and a width of 10 gives 16.
    return "max(" + a + ",trunc(" + size + "/" + a + ")*" + a + ")";
}

// Turns a negative libav return into a TranscodeError that names the step that failed.
void check(int err, const std::string& what)
{
    if (err < 0)
        throw TranscodeError("Cannot set up the " + what + ": " + avErrorText(err));
}

}  // namespace

FrameFilter FrameFilter::video(const VideoInput& in, const VideoOutput& out, int threads)
{
    std::ostringstream args;
    // A zero or negative sample aspect is passed on as 0/1.
    AVRational sar = in.sampleAspect.num > 0 ? in.sampleAspect : av_make_q(0, 1);
    args << "video_size=" << in.width << "x" << in.height << ":pix_fmt=" << int(in.format)
         << ":time_base=" << ratio(in.timeBase) << ":pixel_aspect=" << ratio(sar);
    // The frame rate is left out of the source arguments when the source's rate is not known.
    if (in.frameRate.num > 0)
        args << ":frame_rate=" << ratio(in.frameRate);

    std::ostringstream chain;
    // User filters see the source's frames before any scaling; the trailing comma joins them to
    // the scale filter.
    if (!out.userFilters.empty())
        chain << out.userFilters << ",";
    if (out.width > 0 && out.height > 0)
        chain << "scale=" << out.width << ":" << out.height;
    else
        chain << "scale=w='" << alignedDown("iw", out.widthAlignment) << "':h='" << alignedDown("ih", out.heightAlignment)
              << "'";
    chain << ":flags=bicubic";  // the ffmpeg command line's scaler
    chain << ",format=pix_fmts=" << av_get_pix_fmt_name(out.format);
    // Always present, so frames are dropped or repeated to reach exactly out.frameRate.
    chain << ",fps=fps=" << ratio(out.frameRate);
    if (out.displayAspect.num > 0)
        chain << ",setdar=dar=" << ratio(out.displayAspect) << ":max=255";
    return FrameFilter(args.str(), in.timeBase, "buffer", "buffersink", chain.str(), threads);
}

FrameFilter FrameFilter::audio(const AudioInput& in, const AudioOutput& out)
{
    std::ostringstream args;
    args << "time_base=" << ratio(in.timeBase) << ":sample_rate=" << in.sampleRate
         << ":sample_fmt=" << av_get_sample_fmt_name(in.format) << ":channel_layout=" << layoutText(in.layout);

    std::ostringstream chain;
    // An exact comparison: only a volume of exactly 1.0 leaves the filter out.
    if (out.volume != 1.0)
        chain << "volume=volume=" << out.volume << ",";
    // Each option gets a single value, which forces conversion to exactly the encoder's format,
    // rate and layout.
    chain << "aformat=sample_fmts=" << av_get_sample_fmt_name(out.format) << ":sample_rates=" << out.sampleRate
          << ":channel_layouts=" << layoutText(out.layout);
    // No sound filter works in slices: a thread pool would only wait.
    return FrameFilter(args.str(), in.timeBase, "abuffer", "abuffersink", chain.str(), 1);
}

FrameFilter::FrameFilter(const std::string& sourceArgs, AVRational inputTimeBase, const char* sourceName,
                         const char* sinkName, const std::string& chain, int threads)
    : graph_(avfilter_graph_alloc()), inputTimeBase_(inputTimeBase)
{
    if (!graph_)
        throw std::bad_alloc();
    graph_->nb_threads = threads;  // before the first filter, which starts the graph's threads
    // Used only to name the stage in error messages.
    const std::string what = std::string(sourceName) == "buffer" ? "video filters" : "audio filters";
    check(avfilter_graph_create_filter(&source_, avfilter_get_by_name(sourceName), "in", sourceArgs.c_str(), nullptr,
                                       graph_.get()),
          what + " (" + sourceArgs + ")");
    check(avfilter_graph_create_filter(&sink_, avfilter_get_by_name(sinkName), "out", nullptr, nullptr, graph_.get()), what);

    FilterInOutPtr outputs(avfilter_inout_alloc());
    FilterInOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs)
        throw std::bad_alloc();
    // Named from the chain's point of view: "in" is the source's free output and "out" is the
    // sink's free input.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    // Released before parsing because avfilter_graph_parse_ptr may replace these lists. Whatever
    // it leaves is freed next, whether or not the parse succeeded.
    AVFilterInOut* in = inputs.release();
    AVFilterInOut* out = outputs.release();
    int err = avfilter_graph_parse_ptr(graph_.get(), chain.c_str(), &in, &out, nullptr);
    avfilter_inout_free(&in);
    avfilter_inout_free(&out);
    check(err, what + " '" + chain + "'");
    // Configuring the graph is where the formats between filters are agreed, so a mismatch fails
    // here rather than at the parse.
    check(avfilter_graph_config(graph_.get(), nullptr), what + " '" + chain + "'");
}

void FrameFilter::setFrameSize(int samples)
{
    // A count of zero or less leaves the sink's frame size as it was.
    if (samples > 0)
        av_buffersink_set_frame_size(sink_, unsigned(samples));
}

void FrameFilter::push(AVFrame* frame)
{
    int err = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_PUSH);
    // AVERROR_EOF is not an error here, so a push after close does not throw.
    if (err < 0 && err != AVERROR_EOF)
        throw TranscodeError("Filtering failed: " + avErrorText(err));
}

void FrameFilter::close(int64_t endPts)
{
    // Not pushed through the graph at once: the frame-rate filter would
    // make every repeat up to the end in this one call. The frames are
    // made one by one as pull() asks for them.
    int err = endPts != AV_NOPTS_VALUE ? av_buffersrc_close(source_, endPts, 0)
                                       : av_buffersrc_add_frame_flags(source_, nullptr, 0);
    if (err < 0 && err != AVERROR_EOF)
        throw TranscodeError("Filtering failed: " + avErrorText(err));
}

bool FrameFilter::pull(AVFrame* frame)
{
    int err = av_buffersink_get_frame(sink_, frame);
    // Needing more input and reaching the end both return false; this call alone does not tell
    // them apart.
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
        return false;
    if (err < 0)
        throw TranscodeError("Filtering failed: " + avErrorText(err));
    return true;
}

AVRational FrameFilter::timeBase() const
{
    // Read from the sink, so it holds only once the graph is configured, which the constructor
    // does.
    return av_buffersink_get_time_base(sink_);
}

}  // namespace engine::transcoding
