/*
 * Chooses the output container and the encoder for each stream, and checks whether a codec can go
 * in that container. chooseContainer takes a muxer name, or else an extension. chooseEncoder
 * starts from the container's default codec, or from a requested name after aliasing and the
 * AMR-NB fallback. It checks the encoder's kind and then asks containerHolds. A codec the
 * container refuses is swapped for the container's default with a warning, unless that default is
 * missing or is the same codec. Every refusal throws a TranscodeError whose failure is
 * OutputFormatUnsupported for the output path.
 */
#include "engine/transcode/EncoderChoice.h"

#include "engine/transcode/TranscodeError.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace engine::transcoding {

namespace {

// For these muxers, audio is accepted only when its codec is in programStreamAudio, and FFmpeg's
// own query is never asked.
const char* const programStreamMuxers[] = {"mpeg", "vob", "dvd", "svcd", "vcd"};
const AVCodecID programStreamAudio[] = {AV_CODEC_ID_MP1,     AV_CODEC_ID_MP2, AV_CODEC_ID_MP3,
                                        AV_CODEC_ID_AC3,     AV_CODEC_ID_DTS, AV_CODEC_ID_PCM_S16BE,
                                        AV_CODEC_ID_PCM_DVD, AV_CODEC_ID_MLP, AV_CODEC_ID_TRUEHD};
// Raw containers that hold exactly their default codec.
const char* const singleCodecMuxers[] = {"adts", "mp3", "ac3", "eac3", "flac", "mp2", "amr"};

// Compares with ==, so it suits the codec ID list; the muxer name lists are searched with strcmp
// instead.
template <typename List, typename Value>
bool contains(const List& list, const Value& value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

TaskFailure unsupported(const std::string& outputPath, const std::string& what)
{
    return {.kind = FailureKind::OutputFormatUnsupported, .file = outputPath, .detail = what};
}

const char* kindOf(AVMediaType type)
{
    return type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
}

std::string aliasOf(const std::string& name)
{
    if (name == "libfaac")
        return "aac";
    return name;
}

// When FFmpeg has no AMR-NB encoder, it returns a choice with a null codec, for which ownAmrNb()
// is true. Otherwise it returns FFmpeg's encoder for the ID, or throws with the message naming the
// ID as the container's default.
EncoderChoice encoderFor(AVCodecID id, AVMediaType type, const AVOutputFormat* container, const std::string& outputPath)
{
    if (id == AV_CODEC_ID_AMR_NB && !avcodec_find_encoder(id))
        return {nullptr, id, "libopencore_amrnb"};
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": no " + kindOf(type) + " encoder for " +
                                 avcodec_get_name(id) + ", the default of the container " + container->name,
                             unsupported(outputPath, avcodec_get_name(id)));
    return {codec, id, codec->name};
}

}  // namespace

// The order matters. The container's own defaults always pass, and program-stream audio is settled
// by the list. After that, FFmpeg's answer decides: 1 is yes and 0 is no. A negative answer means
// unknown: then a single-codec raw container refuses anything but its default, which the first
// test already accepted, and any other container is assumed to hold the codec.
bool containerHolds(const AVOutputFormat* container, AVCodecID id)
{
    if (id == container->video_codec || id == container->audio_codec)
        return true;
    bool programStream = std::any_of(std::begin(programStreamMuxers), std::end(programStreamMuxers),
                                     [container](const char* name) { return std::strcmp(container->name, name) == 0; });
    if (programStream && avcodec_get_type(id) == AVMEDIA_TYPE_AUDIO)
        return contains(programStreamAudio, id);
    int answer = avformat_query_codec(container, id, FF_COMPLIANCE_NORMAL);
    if (answer >= 0)
        return answer > 0;
    bool singleCodec = std::any_of(std::begin(singleCodecMuxers), std::end(singleCodecMuxers),
                                   [container](const char* name) { return std::strcmp(container->name, name) == 0; });
    return !singleCodec;
}

EncoderChoice chooseEncoder(const std::string& requested, AVMediaType type, const AVOutputFormat* container,
                            const std::string& outputPath, TaskLog& log)
{
    // AV_CODEC_ID_NONE when the container has no default of this kind.
    AVCodecID defaultId = av_guess_codec(container, nullptr, nullptr, nullptr, type);
    if (requested.empty()) {
        if (defaultId == AV_CODEC_ID_NONE)
            throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": the container " + container->name +
                                     " holds no " + kindOf(type),
                                 unsupported(outputPath, container->name));
        return encoderFor(defaultId, type, container, outputPath);
    }

    // "libfaac" becomes "aac"; because the name then differs from the request, the swap is logged
    // below.
    std::string name = aliasOf(requested);
    EncoderChoice choice;
    // Looked up by name first, so an FFmpeg build that has libopencore_amrnb uses its own encoder,
    // and the null-codec choice is made only when it does not.
    if (const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str())) {
        if (codec->type != type)
            throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": '" + requested + "' is not a " +
                                     kindOf(type) + " encoder",
                                 unsupported(outputPath, requested));
        choice = {codec, codec->id, codec->name};
    } else if (name == "libopencore_amrnb") {
        choice = {nullptr, AV_CODEC_ID_AMR_NB, name};
    } else {
        throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": unknown " + kindOf(type) + " encoder '" +
                                 requested + "'",
                             unsupported(outputPath, requested));
    }
    if (name != requested)
        log.info("Encoder " + requested + " is not in this build; using " + choice.name);

    if (!containerHolds(container, choice.id)) {
        // Falling back would give back the same refused codec, or nothing, so this throws instead.
        if (defaultId == AV_CODEC_ID_NONE || defaultId == choice.id)
            throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": the container " + container->name +
                                     " cannot hold " + avcodec_get_name(choice.id),
                                 unsupported(outputPath, avcodec_get_name(choice.id)));
        // For example, AAC asked for in a container listed in programStreamMuxers fails
        // containerHolds, and the container's default encoder is returned instead.
        EncoderChoice fallback = encoderFor(defaultId, type, container, outputPath);
        log.warning("The container " + std::string(container->name) + " cannot hold " + avcodec_get_name(choice.id) +
                    "; using its default " + kindOf(type) + " encoder " + fallback.name + " instead");
        return fallback;
    }
    return choice;
}

const AVOutputFormat* chooseContainer(const std::string& fileFormat, const std::string& fileExt,
                                      const std::string& outputPath)
{
    // A muxer name wins over any extension.
    if (!fileFormat.empty()) {
        const AVOutputFormat* format = av_guess_format(fileFormat.c_str(), nullptr, nullptr);
        if (!format)
            throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": unknown container '" + fileFormat + "'",
                                 unsupported(outputPath, fileFormat));
        return format;
    }
    // fileExt wins over the path's own extension. A leading dot is added, so "avi" and ".avi" both
    // become ".avi".
    std::string extension = !fileExt.empty() ? fileExt : std::filesystem::path(outputPath).extension().string();
    if (!extension.empty() && extension.front() != '.')
        extension.insert(extension.begin(), '.');
    // The guess is made on a dummy file name such as "output.avi". An empty extension or a lone
    // "." guesses nothing and throws below.
    const AVOutputFormat* format = extension.size() > 1 ? av_guess_format(nullptr, ("output" + extension).c_str(), nullptr)
                                                        : nullptr;
    if (!format)
        throw TranscodeError("Cannot write " + quotedPath(outputPath) + ": no container for the extension '" + extension +
                                 "'",
                             unsupported(outputPath, extension));
    return format;
}

}  // namespace engine::transcoding
