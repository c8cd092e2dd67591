// A whole conversion task on a source file of any bytes, as a user's
// damaged or crafted file reaches it: open, decode, filter, encode, mux and
// move the output into place. Input: the first byte chooses the profile
// (its value modulo 4: rows 100, 600, 302, 513) and the source's extension
// (its value / 4 modulo 6), the rest is the source.
//
// Beyond not crashing: every task ends, finished, incomplete or failed,
// within the fuzzer's time limit per input (the replay's:
// QVX_FUZZ_INPUT_SECONDS); a failed one says why and leaves nothing in the
// output folder; a finished or incomplete one leaves exactly its output,
// not empty, and an incomplete one says where its source ends; no task
// writes far more than a few seconds of its profile could hold.

#include "FuzzInput.h"

#include "engine/transcode/Transcoder.h"
#include "profiles/Profiles.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRows[] = {100, 600, 302, 513};
constexpr const char* kExtensions[] = {".mkv", ".avi", ".mp4", ".wav", ".ts", ".mp3"};

// The most a task on an input of a few kilobytes may write before it
// counts as running away.
constexpr int64_t kMostOutputBytes = 64 << 20;

class Folder {
public:
    Folder() { fs::create_directory(output()); }
    fs::path source(const char* extension) const { return folder_.path() / (std::string("source") + extension); }
    fs::path output() const { return folder_.path() / "out"; }
    void clear() const
    {
        for (const auto& entry : fs::directory_iterator(output()))
            fs::remove_all(entry.path());
    }

private:
    fuzz::TemporaryFolder folder_{"transcode"};
};

class Observer : public engine::TranscodeObserver {
public:
    void progress(const engine::TranscodeProgress& progress) override
    {
        FUZZ_CHECK(progress.currentSize <= kMostOutputBytes);  // a task that writes on without end
    }
    void log(int, const std::string&) override {}
    bool stopRequested() override { return false; }
};

std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A task that runs away fills the file system no further than this.
    const rlimit limit{static_cast<rlim_t>(kMostOutputBytes) * 4, static_cast<rlim_t>(kMostOutputBytes) * 4};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const Folder folder;
    if (size == 0)
        return 0;
    const int row = kRows[data[0] % 4];
    const fs::path source = folder.source(kExtensions[data[0] / 4 % 6]);
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    folder.clear();

    const profiles::ProfileFields fields = profiles::defaultsFor(row);
    engine::TOutputOptions output = profiles::outputOptionsOf(fields);
    if (!fields.Video_FileExt.empty())
        output.FileExt = fields.Video_FileExt;
    const std::string extension = profiles::outputExtensionOf(profiles::captionOf(*profiles::profileOfRowNumber(row)));
    output.FileName = (folder.output() / ("clip" + extension)).string();
    engine::TInputOptions input;
    input.FileName = source.string();
    engine::TranscodeSettings settings;
    settings.logLevel = 3;

    Observer observer;
    const engine::TranscodeResult result = engine::transcode(input, output, observer, settings);
    fs::remove(source);
    if (std::getenv("QVX_FUZZ_VERBOSE"))
        std::fprintf(stderr, "row %d: %s\n", row, result.finished ? result.outputPath.c_str() : result.error.c_str());

    FUZZ_CHECK(int(result.finished) + int(result.incomplete) + int(result.failed) == 1);
    const std::vector<fs::path> left = filesIn(folder.output());
    if (result.failed) {
        FUZZ_CHECK(!result.error.empty());
        FUZZ_CHECK(left.empty());
    } else {
        FUZZ_CHECK(!result.incomplete || !result.error.empty());
        FUZZ_CHECK(left.size() == 1 && left.front() == fs::path(result.outputPath));
        FUZZ_CHECK(fs::is_regular_file(left.front()) && fs::file_size(left.front()) > 0);
    }
    return 0;
}
