#include "engine/transcode/PictureGaps.h"

#include "engine/base/QuotedPath.h"

#include <algorithm>

namespace engine::transcoding {

namespace {

// A gap this short is always filled: a slide show's picture, a pause.
constexpr int64_t alwaysFilledUs = 10 * int64_t(AV_TIME_BASE);
// The lowest bit rate a video with its container comes near, in bytes a
// second: 4 kbit/s, a picture of a few dozen bytes a second.
constexpr int64_t lowestBytesPerSecond = 500;
// Sound that reaches to within this of a gap's end runs through it.
constexpr int64_t soundSlackUs = int64_t(AV_TIME_BASE);

}  // namespace

PictureGaps::PictureGaps(const InputFile& source, TaskLog& log)
    : source_(source), log_(log), sizeHoldsUs_(source.sizeBytes() / lowestBytesPerSecond * int64_t(AV_TIME_BASE))
{
}

bool PictureGaps::mayFill(int64_t fromUs, int64_t toUs)
{
    const int64_t gapUs = toUs - fromUs;
    if (gapUs <= alwaysFilledUs)
        return true;
    if (gapUs <= impossibleJumpUs) {
        // The sound's packets may lie far behind the pictures' in a file
        // muxed with little interleaving: its stated length counts too.
        const int64_t soundUs = source_.soundReachedUs();
        if (soundUs >= 0 && std::max(soundUs, source_.progressTotalUs()) >= toUs - soundSlackUs)
            return true;
        if (filledUs_ + gapUs <= sizeHoldsUs_) {
            filledUs_ += gapUs;
            return true;
        }
    }
    if (leftOut_++ == 0)
        log_.warning("The video of " + quotedPath(source_.fileName()) + " has no picture from " + timeText(fromUs) +
                     " for " + timeText(gapUs) + ", more than the file accounts for; the gap is left out");
    return false;
}

void PictureGaps::sumUp() const
{
    if (leftOut_ > 1)
        log_.warning(std::to_string(leftOut_) + " gaps in the video of " + quotedPath(source_.fileName()) +
                     " were left out");
}

}  // namespace engine::transcoding
