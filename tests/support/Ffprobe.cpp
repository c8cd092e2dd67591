/*
 * Runs the ffprobe command line on a file, parses its JSON answer and copies the format and
 * per-stream fields the tests check into a ProbedFile, keeping the whole answer in raw. A failed
 * run or an answer that is not JSON adds a non-fatal GoogleTest failure and returns an empty
 * optional. A field that is missing or has another JSON type comes out as an empty string or zero,
 * so a test sees a default value rather than an exception.
 */
#include "support/Ffprobe.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

// Scans the streams in ffprobe's order and returns a pointer into streams, which is valid only
// while this ProbedFile lives and streams is unchanged; nullptr when no stream has that type.
const ProbedStream* ProbedFile::firstOf(const std::string& codecType) const
{
    for (const auto& stream : streams)
        if (stream.codecType == codecType)
            return &stream;
    return nullptr;
}

static std::string textOf(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// ffprobe writes some numbers as JSON strings, so a string is parsed with atoi: sample_rate
// "44100" gives 44100, and text that is not a number gives 0.
static int numberOf(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number())
        return it->get<int>();
    if (it->is_string())
        return std::atoi(it->get<std::string>().c_str());
    return 0;
}

std::optional<ProbedFile> ffprobe(const std::string& path)
{
    std::string output;
    // runCommand merges stderr into output, so a failure message carries ffprobe's own error text.
    int status = runCommand("ffprobe -v error -of json -show_format -show_streams " + shellQuote(path), &output);
    if (status != 0) {
        ADD_FAILURE() << "ffprobe cannot read " << path << ": " << output;
        return std::nullopt;
    }
    ProbedFile file;
    // With exceptions turned off, text that is not JSON gives a discarded value rather than a
    // throw.
    file.raw = nlohmann::json::parse(output, nullptr, false);
    if (file.raw.is_discarded()) {
        ADD_FAILURE() << "ffprobe answered no JSON for " << path << ": " << output;
        return std::nullopt;
    }
    const auto& format = file.raw["format"];
    file.formatName = textOf(format, "format_name");
    // ffprobe gives the duration as text, such as "1.000000", which atof turns into 1.0; an empty
    // string gives 0.
    file.duration = std::atof(textOf(format, "duration").c_str());
    for (const auto& s : file.raw["streams"]) {
        ProbedStream stream;
        stream.codecType = textOf(s, "codec_type");
        stream.codecName = textOf(s, "codec_name");
        stream.codecTag = textOf(s, "codec_tag_string");
        stream.width = numberOf(s, "width");
        stream.height = numberOf(s, "height");
        stream.frameRate = textOf(s, "r_frame_rate");
        stream.displayAspect = textOf(s, "display_aspect_ratio");
        stream.sampleRate = numberOf(s, "sample_rate");
        stream.channels = numberOf(s, "channels");
        // Not every stream has tags, so language stays empty without them.
        if (s.contains("tags"))
            stream.language = textOf(s["tags"], "language");
        file.streams.push_back(stream);
    }
    return file;
}

// "30000/1001" gives about 29.97, "25" with no slash gives 25, and a zero denominator such as
// "0/0" gives 0 instead of dividing by zero.
double rationalValue(const std::string& rational)
{
    auto slash = rational.find('/');
    if (slash == std::string::npos)
        return std::atof(rational.c_str());
    double den = std::atof(rational.c_str() + slash + 1);
    return den == 0 ? 0 : std::atof(rational.substr(0, slash).c_str()) / den;
}

}  // namespace testsupport
