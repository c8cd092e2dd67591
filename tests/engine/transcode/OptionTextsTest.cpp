/*
 * Checks the parsers that turn option texts into numbers: frame sizes with any of three
 * separators, frame rates whose decimals just under a whole number become the NTSC fractions,
 * aspect ratios given as a ratio or a decimal, and four-character codec tags. Empty text gives
 * zeros instead of an error, and malformed text throws std::invalid_argument.
 */
#include "engine/transcode/OptionTexts.h"

#include <gtest/gtest.h>

#include <stdexcept>

extern "C" {
#include <libavutil/macros.h>
}

using namespace engine::transcoding;

TEST(OptionTexts, FrameSizeIsWidthSeparatorHeight)
{
    struct Case {
        const char* text;
        int width;
        int height;
    };
    // The empty text and "0*0" both give 0 by 0, so an unset size cannot be told from an explicit
    // zero.
    for (const Case& c : {Case{"720*576", 720, 576}, Case{"1280x720", 1280, 720}, Case{"320:240", 320, 240}, Case{"", 0, 0},
                          Case{"0*0", 0, 0}}) {
        FrameSize size = parseFrameSize(c.text);
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
    }
    // Each lacks a part, doubles the separator, is not a number or is negative.
    for (const char* bad : {"720", "720**576", "abc", "720*", "-1*5"})
        EXPECT_THROW(parseFrameSize(bad), std::invalid_argument) << bad;
}

TEST(OptionTexts, FrameRatesBelowWholeNumbersAreTheNtscRates)
{
    struct Case {
        const char* text;
        int num;
        int den;
    };
    // "23.98" and "23.97" both land on 24000/1001, and "12.5" becomes 25/2; an empty or zero rate
    // keeps a denominator of 1, never 0.
    for (const Case& c : {Case{"25", 25, 1}, Case{"25.00", 25, 1}, Case{"29.97", 30000, 1001}, Case{"23.98", 24000, 1001},
                          Case{"23.97", 24000, 1001}, Case{"59.94", 60000, 1001}, Case{"12.5", 25, 2},
                          Case{"30000/1001", 30000, 1001}, Case{"", 0, 1}, Case{"0", 0, 1}}) {
        AVRational rate = parseFrameRate(c.text);
        EXPECT_EQ(rate.num, c.num) << c.text;
        EXPECT_EQ(rate.den, c.den) << c.text;
    }
    EXPECT_THROW(parseFrameRate("fast"), std::invalid_argument);
}

TEST(OptionTexts, AspectIsRatioOrDecimal)
{
    struct Case {
        const char* text;
        int num;
        int den;
    };
    // A decimal is matched to a small ratio: 1.7778 gives 16/9 and 1.3333 gives 4/3.
    for (const Case& c : {Case{"16:9", 16, 9}, Case{"4:3", 4, 3}, Case{"37:20", 37, 20}, Case{"1.7778", 16, 9},
                          Case{"1.3333", 4, 3}, Case{"", 0, 1}}) {
        AVRational aspect = parseAspectRatio(c.text);
        EXPECT_EQ(aspect.num, c.num) << c.text;
        EXPECT_EQ(aspect.den, c.den) << c.text;
    }
    EXPECT_THROW(parseAspectRatio("wide"), std::invalid_argument);
    // A tag needs exactly four characters; MKTAG packs the four into one 32-bit value, first
    // character lowest.
    EXPECT_THROW(parseCodecTag("DX5"), std::invalid_argument);
    EXPECT_EQ(parseCodecTag("DX50"), MKTAG('D', 'X', '5', '0'));
}
