// The main of a fuzz target in the test build, where no libFuzzer is
// linked: runs every file named on the command line, and every file in
// each folder named there (sorted, not recursive), through
// LLVMFuzzerTestOneInput once. A crash or a sanitizer report ends the
// program as it would under the fuzzer, after the name of the input on
// standard error. An input that takes longer than QVX_FUZZ_INPUT_SECONDS
// (default 60) ends it too, as a hang.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The input being run, for the time limit's message.
char currentInput[4096];

void onTimeLimit(int)
{
    const char prefix[] = "fuzz replay: input ran past its time limit: ";
    (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDERR_FILENO, currentInput, strnlen(currentInput, sizeof currentInput));
    (void)!write(STDERR_FILENO, "\n", 1);
    _exit(3);
}

unsigned timeLimitSeconds()
{
    const char* text = std::getenv("QVX_FUZZ_INPUT_SECONDS");
    const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
    return seconds > 0 ? static_cast<unsigned>(seconds) : 60;
}

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& place)
{
    std::vector<std::filesystem::path> inputs;
    if (!std::filesystem::is_directory(place)) {
        inputs.push_back(place);
        return inputs;
    }
    for (const auto& entry : std::filesystem::directory_iterator(place)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    std::signal(SIGALRM, onTimeLimit);
    const unsigned seconds = timeLimitSeconds();
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        // A folder that does not exist yet (no regression so far) has no inputs.
        if (!std::filesystem::exists(argv[i]))
            continue;
        for (const auto& input : inputsOf(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            if (!file) {
                std::fprintf(stderr, "fuzz replay: cannot read %s\n", input.c_str());
                return 2;
            }
            const std::vector<uint8_t> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            std::snprintf(currentInput, sizeof currentInput, "%s", input.c_str());
            std::fprintf(stderr, "fuzz replay: %s (%zu bytes)\n", input.c_str(), data.size());
            alarm(seconds);
            LLVMFuzzerTestOneInput(data.data(), data.size());
            alarm(0);
            ++count;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "fuzz replay: no inputs found in the folders given\n");
        return 2;
    }
    std::fprintf(stderr, "fuzz replay: %d inputs ran\n", count);
    return 0;
}
