#pragma once
// The files a conversion takes: those named on the command line, then those
// of a list file (--files-from), and of them the share of one converter
// among several (--shard K/N), so that a job array or GNU parallel can hand
// one list to many converters and each file is converted by exactly one.

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The K-th of N shares, K counted from 0.
struct Shard {
    int index = 0;
    int count = 1;
    bool operator==(const Shard&) const = default;
};

// "K/N" with 0 <= K < N; nothing, and `reason` says why, otherwise.
std::optional<Shard> shardOf(const std::string& text, std::string& reason);

// The names in a list: one a line (a "\r" before the newline is kept, as
// it may be part of a name), or each ended by `separator` when it is NUL.
// Empty entries are skipped; the last entry needs no separator.
std::vector<std::string> namesInList(std::istream& in, char separator);

// The files of share K: the K-th, (K+N)-th, (K+2N)-th... of `files`, so
// that the shares of 0..N-1 together hold every position exactly once and
// a share's files are spread over the whole list.
std::vector<std::string> shareOf(const std::vector<std::string>& files, Shard shard);

}  // namespace cli
