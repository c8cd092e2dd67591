/*
 * Encodes one RGB picture as a still GIF held in memory. toPalette reduces the picture to a
 * palette chosen for it, through a graph running from a buffer source through split, palettegen
 * and paletteuse to a buffer sink. encodeGif then sends that PAL8 frame through FFmpeg's GIF
 * encoder and writes the packets with the GIF muxer into a dynamic memory buffer, whose bytes
 * become the result. Each failure comes back as text naming the stage and FFmpeg's error, and the
 * deleters free FFmpeg objects on every early return.
 */
#include "engine/GifWriter.h"

#include "engine/media/FfmpegPtr.h"

#include <cstring>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace engine {

namespace {

// avfilter_inout_free takes the pointer's address and frees the whole linked list.
struct InOutFreer {
    void operator()(AVFilterInOut* inOut) const { avfilter_inout_free(&inOut); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutFreer>;

// On an early return the muxer's memory buffer is still open, so it is closed and its bytes freed
// here. encodeGif clears pb after taking the bytes, so this only runs for abandoned output.
struct OutputFreer {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb) {
            uint8_t* buffer = nullptr;
            avio_close_dyn_buf(context->pb, &buffer);
            av_free(buffer);
        }
        avformat_free_context(context);
    }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFreer>;

struct DictionaryFreer {
    void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

GifResult failure(const std::string& step, int code)
{
    return {{}, "GIF encoding failed (" + step + "): " + avErrorText(code)};
}

// The picture reduced to 256 colours chosen for it, as a PAL8 frame.
FramePtr toPalette(const VideoImage& image, int& code, std::string& step)
{
    FilterGraphPtr graph(avfilter_graph_alloc());
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    // The buffer source must be told the picture's size, its pixel format as a number, a time base
    // and a pixel aspect; 1/25 matches the encoder's time base.
    std::string args = "video_size=" + std::to_string(image.width) + "x" + std::to_string(image.height) +
                       ":pix_fmt=" + std::to_string(int(AV_PIX_FMT_RGB24)) + ":time_base=1/25:pixel_aspect=1/1";
    step = "filter graph";
    // Each step runs only while code is non-negative, and step names the stage a failure is
    // reported under.
    code = graph ? 0 : AVERROR(ENOMEM);
    if (code >= 0)
        code = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr,
                                            graph.get());
    if (code >= 0)
        code = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph.get());
    if (code < 0)
        return nullptr;

    InOutPtr outputs(avfilter_inout_alloc());
    InOutPtr inputs(avfilter_inout_alloc());
    if (!outputs || !inputs) {
        code = AVERROR(ENOMEM);
        return nullptr;
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    // avfilter_graph_parse_ptr may consume or replace the lists, so they are released for the call
    // and whatever it hands back is owned again for freeing.
    AVFilterInOut* rawInputs = inputs.release();
    AVFilterInOut* rawOutputs = outputs.release();
    // split makes two copies. palettegen with stats_mode=single builds a palette from this one
    // picture, and paletteuse maps the other copy onto it, giving PAL8.
    code = avfilter_graph_parse_ptr(graph.get(), "split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse",
                                    &rawInputs, &rawOutputs, nullptr);
    inputs.reset(rawInputs);
    outputs.reset(rawOutputs);
    if (code >= 0)
        code = avfilter_graph_config(graph.get(), nullptr);
    if (code < 0)
        return nullptr;

    step = "palette";
    FramePtr frame = allocFrame();
    frame->width = image.width;
    frame->height = image.height;
    frame->format = AV_PIX_FMT_RGB24;
    frame->pts = 0;
    code = av_frame_get_buffer(frame.get(), 0);
    if (code < 0)
        return nullptr;
    // av_frame_get_buffer may pad each row, so the packed rows are copied one by one into rows
    // spaced by frame->linesize.
    for (int row = 0; row < image.height; ++row)
        std::memcpy(frame->data[0] + row * frame->linesize[0], image.rgb.data() + size_t(row) * image.bytesPerLine(),
                    size_t(image.bytesPerLine()));
    code = av_buffersrc_add_frame(source, frame.get());
    // A null frame ends the input, so the graph flushes and the sink can return the reduced frame
    // without waiting for more.
    if (code >= 0)
        code = av_buffersrc_add_frame(source, nullptr);
    if (code < 0)
        return nullptr;
    FramePtr reduced = allocFrame();
    code = av_buffersink_get_frame(sink, reduced.get());
    if (code < 0)
        return nullptr;
    return reduced;
}

}  // namespace

GifResult encodeGif(const VideoImage& image)
{
    // The copy in toPalette reads bytesPerLine * height bytes, so a shorter buffer is refused
    // here.
    if (image.empty() || image.rgb.size() < size_t(image.bytesPerLine()) * image.height)
        return {{}, "GIF encoding failed: no picture"};
    int code = 0;
    std::string step;
    FramePtr reduced = toPalette(image, code, step);
    if (!reduced)
        return failure(step, code);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    if (!codec)
        return {{}, "GIF encoding failed: FFmpeg has no GIF encoder"};
    CodecContextPtr encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return failure("encoder", AVERROR(ENOMEM));
    encoder->width = image.width;
    encoder->height = image.height;
    // PAL8 matches what the palette graph produces.
    encoder->pix_fmt = AV_PIX_FMT_PAL8;
    encoder->time_base = {1, 25};
    if ((code = avcodec_open2(encoder.get(), codec, nullptr)) < 0)
        return failure("encoder", code);

    AVFormatContext* rawOutput = nullptr;
    if ((code = avformat_alloc_output_context2(&rawOutput, nullptr, "gif", nullptr)) < 0)
        return failure("muxer", code);
    OutputPtr output(rawOutput);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return failure("muxer", AVERROR(ENOMEM));
    stream->time_base = encoder->time_base;
    // The muxer writes into a growing memory buffer instead of a file.
    if ((code = avcodec_parameters_from_context(stream->codecpar, encoder.get())) < 0 ||
        (code = avio_open_dyn_buf(&output->pb)) < 0)
        return failure("muxer", code);
    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "loop", "-1", 0);  // a still picture: no animation loop
    code = avformat_write_header(output.get(), &rawOptions);
    // After the header call, the dictionary holds the options the muxer did not use; wrapping it
    // here frees it on every path.
    std::unique_ptr<AVDictionary, DictionaryFreer> options(rawOptions);
    if (code < 0)
        return failure("header", code);

    reduced->pts = 0;
    code = avcodec_send_frame(encoder.get(), reduced.get());
    // Sending null drains the encoder, so on success the loop below ends with AVERROR_EOF; any
    // other code is an error.
    if (code >= 0)
        code = avcodec_send_frame(encoder.get(), nullptr);
    if (code < 0)
        return failure("encoding", code);
    PacketPtr packet = allocPacket();
    while ((code = avcodec_receive_packet(encoder.get(), packet.get())) >= 0) {
        // Writing the header may change the stream's time base, so timestamps are converted from
        // the encoder's.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if ((code = av_write_frame(output.get(), packet.get())) < 0)
            return failure("writing", code);
        av_packet_unref(packet.get());
    }
    if (code != AVERROR_EOF)
        return failure("encoding", code);
    if ((code = av_write_trailer(output.get())) < 0)
        return failure("trailer", code);

    uint8_t* buffer = nullptr;
    int size = avio_close_dyn_buf(output->pb, &buffer);
    // Cleared so OutputFreer does not close the buffer a second time.
    output->pb = nullptr;
    GifResult result;
    // A negative size yields no bytes.
    result.bytes.assign(buffer, buffer + std::max(size, 0));
    av_free(buffer);
    return result;
}

}  // namespace engine
