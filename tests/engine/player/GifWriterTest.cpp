/*
 * Checks that encodeGif turns an RGB picture into bytes with a GIF89a header and a 0x3B trailer,
 * which ffprobe then reads as a gif stream of the picture's size. It also checks that an empty
 * picture gives an error and no bytes.
 */
#include "engine/GifWriter.h"

#include "support/Ffprobe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

TEST(GifWriter, WritesAGifOfThePicturesSize)
{
    engine::VideoImage image;
    image.width = 96;
    image.height = 54;
    // The buffer holds three bytes per pixel, row by row: 96 × 54 × 3 = 15552. The size_t cast
    // keeps the product out of int arithmetic.
    image.rgb.resize(size_t(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* pixel = &image.rgb[(size_t(y) * image.width + x) * 3];
            // Red runs with x from 0 to 95·255/96 = 252, green with y up to 53·255/54 = 250, and
            // blue stays fixed, so the picture is not one flat colour.
            pixel[0] = uint8_t(x * 255 / image.width);
            pixel[1] = uint8_t(y * 255 / image.height);
            pixel[2] = 128;
        }
    }
    engine::GifResult gif = engine::encodeGif(image);
    ASSERT_TRUE(gif.error.empty()) << gif.error;
    // More than the 13 bytes of the GIF header (6) and logical screen descriptor (7), so there is
    // image data behind them.
    ASSERT_GT(gif.bytes.size(), 13u);
    EXPECT_EQ(std::string(gif.bytes.begin(), gif.bytes.begin() + 6), "GIF89a");
    EXPECT_EQ(gif.bytes.back(), 0x3B);  // the trailer

    testsupport::TempDir dir;
    std::string path = dir.file("picture.gif");
    // ffprobe reads from a path. The temporary stream flushes and closes at the end of this
    // statement, before the probe runs.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.bytes.data()), std::streamsize(gif.bytes.size()));
    auto probed = testsupport::ffprobe(path);
    ASSERT_TRUE(probed);
    const auto* video = probed->firstOf("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codecName, "gif");
    EXPECT_EQ(video->width, 96);
    EXPECT_EQ(video->height, 54);
}

TEST(GifWriter, RefusesAnEmptyPicture)
{
    engine::GifResult gif = engine::encodeGif({});
    EXPECT_TRUE(gif.bytes.empty());
    EXPECT_FALSE(gif.error.empty());
}
