/*
 * Gives the fixed parameters of a VCD, SVCD or DVD stream for PAL or NTSC, and decides which of
 * the two norms a disc gets. discIsPal takes an explicit norm first, then a source frame rate that
 * clearly belongs to one norm, and otherwise the default.
 */
#include "engine/transcode/DiscTarget.h"

#include <cmath>
#include <stdexcept>

namespace engine::transcoding {

DiscStandard discStandard(TOptionTargetType target, bool pal)
{
    const AVRational rate = pal ? av_make_q(25, 1) : av_make_q(30000, 1001);
    // A group of 15 frames at 25 fps and one of 18 at 29.97 fps both last about 0.6 s.
    const int gop = pal ? 15 : 18;
    // One standard per row group, its fields in the record's order.
    // clang-format off
    switch (target) {
    case TOptionTargetType::ttVCD:
        return {"vcd", "mpeg1video", "mp2", 352, pal ? 288 : 240, rate, AV_PIX_FMT_NONE, gop,
                1150000, 1150000, 1150000, 40 * 1024 * 8, false,
                224000, 44100, 2, 2324, 2352 * 75 * 8, 0.44};
    case TOptionTargetType::ttSVCD:
        return {"svcd", "mpeg2video", "mp2", 480, pal ? 576 : 480, rate, AV_PIX_FMT_YUV420P, gop,
                2040000, 2516000, 0, 224 * 1024 * 8, true,
                224000, 44100, 0, 2324, 0, 0};
    case TOptionTargetType::ttDVD:
        return {"dvd", "mpeg2video", "ac3", 720, pal ? 576 : 480, rate, AV_PIX_FMT_YUV420P, gop,
                6000000, 9000000, 0, 224 * 1024 * 8, false,
                448000, 48000, 0, 2048, 10080000, 0};
    case TOptionTargetType::ttIgnore:
        // ttIgnore, like any value not listed, falls through to the logic_error below.
        break;
    }
    // clang-format on
    throw std::logic_error("no disc standard without a disc target");
}

bool discIsPal(TOptionNormType norm, TOptionNormType normDefault, AVRational sourceRate)
{
    if (norm == TOptionNormType::ntPAL)
        return true;
    if (norm == TOptionNormType::ntNTSC)
        return false;
    // A zero or negative numerator or denominator means an unknown rate and skips straight to the
    // default.
    if (sourceRate.num > 0 && sourceRate.den > 0) {
        double fps = av_q2d(sourceRate);
        auto near = [fps](double rate) { return std::fabs(fps - rate) < 0.01; };
        // A rate counts as matching within 0.01 fps, so 25.005 counts as PAL while 12.5 matches
        // neither list.
        if (near(25) || near(50))
            return true;
        if (near(30000.0 / 1001) || near(24000.0 / 1001) || near(60000.0 / 1001) || near(30) || near(24) || near(60))
            return false;
    }
    // Any default other than ntNTSC gives PAL.
    return normDefault != TOptionNormType::ntNTSC;
}

}  // namespace engine::transcoding
