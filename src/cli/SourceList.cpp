/*
 * Parses the K/N text of --shard, reads the names of a list file, and picks one converter's share
 * of the files. Each failure of `shardOf` fills `reason` and returns nothing, so the caller can
 * report it.
 */
#include "cli/SourceList.h"

#include <charconv>

namespace cli {

namespace {

// `from_chars` accepts a leading '-', so signs are rejected here on purpose. Empty text, trailing
// characters and values beyond int also fail, while "007" is read as 7.
std::optional<int> wholeNumberOf(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<Shard> shardOf(const std::string& text, std::string& reason)
{
    // Only the first slash splits the text, so "1/4/2" fails because "4/2" is not a whole number.
    const std::size_t slash = text.find('/');
    std::optional<int> index, count;
    if (slash != std::string::npos) {
        index = wholeNumberOf(text.substr(0, slash));
        count = wholeNumberOf(text.substr(slash + 1));
    }
    if (!index || !count) {
        reason = "--shard '" + text + "' is not K/N, two whole numbers such as 0/4";
        return std::nullopt;
    }
    if (*count < 1) {
        reason = "--shard '" + text + "': N, the number of shares, must be at least 1";
        return std::nullopt;
    }
    // For example, "4/4" fails with the message "0/4 to 3/4".
    if (*index >= *count) {
        reason = "--shard '" + text + "': K must be less than N (K counts from 0: 0/" + std::to_string(*count) + " to " +
                 std::to_string(*count - 1) + "/" + std::to_string(*count) + ")";
        return std::nullopt;
    }
    return Shard{*index, *count};
}

std::vector<std::string> namesInList(std::istream& in, char separator)
{
    std::vector<std::string> names;
    for (std::string name; std::getline(in, name, separator);)
        if (!name.empty())
            names.push_back(name);
    return names;
}

std::vector<std::string> shareOf(const std::vector<std::string>& files, Shard shard)
{
    std::vector<std::string> share;
    // For example, with seven files a to g and shard 1/3, the indices taken are 1 and 4, giving b
    // and e. An index at or beyond the list size gives an empty share.
    for (std::size_t i = static_cast<std::size_t>(shard.index); i < files.size(); i += static_cast<std::size_t>(shard.count))
        share.push_back(files[i]);
    return share;
}

}  // namespace cli
