#pragma once
// How long a video may go without a new picture before the frame-rate
// conversion stops filling the time with repeats of the last one.
//
// The ffmpeg command line fills any gap of up to 30 hours, so a damaged
// frame rate (a frame said to last days) or a damaged timestamp writes for
// hours from a file of a few kilobytes. Here a gap is filled when the
// source accounts for it: the sound runs through it (a song with one
// picture: the sound has been read past the gap, or the source has sound
// and states a believable length that reaches past it), or it fits, with
// every gap filled before it, into the length the file's size would hold
// at a bit rate below any real video's. A gap
// the source cannot account for, or one of more than 30 hours, is left
// out: the next picture follows one frame after the last.

#include "engine/transcode/InputFile.h"
#include "engine/transcode/TaskLog.h"

#include <cstdint>

namespace engine::transcoding {

class PictureGaps {
public:
    PictureGaps(const InputFile& source, TaskLog& log);

    // True when the video, without a picture from `fromUs` to `toUs`, may
    // be filled with repeats; false (and a warning) when the gap is left
    // out. Called in the order of the pictures, from one thread.
    bool mayFill(int64_t fromUs, int64_t toUs);
    // After the last picture: how many gaps were left out, in the log.
    void sumUp() const;

private:
    const InputFile& source_;
    TaskLog& log_;
    int64_t sizeHoldsUs_;   // what the file's size holds at the lowest bit rate
    int64_t filledUs_ = 0;  // the gaps filled on the strength of the file's size
    int64_t leftOut_ = 0;
};

}  // namespace engine::transcoding
