/*
 * Formats one progress report into a job row's column texts. It guards the percent against a zero
 * duration and against overflow, and clamps the time to what int32 seconds can hold.
 */
#include "run/ProgressTexts.h"

#include "jobs/DisplayTexts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace run {

namespace {

// CurrentDuration * 100 / TotalDuration, truncated, without overflowing on
// the absurd figures a damaged source can produce.
int64_t percentOf(int64_t current, int64_t total)
{
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 100;
    // Beyond max/100, multiplying first would overflow, so the division comes first, which is
    // coarser. For example, current 10^17 with total 10^17 gives 1 * 100.
    if (current > limit || current < -limit)
        return current / total * 100;
    return current * 100 / total;
}

}  // namespace

ProgressTexts progressTexts(const engine::TProgressInfo& p, std::string_view decimalSeparator)
{
    ProgressTexts texts;
    texts.percent = p.TotalDuration > 0 ? std::to_string(percentOf(p.CurrentDuration, p.TotalDuration)) + "%"
                                        : std::string("N/A");
    if (p.FPS > 0)
        texts.speed = std::to_string(p.FPS);
    // Negative times show as 0 seconds.
    const int64_t seconds = std::clamp<int64_t>(p.CurrentDuration / 1'000'000, 0, std::numeric_limits<int32_t>::max());
    texts.time = jobs::secToDate(static_cast<int32_t>(seconds));
    texts.size = jobs::megabyteText(p.CurrentSize, decimalSeparator);
    return texts;
}

}  // namespace run
