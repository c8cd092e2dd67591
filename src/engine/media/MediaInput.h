#pragma once
// Opening a media file for reading: its demuxer, with the streams' facts
// read. The probe, the transcoder and the player all open their files
// here, so a file that cannot be read gets the same words everywhere:
//   "Cannot open '/v/a.avi': unknown input format 'xyz'"
//   "Cannot open '/v/a.avi': Invalid data found when processing input"
//   "Cannot read the streams of '/v/a.avi': ..."

#include "engine/base/Result.h"
#include "engine/media/FfmpegPtr.h"

#include <string>

namespace engine {

// `formatName` forces a demuxer by its FFmpeg name; empty detects it.
Result<InputContextPtr> openMediaInput(const std::string& path, const std::string& formatName = {});

}  // namespace engine
