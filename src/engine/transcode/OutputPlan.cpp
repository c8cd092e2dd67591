/*
 * Builds an OutputPlan from an output-options record and the opened source: the container, its
 * muxer options, and for video and audio each the encoder settings and the format the filters must
 * deliver. A disc target type takes the container, encoders and rates from a DiscStandard chosen
 * as PAL or NTSC; otherwise the record's texts are parsed and its encoders chosen. Each wanted
 * value is then fitted to what the encoder accepts, with an info line when it changes, and the
 * encoder settings copy the fitted values. Unreadable option text and a plan with no stream both
 * end in a TranscodeError.
 */
#include "engine/transcode/OutputPlan.h"

#include "engine/transcode/CodecLimits.h"
#include "engine/transcode/DiscTarget.h"
#include "engine/transcode/OptionTexts.h"
#include "engine/transcode/TranscodeError.h"

#include <stdexcept>

namespace engine::transcoding {

namespace {

bool globalHeaders(const AVOutputFormat* container)
{
    return container->flags & AVFMT_GLOBALHEADER;
}

// A tag the container's tag tables do not give to this codec would make
// the muxer refuse the file; it is dropped instead.
uint32_t acceptedTag(uint32_t tag, const std::string& text, AVCodecID id, const AVOutputFormat* container, TaskLog& log)
{
    // A zero tag, or a container with no tag tables, passes unchecked; otherwise the tag must map
    // back to this codec's id in those tables.
    if (!tag || !container->codec_tag)
        return tag;
    if (av_codec_get_id(container->codec_tag, tag) == id)
        return tag;
    log.warning("The container " + std::string(container->name) + " does not take the tag " + text + " for " +
                avcodec_get_name(id) + "; the tag is dropped");
    return 0;
}

// A container without a default codec of a kind (WAV and video) gets no
// stream of that kind unless an encoder is named, as with the ffmpeg
// command line.
bool holdsKind(const AVOutputFormat* container, AVMediaType type, const std::string& requested, TaskLog& log)
{
    // A named encoder, or a default codec of the kind, means the container can take the stream.
    if (!requested.empty() || av_guess_codec(container, nullptr, nullptr, nullptr, type) != AV_CODEC_ID_NONE)
        return true;
    log.info(std::string("The container ") + container->name + " holds no " +
             (type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") + "; the output has none");
    return false;
}

AVChannelLayout sourceLayout(const AVCodecContext* decoder)
{
    AVChannelLayout layout{};
    // An unordered or empty source layout is replaced by the default for its channel count, at
    // least one: an unordered two-channel source gets the default stereo layout. The caller owns
    // the result and must uninit it.
    if (decoder->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && decoder->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&layout, &decoder->ch_layout);
    else
        av_channel_layout_default(&layout, std::max(1, decoder->ch_layout.nb_channels));
    return layout;
}

VideoPlan planVideo(const TOutputOptions& options, const std::optional<DiscStandard>& disc, Decoder& source,
                    const AVOutputFormat* container, TaskLog& log)
{
    const std::string& path = options.FileName;
    VideoPlan plan;
    VideoEncoderSettings& encoder = plan.encoder;
    VideoOutput& filter = plan.filter;
    AVPixelFormat sourceFormat = source.context()->pix_fmt;

    FrameSize size;
    AVRational rate;
    // A disc target fixes the encoder, size, rate, bit rate and rate-control options, and ignores
    // the record's video codec, size, rate, tag, preset and filters.
    if (disc) {
        encoder.encoder = chooseEncoder(disc->videoEncoder, AVMEDIA_TYPE_VIDEO, container, path, log);
        size = {disc->width, disc->height};
        rate = disc->frameRate;
        encoder.bitRate = disc->videoBitRate;
        encoder.options = {{"g", std::to_string(disc->gopSize)},
                           {"maxrate", std::to_string(disc->maxRate)},
                           {"minrate", std::to_string(disc->minRate)},
                           {"bufsize", std::to_string(disc->bufferSize)}};
        if (disc->scanOffset)
            encoder.options["scan_offset"] = "1";
        // The disc's pixel format, when it names one, replaces the source's as the starting point
        // for fitPixelFormat.
        if (disc->pixelFormat != AV_PIX_FMT_NONE)
            sourceFormat = disc->pixelFormat;
    } else {
        encoder.encoder = chooseEncoder(options.VideoCodec, AVMEDIA_TYPE_VIDEO, container, path, log);
        size = parseFrameSize(options.FrameSize);
        rate = parseFrameRate(options.FrameRate);
        encoder.bitRate = options.VideoBitrate > 0 ? options.VideoBitrate : 0;
        encoder.preset = options.VideoPreset;
        uint32_t tag = parseCodecTag(options.VideoTag);
        encoder.codecTag = acceptedTag(tag, options.VideoTag, encoder.encoder.id, container, log);
        filter.userFilters = options.VideoFilters;
    }
    // The rate falls back from the disc or record to the source's, then to 25 frames per second.
    if (rate.num <= 0)
        rate = source.frameRate();
    if (rate.num <= 0)
        rate = av_make_q(25, 1);
    AVRational fitted = fitFrameRate(encoder.encoder, rate);
    if (av_cmp_q(fitted, rate) != 0)
        log.info("The encoder " + encoder.encoder.name + " takes " + std::to_string(fitted.num) + "/" +
                 std::to_string(fitted.den) + " frames per second, nearest to the rate asked for");

    filter.format = fitPixelFormat(encoder.encoder, sourceFormat);
    const SizeAlignment alignment = sizeAlignment(encoder.encoder, filter.format);
    filter.widthAlignment = alignment.width;
    filter.heightAlignment = alignment.height;
    // The size checked is the one asked for, or else the source's, and it is passed through
    // alignDown with the encoder's multiples.
    const FrameSize wanted = size.width > 0 ? size : FrameSize{source.context()->width, source.context()->height};
    const FrameSize aligned{alignDown(wanted.width, alignment.width), alignDown(wanted.height, alignment.height)};
    // The filter gets a size only when one was asked for; a source size that does not align is
    // still reported below, but filter.width and height keep their defaults.
    if (size.width > 0) {
        filter.width = aligned.width;
        filter.height = aligned.height;
    }
    if (aligned.width != wanted.width || aligned.height != wanted.height)
        log.info("The encoder " + encoder.encoder.name + " takes sizes in multiples of " + std::to_string(alignment.width) +
                 "x" + std::to_string(alignment.height) + "; " + std::to_string(wanted.width) + "x" +
                 std::to_string(wanted.height) + " becomes " + std::to_string(aligned.width) + "x" +
                 std::to_string(aligned.height));
    filter.frameRate = fitted;
    // The aspect is read from the record even for a disc target.
    filter.displayAspect = parseAspectRatio(options.FrameAspectRatio);

    // The encoder takes the filters' fitted format and rate, so what the filters deliver is what
    // it opens with.
    encoder.format = filter.format;
    encoder.frameRate = fitted;
    encoder.globalHeader = globalHeaders(container);
    return plan;
}

AudioPlan planAudio(const TOutputOptions& options, const std::optional<DiscStandard>& disc, Decoder& source,
                    const AVOutputFormat* container, TaskLog& log)
{
    const std::string& path = options.FileName;
    AudioPlan plan;
    AudioEncoderSettings& encoder = plan.encoder;
    AudioOutput& filter = plan.filter;
    const AVCodecContext* decoder = source.context();

    // A sample rate or channel count of zero or less means not given.
    int sampleRate = options.AudioSampleRate > 0 ? options.AudioSampleRate : 0;
    int channels = options.AudioChannels > 0 ? options.AudioChannels : 0;
    if (disc) {
        encoder.encoder = chooseEncoder(disc->audioEncoder, AVMEDIA_TYPE_AUDIO, container, path, log);
        sampleRate = disc->sampleRate;
        // A disc always sets the sample rate, but its channel count only when positive; otherwise
        // the record's count is kept.
        if (disc->channels > 0)
            channels = disc->channels;
        encoder.bitRate = disc->audioBitRate;
    } else {
        encoder.encoder = chooseEncoder(options.AudioCodec, AVMEDIA_TYPE_AUDIO, container, path, log);
        encoder.bitRate = options.AudioBitrate > 0 ? options.AudioBitrate : 0;
    }
    // Values still unset come from the decoder: its sample rate, and the channel count of its
    // layout as sourceLayout mends it.
    if (sampleRate <= 0)
        sampleRate = decoder->sample_rate;
    if (channels <= 0) {
        AVChannelLayout layout = sourceLayout(decoder);
        channels = layout.nb_channels;
        av_channel_layout_uninit(&layout);
    }

    filter.sampleRate = fitSampleRate(encoder.encoder, container, sampleRate);
    if (filter.sampleRate != sampleRate)
        log.info("The encoder " + encoder.encoder.name + " takes " + std::to_string(filter.sampleRate) +
                 " Hz, nearest to the " + std::to_string(sampleRate) + " Hz asked for");
    filter.layout = fitChannelLayout(encoder.encoder, channels);
    filter.format = fitSampleFormat(encoder.encoder, decoder->sample_fmt);
    // AudioVolume is scaled so that 256 leaves the sound as it is: 512 gives 2.0, 128 gives 0.5,
    // and zero or less gives 1.0.
    filter.volume = options.AudioVolume > 0 ? options.AudioVolume / 256.0 : 1.0;

    encoder.sampleRate = filter.sampleRate;
    encoder.format = filter.format;
    // The layout is copied with av_channel_layout_copy, as a custom layout owns a channel map that
    // plain assignment would share.
    av_channel_layout_copy(&encoder.layout, &filter.layout);
    encoder.globalHeader = globalHeaders(container);
    return plan;
}

}  // namespace

OutputPlan planOutput(const TOutputOptions& options, InputFile& input, TaskLog& log)
{
    OutputPlan plan;
    std::optional<DiscStandard> disc;
    // Only std::invalid_argument, which the option-text parsers throw, is caught here and made an
    // OutputSettingsInvalid error.
    try {
        if (options.TargetType != TOptionTargetType::ttIgnore) {
            // With no source video the rate passed is {0, 1}, leaving discIsPal to settle the norm
            // without it.
            AVRational sourceRate = input.video() ? input.video()->frameRate() : av_make_q(0, 1);
            bool pal = discIsPal(options.NormType, options.NormDefault, sourceRate);
            disc = discStandard(options.TargetType, pal);
            log.info(std::string("Making a ") + (pal ? "PAL " : "NTSC ") + disc->muxer + " stream");
            plan.container = av_guess_format(disc->muxer, nullptr, nullptr);
            plan.containerOptions = {{"packetsize", std::to_string(disc->packetSize)}};
            if (disc->muxRate > 0)
                plan.containerOptions["muxrate"] = std::to_string(disc->muxRate);
            // preload is multiplied by AV_TIME_BASE to pass it in microseconds: a preload of 1
            // becomes 1000000.
            if (disc->preload > 0)
                plan.containerOptions["preload"] = std::to_string(int64_t(disc->preload * AV_TIME_BASE));
        } else {
            plan.container = chooseContainer(options.FileFormat, options.FileExt, options.FileName);
        }
        // Video needs source video, no DisableVideo and a container that holds video; audio has no
        // switch of its own here.
        bool video = input.video() && !options.DisableVideo &&
                     holdsKind(plan.container, AVMEDIA_TYPE_VIDEO, options.VideoCodec, log);
        if (video)
            plan.video = planVideo(options, disc, *input.video(), plan.container, log);
        if (input.audio() && holdsKind(plan.container, AVMEDIA_TYPE_AUDIO, options.AudioCodec, log))
            plan.audio = planAudio(options, disc, *input.audio(), plan.container, log);
    } catch (const std::invalid_argument& badText) {
        throw TranscodeError("Cannot write " + quotedPath(options.FileName) + ": " + badText.what(),
                             {FailureKind::OutputSettingsInvalid, options.FileName});
    }
    // A plan with neither stream fails here, naming the source as having no audio.
    if (!plan.video && !plan.audio)
        throw TranscodeError("Cannot write " + quotedPath(options.FileName) + ": the source " +
                                 quotedPath(input.fileName()) + " has no audio, and the output is to have no video",
                             {FailureKind::SourceNoStreams, input.fileName()});
    return plan;
}

}  // namespace engine::transcoding
