/*
 * Damages media files in place. Each editor reads the whole file into a string, patches bytes at
 * offsets counted from a tag it searches for, and writes the string back over the file. find turns
 * a missing tag into a test failure and returns npos, and every editor then returns without
 * writing. Integers are stored big-endian for Matroska, FLV and MP4 and little-endian for AVI, by
 * the helpers below.
 */
#include "support/DamagedMedia.h"

#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

void writeAll(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// Writes the low `bytes` bytes of value, most significant first: value 0x0102 with bytes 2 puts
// 0x01 at `at` and 0x02 at at+1. at+bytes must not pass the end of data.
void putBigEndian(std::string& data, size_t at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + size_t(i)] = char(value >> (8 * (bytes - 1 - i)));
}

// Reads from the highest byte down, so the bytes 01 00 00 00 give 1.
uint32_t littleEndian32(const std::string& data, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uint8_t(data[at + size_t(i)]);
    return value;
}

void putLittleEndian32(std::string& data, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[at + size_t(i)] = char(value >> (8 * i));
}

// Finds `tag` in `data`, failing the test when it is not there.
size_t find(const std::string& data, const std::string& tag, const std::string& path, size_t from = 0)
{
    size_t at = data.find(tag, from);
    EXPECT_NE(at, std::string::npos) << "no " << tag << " in " << path;
    return at;
}

}  // namespace

void stateMatroskaDuration(const std::string& path, double seconds)
{
    std::string data = readAll(path);
    const size_t at = find(data, "\x44\x89\x88", path);  // Duration, an 8-byte float in milliseconds
    if (at == std::string::npos)
        return;
    // The three searched bytes are skipped. bit_cast keeps the double's bits unchanged, and the
    // value is in milliseconds: 2.5 seconds is stored as 2500.0.
    putBigEndian(data, at + 3, std::bit_cast<uint64_t>(seconds * 1000), 8);
    writeAll(path, data);
}

void stateAviLengthTimes(const std::string& path, uint32_t factor)
{
    std::string data = readAll(path);
    // Each count is multiplied in 32 bits and wraps on overflow; 25 frames times 4 gives 100.
    auto multiply = [&](size_t at) { putLittleEndian32(data, at, littleEndian32(data, at) * factor); };
    const size_t main = find(data, "avih", path);
    if (main == std::string::npos)
        return;
    // The 8 skips the tag and its 4-byte size, and the 16 skips four 4-byte fields.
    multiply(main + 8 + 16);  // dwTotalFrames, after the time per frame, rate, padding and flags
    // dwLength follows fccType, fccHandler, dwFlags, wPriority, wLanguage,
    // dwInitialFrames, dwScale, dwRate and dwStart.
    for (size_t at = data.find("strh"); at != std::string::npos; at = data.find("strh", at + 4))
        multiply(at + 8 + 32);
    // In the OpenDML header the total frame count comes right after the tag and size.
    if (size_t odml = data.find("dmlh"); odml != std::string::npos)
        multiply(odml + 8);
    writeAll(path, data);
}

void stateFlvDuration(const std::string& path, double seconds)
{
    std::string data = readAll(path);
    // "duration" is 8 bytes long, so the type byte is at at+8 and the double starts at at+9.
    const size_t at = find(data, "duration", path);
    if (at == std::string::npos)
        return;
    // An AMF number: the type 0, then an 8-byte double.
    putBigEndian(data, at + 9, std::bit_cast<uint64_t>(seconds), 8);
    writeAll(path, data);
}

void stateMp4Duration(const std::string& path, double seconds)
{
    std::string data = readAll(path);
    const size_t at = find(data, "mvhd", path);
    if (at == std::string::npos)
        return;
    // Version 0: version and flags, creation and modification times, the
    // time scale, then the duration, each four bytes.
    EXPECT_EQ(data[at + 4], 0) << "a version 1 movie header in " << path;
    // After the 4-byte tag come version and flags, creation time and modification time, 12 bytes
    // in all.
    const size_t scaleAt = at + 4 + 12;
    uint32_t scale = 0;
    for (int i = 0; i < 4; ++i)
        scale = scale << 8 | uint8_t(data[scaleAt + size_t(i)]);
    // The duration is counted in time-scale units, 2 seconds at a scale of 1000 giving 2000; the
    // fraction is dropped and only the low 4 bytes are written.
    putBigEndian(data, scaleAt + 4, uint64_t(seconds * scale), 4);
    writeAll(path, data);
}

void setAviFrameLength(const std::string& path, uint32_t scale, uint32_t rate)
{
    std::string data = readAll(path);
    const size_t at = find(data, "strh", path);
    if (at == std::string::npos)
        return;
    // dwScale and dwRate follow fccType, fccHandler, dwFlags, wPriority,
    // wLanguage and dwInitialFrames.
    putLittleEndian32(data, at + 28, scale);
    putLittleEndian32(data, at + 32, rate);
    writeAll(path, data);
}

void cutTo(const std::string& path, double fraction)
{
    // The new size is truncated: half of a 1001-byte file leaves 500 bytes.
    fs::resize_file(path, uintmax_t(double(fs::file_size(path)) * fraction));
}

void zeroRange(const std::string& path, double from, double to)
{
    std::string data = readAll(path);
    // Shares of the size become byte offsets: for 1000 bytes, 0.25 to 0.5 zeroes bytes 250 up to
    // 499.
    const size_t begin = size_t(double(data.size()) * from);
    const size_t end = size_t(double(data.size()) * to);
    std::memset(data.data() + begin, 0, end - begin);
    writeAll(path, data);
}

void joinFiles(const std::string& path, const std::string& first, const std::string& second)
{
    // The first file's bytes, then the second's, with nothing in between.
    writeAll(path, readAll(first) + readAll(second));
}

void swapMatroskaClusters(const std::string& path)
{
    std::string data = readAll(path);
    const std::string cluster = "\x1F\x43\xB6\x75";
    const size_t first = find(data, cluster, path);
    // The second search begins past the first tag's 4 bytes, and is skipped when the first failed,
    // so one missing tag reports one failure.
    const size_t second = first == std::string::npos ? first : find(data, cluster, path, first + 4);
    if (second == std::string::npos)
        return;
    EXPECT_EQ(data.find(cluster, second + 4), std::string::npos) << "more than two clusters in " << path;
    size_t end = data.find("\x1C\x53\xBB\x6B", second);  // the Cues, after the last cluster
    if (end == std::string::npos)
        end = data.size();
    // With P before the first cluster, clusters A and B, and T from the Cues on, the result is P B
    // A T.
    writeAll(path, data.substr(0, first) + data.substr(second, end - second) + data.substr(first, second - first) +
                       data.substr(end));
}

}  // namespace testsupport
