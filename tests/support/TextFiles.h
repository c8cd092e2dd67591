#pragma once
// Reading a whole file, and splitting text into its lines.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The file's bytes as they are; "" when it cannot be read.
std::string readAll(const std::filesystem::path& path);

// The lines of `text`, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace testsupport
