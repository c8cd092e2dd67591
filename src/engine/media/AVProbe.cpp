/*
 * Loads one file's probe facts. It clears every earlier result, checks the file and keeps its
 * size, then opens the file through openMediaInput. It counts the audio and video streams and
 * keeps the container's timing, bit rate and description. Each failure stores its reason in
 * lastError_ and returns false.
 */
#include "engine/AVProbe.h"

#include "engine/base/QuotedPath.h"
#include "engine/convert/SourceCheck.h"
#include "engine/media/MediaDescription.h"
#include "engine/media/MediaInput.h"

namespace engine {

void AVProbe::fail(const std::string& reason)
{
    lastError_ = reason;
}

bool AVProbe::LoadFile(const std::string& fileName, const std::string& formatName)
{
    fileName_ = fileName;
    // Reset first so a failed load leaves no facts from the previous file.
    info_ = {};
    fileSize_ = 0;
    infoText_.clear();
    lastError_.clear();

    Result<int64_t> size = checkSourceFile(fileName);
    if (!size) {
        fail(size.error());
        return false;
    }
    fileSize_ = *size;

    Result<InputContextPtr> input = openMediaInput(fileName, formatName);
    if (!input) {
        fail(input.error());
        return false;
    }
    const AVFormatContext* context = input->get();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters& par = *context->streams[i]->codecpar;
        if (par.codec_id == AV_CODEC_ID_NONE)
            continue;
        // Attached pictures such as cover art are not counted as video; streams with no codec id
        // count as neither.
        if (par.codec_type == AVMEDIA_TYPE_VIDEO && !(context->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC))
            ++info_.VideoStreams;
        else if (par.codec_type == AVMEDIA_TYPE_AUDIO)
            ++info_.AudioStreams;
    }
    if (info_.VideoStreams == 0 && info_.AudioStreams == 0) {
        fail("Cannot probe " + quotedPath(fileName) + ": it holds no audio or video stream");
        return false;
    }

    // Unknown or non-positive values become 0.
    info_.Duration = context->duration != AV_NOPTS_VALUE && context->duration > 0 ? context->duration : 0;
    info_.StartTime = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    info_.BitRate = context->bit_rate > 0 ? context->bit_rate : 0;

    infoText_ = describeMedia(*context, fileName);
    return true;
}

}  // namespace engine
