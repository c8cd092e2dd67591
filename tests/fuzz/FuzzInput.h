#pragma once
// Helpers of the fuzz targets: the input's bytes as texts, a folder for the
// files a target writes, and a check that ends the run the way a sanitizer
// would, so that the fuzzer keeps the input.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view textOf(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The pieces of `text` between the separators; "a\nb\n" gives "a", "b", "".
inline std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    for (;;) {
        const size_t end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        text.remove_prefix(end + 1);
    }
}

// A property of the code under test that does not hold: says which, and
// aborts.
[[noreturn]] inline void fail(const char* file, int line, const char* what)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

// A new folder under $TMPDIR (or /tmp), qvx-fuzz-NAME-XXXXXX, removed with
// what it holds when the run ends normally (scripts/fuzz.sh removes what a
// failed run leaves).
class TemporaryFolder {
public:
    explicit TemporaryFolder(const char* name)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvx-fuzz-" + name + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            fail(__FILE__, __LINE__, "no temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                               \
    do {                                                                                                                    \
        if (!(condition))                                                                                                   \
            fuzz::fail(__FILE__, __LINE__, #condition);                                                                     \
    } while (false)
