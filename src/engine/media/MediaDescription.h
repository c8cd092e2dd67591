#pragma once
// A readable description of an opened media file, in the manner of the
// FFmpeg tools: the file, its container, duration, start and bit rate, its
// size, and one line per stream with its codec, picture size and aspect,
// frame rate, sample rate and channels. The probe's and the player's file
// texts are both this one.

#include <string>

struct AVFormatContext;

namespace engine {

std::string describeMedia(const AVFormatContext& format, const std::string& path);

}  // namespace engine
