/*
 * Allocates frames and packets straight into their owners, throwing std::bad_alloc on null, and
 * turns AVERROR codes into text and errno values.
 */
#include "engine/media/FfmpegPtr.h"

#include <new>

namespace engine {

FramePtr allocFrame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    return frame;
}

PacketPtr allocPacket()
{
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw std::bad_alloc();
    return packet;
}

std::string avErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // Codes av_strerror cannot describe come back as "error" followed by the number.
    if (av_strerror(code, text, sizeof text) < 0)
        return "error " + std::to_string(code);
    return text;
}

int systemErrorOf(int code)
{
    // FFmpeg's own codes are four-character tags, far beyond any errno.
    return code < 0 && code > -4096 ? -code : 0;
}

}  // namespace engine
