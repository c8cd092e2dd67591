// Saving a snapshot onto a disk that fills up part-way.

#include "preview/PictureType.h"
#include "preview/Snapshot.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using preview::PictureType;

namespace {

// A frame of noise: no picture type compresses it below a few kilobytes.
engine::VideoImage noiseFrame(int width, int height)
{
    engine::VideoImage frame{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    std::mt19937 noise(11);
    for (uint8_t& byte : frame.rgb)
        byte = uint8_t(noise());
    return frame;
}

}  // namespace

// Every type, as a picture that Qt writes through at once and as one small
// enough to wait in its write buffer until the file is flushed.
TEST(SnapshotWrite, APictureCutShortByAFullDiskThrowsAndLeavesNoFile)
{
    const PictureType types[] = {PictureType::BMP, PictureType::JPG, PictureType::GIF, PictureType::PNG};
    // A picture that Qt writes through at once, and one small enough to
    // wait in its write buffer until the file is flushed.
    for (const engine::VideoImage& frame : {noiseFrame(320, 240), noiseFrame(80, 60)}) {
        for (PictureType type : types) {
            SCOPED_TRACE(preview::pictureTypeKey(type).toStdString() + " of " + std::to_string(frame.width) + "x" +
                         std::to_string(frame.height));
            testsupport::TempDir dir;
            const QString path = QString::fromStdString(dir.file("clip_1")) + preview::pictureExtension(type);
            testsupport::ChildReport report = testsupport::runWithFileSizeLimit(2048, [&] {
                try {
                    preview::saveSnapshot(frame, path, type);
                    return std::string("saved");
                } catch (const preview::SnapshotWriteError& error) {
                    return std::string("refused: ") + error.what();
                }
            });
            EXPECT_TRUE(report.exited);
            EXPECT_TRUE(report.text.starts_with("refused: ")) << report.text;
            EXPECT_NE(report.text.find(path.toStdString()), std::string::npos) << report.text;
            EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "a partial picture was left behind";
        }
    }
}
