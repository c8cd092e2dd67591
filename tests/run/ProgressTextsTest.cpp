// The progress columns of a running job from the engine's figures.

#include "run/ProgressTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Builds the engine's progress record that the cases feed in. Durations are in microseconds, as
// the expected times show (30'000'000 gives 00:00:30). FPS defaults to 25, which is why most cases
// expect a speed of "25".
engine::TProgressInfo figures(int64_t current, int64_t total, int32_t fps = 25, int64_t size = 0)
{
    engine::TProgressInfo p;
    p.CurrentDuration = current;
    p.TotalDuration = total;
    p.FPS = fps;
    p.CurrentSize = size;
    return p;
}

TEST(ProgressTexts, PercentTimeSpeedAndSize)
{
    // Each case holds the expected column texts. Percent is current times 100 over total,
    // truncated (57'999'999 of 100'000'000 gives 57%), and a total of zero or below gives N/A.
    // Size is bytes over 1,048,576 with up to two decimals (1'572'864 gives 1.5MB, 12'953'600
    // gives 12.35MB).
    struct Case {
        engine::TProgressInfo progress;
        const char* percent;
        const char* speed;  // nullptr: the column keeps its text
        const char* time;
        const char* size;
    } cases[] = {
        {figures(30'000'000, 120'000'000, 87, 0), "25%", "87", "00:00:30", "0MB"},
        {figures(0, 120'000'000, 0, 1'572'864), "0%", nullptr, "00:00:00", "1.5MB"},
        {figures(57'999'999, 100'000'000, 12, 12'953'600), "57%", "12", "00:00:57", "12.35MB"},
        {figures(121'000'000, 120'000'000), "100%", "25", "00:02:01", "0MB"},  // truncated, not rounded
        {figures(122'000'000, 120'000'000), "101%", "25", "00:02:02", "0MB"},  // not capped
        {figures(5'000'000, 0), "N/A", "25", "00:00:05", "0MB"},
        {figures(5'000'000, -1), "N/A", "25", "00:00:05", "0MB"},
        {figures(int64_t{90'061} * 1'000'000, int64_t{100'000} * 1'000'000), "90%", "25", "01:01:01", "0MB"},
        {figures(std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()), "100%", "25", "03:14:07",
         "0MB"},  // absurd figures neither overflow nor wrap negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.progress.CurrentDuration << "/" << c.progress.TotalDuration);
        const run::ProgressTexts texts = run::progressTexts(c.progress, ".");
        EXPECT_EQ(texts.percent, c.percent);
        // A frame rate of 0 gives no speed text at all. The value is compared only when both the
        // case and the result have one.
        EXPECT_EQ(texts.speed.has_value(), c.speed != nullptr);
        if (c.speed && texts.speed) {
            EXPECT_EQ(*texts.speed, c.speed);
        }
        EXPECT_EQ(texts.time, c.time);
        EXPECT_EQ(texts.size, c.size);
    }
}

TEST(ProgressTexts, SizeUsesTheGivenDecimalSeparator)
{
    // The same 1'572'864 bytes as 1.5MB above, shown with the comma passed in as the separator.
    EXPECT_EQ(run::progressTexts(figures(0, 1, 0, 1'572'864), ",").size, "1,5MB");
}

}  // namespace
