/*
 * Maps a wanted frame rate, sample rate, channel layout, sample format or pixel format to one that
 * the chosen encoder (and, for sample rate, the container) accepts. Each function first looks for
 * an exact match in the encoder's own lists. Failing that, it picks the nearest value or a close
 * substitute, or else the first entry in the list. When the encoder lists nothing, the wanted
 * value passes through unchanged. The own AMR-NB encoder is pinned to 8000 Hz, mono and S16, the
 * values AmrNbEncoder takes. sizeAlignment and alignDown then round a frame size to the multiples
 * a given encoder needs.
 */
#include "engine/transcode/CodecLimits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace engine::transcoding {

namespace {

bool named(const EncoderChoice& encoder, const char* name)
{
    return encoder.name == name;
}

// `values` must not be empty. Ties go to the higher value: for 22050 and 44100 with 33075 wanted,
// both are 11025 away, so 44100 is chosen.
int nearestOf(const std::vector<int>& values, int wanted)
{
    int best = values.front();
    for (int value : values) {
        long diff = std::labs(long(value) - wanted);
        long bestDiff = std::labs(long(best) - wanted);
        if (diff < bestDiff || (diff == bestDiff && value > best))
            best = value;
    }
    return best;
}

}  // namespace

AVRational fitFrameRate(const EncoderChoice& encoder, AVRational wanted)
{
    if (encoder.id == AV_CODEC_ID_MPEG1VIDEO || encoder.id == AV_CODEC_ID_MPEG2VIDEO) {
        // The frame rates an MPEG-1/2 sequence header can name.
        static const AVRational standard[] = {{24000, 1001}, {24, 1},       {25, 1}, {30000, 1001}, {30, 1},
                                              {50, 1},       {60000, 1001}, {60, 1}, {0, 0}};
        // The {0, 0} entry ends the list for av_find_nearest_q_idx. Example: 48 fps is 2 from 50/1
        // and 12 from 60/1, so 50/1 is chosen.
        return standard[av_find_nearest_q_idx(wanted, standard)];
    }
    if (encoder.codec && encoder.codec->supported_framerates)
        return encoder.codec->supported_framerates[av_find_nearest_q_idx(wanted, encoder.codec->supported_framerates)];
    if (encoder.id == AV_CODEC_ID_MPEG4) {
        // The MPEG-4 time base denominator has 16 bits.
        AVRational reduced;
        // Approximates the rate with numerator and denominator at most 65535; for example,
        // 24000000/1001000 becomes 24000/1001.
        av_reduce(&reduced.num, &reduced.den, wanted.num, wanted.den, 65535);
        return reduced;
    }
    return wanted;
}

int fitSampleRate(const EncoderChoice& encoder, const AVOutputFormat* container, int wanted)
{
    std::vector<int> allowed;
    if (encoder.ownAmrNb())
        allowed = {8000};
    else if (encoder.codec && encoder.codec->supported_samplerates)
        for (const int* rate = encoder.codec->supported_samplerates; *rate; ++rate)
            allowed.push_back(*rate);
    // Flash containers take MP3 at these rates only.
    bool flash = std::strcmp(container->name, "flv") == 0 || std::strcmp(container->name, "swf") == 0;
    if (flash && encoder.id == AV_CODEC_ID_MP3) {
        std::vector<int> flashRates = {44100, 22050, 11025};
        // Keeps only the flash rates the encoder also lists. Example: an encoder listing 48000,
        // 44100 and 32000 leaves 44100, so 48000 wanted becomes 44100.
        if (!allowed.empty())
            std::erase_if(flashRates,
                          [&](int rate) { return std::find(allowed.begin(), allowed.end(), rate) == allowed.end(); });
        allowed = flashRates;
    }
    // nearestOf is called only on a non-empty list; if the flash filtering empties it, the wanted
    // rate passes through.
    int rate = allowed.empty() ? wanted : nearestOf(allowed, wanted);
    if (named(encoder, "wmav1") || named(encoder, "wmav2"))
        rate = std::min(rate, 48000);
    return rate;
}

AVChannelLayout fitChannelLayout(const EncoderChoice& encoder, int wanted)
{
    std::vector<int> counts;
    if (encoder.ownAmrNb()) {
        counts = {1};
    } else if (encoder.codec && encoder.codec->ch_layouts) {
        for (const AVChannelLayout* layout = encoder.codec->ch_layouts; layout->nb_channels; ++layout)
            counts.push_back(layout->nb_channels);
    } else if (named(encoder, "wmav1") || named(encoder, "wmav2")) {
        counts = {1, 2};
    }
    int channels = wanted;
    // Example: counts {1, 2} with 6 wanted give 2 (below); counts {2, 6} with 1 wanted give 2
    // (above); counts {2, 6} with 4 wanted give 2.
    if (!counts.empty() && std::find(counts.begin(), counts.end(), wanted) == counts.end()) {
        // Prefer the largest count below the wanted one (a downmix), else the smallest above.
        int below = 0, above = 0;
        for (int count : counts) {
            if (count < wanted)
                below = std::max(below, count);
            else if (!above || count < above)
                above = count;
        }
        channels = below ? below : above;
    }
    AVChannelLayout usual{};
    av_channel_layout_default(&usual, channels);
    if (encoder.codec && encoder.codec->ch_layouts) {
        // The default layout of the count if the encoder lists it, else the
        // first listed layout of that count.
        const AVChannelLayout* first = nullptr;
        for (const AVChannelLayout* layout = encoder.codec->ch_layouts; layout->nb_channels; ++layout) {
            // Returns on the first listed layout equal to the default, even if another layout of
            // the same count comes earlier in the list.
            if (!av_channel_layout_compare(layout, &usual))
                return usual;
            if (!first && layout->nb_channels == channels)
                first = layout;
        }
        if (first) {
            AVChannelLayout copy{};
            av_channel_layout_copy(&copy, first);
            return copy;
        }
    }
    return usual;
}

AVSampleFormat fitSampleFormat(const EncoderChoice& encoder, AVSampleFormat source)
{
    if (encoder.ownAmrNb())
        return AV_SAMPLE_FMT_S16;
    if (!encoder.codec || !encoder.codec->sample_fmts)
        return source;
    const AVSampleFormat* list = encoder.codec->sample_fmts;
    for (const AVSampleFormat* f = list; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == source)
            return *f;
    // The same sample type in the other arrangement: a packed source asks for its planar form and
    // a planar source for its packed form, so S16P finds S16.
    AVSampleFormat alternative = av_get_alt_sample_fmt(source, !av_sample_fmt_is_planar(source));
    for (const AVSampleFormat* f = list; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == alternative)
            return *f;
    return list[0];
}

AVPixelFormat fitPixelFormat(const EncoderChoice& encoder, AVPixelFormat source)
{
    if (!encoder.codec || !encoder.codec->pix_fmts)
        return source;
    const AVPixelFormat* list = encoder.codec->pix_fmts;
    for (const AVPixelFormat* f = list; *f != AV_PIX_FMT_NONE; ++f)
        if (*f == source)
            return *f;
    if (source == AV_PIX_FMT_NONE)
        return list[0];
    // Lets libavcodec pick the listed format that loses least from the source, with no alpha
    // considered; it falls back to the first listed format.
    AVPixelFormat best = avcodec_find_best_pix_fmt_of_list(list, source, 0, nullptr);
    return best == AV_PIX_FMT_NONE ? list[0] : best;
}

SizeAlignment sizeAlignment(const EncoderChoice& encoder, AVPixelFormat format)
{
    switch (encoder.id) {
    case AV_CODEC_ID_H264:
        if (named(encoder, "libx264")) {
            const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
            // The chroma subsampling sets the multiples: 4:2:0 gives 2x2, 4:2:2 gives 2x1 and
            // 4:4:4 gives 1x1; an unknown format is taken as 2x2.
            return descriptor ? SizeAlignment{1 << descriptor->log2_chroma_w, 1 << descriptor->log2_chroma_h}
                              : SizeAlignment{2, 2};
        }
        return {};
    case AV_CODEC_ID_MPEG4: return named(encoder, "libxvid") ? SizeAlignment{2, 2} : SizeAlignment{};
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2: return {2, 1};
    case AV_CODEC_ID_RV10: return {16, 16};
    case AV_CODEC_ID_RV20: return {4, 4};
    default: return {};
    }
}

int alignDown(int value, int alignment)
{
    // `alignment` must be positive. Example: 719 at 16 gives 704, and 10 at 16 gives 0, which is
    // raised to 16.
    return std::max(alignment, value / alignment * alignment);
}

}  // namespace engine::transcoding
