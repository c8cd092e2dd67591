#pragma once
// The durations of a batch's sources, read before it starts by the worker
// program's probe (this side loads no media library). POSIX only.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// One duration in microseconds per file, in order; 0 where the file does
// not tell it or cannot be read. `worker` is the worker program. A file
// that takes longer than `perFile` to read ends the probing: it and the
// files after it count as unknown, and the probe is killed.
std::vector<int64_t> probeSourceDurations(const std::string& worker, const std::vector<std::string>& files,
                                          std::chrono::milliseconds perFile = std::chrono::seconds(10));

}  // namespace engine
