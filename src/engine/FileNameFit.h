#pragma once
// The longest name a folder takes, and a name shortened to fit it: shared
// by the output naming of the window and the command line and by the
// engine's numbered names, so that both cut a long name alike.

#include <cstddef>
#include <string>

namespace engine {

// The longest file name folders take, in bytes (NAME_MAX of Linux's file
// systems; within Windows' 255 UTF-16 units too).
inline constexpr std::size_t kLongestFileName = 255;

// `stem` + `tail`, the stem shortened when the name would be too long: cut
// between two characters, never inside a UTF-8 sequence. A tail too long
// on its own is left as it is, for the file system to refuse.
inline std::string fittedFileName(const std::string& stem, const std::string& tail)
{
    if (stem.size() + tail.size() <= kLongestFileName || tail.size() >= kLongestFileName)
        return stem + tail;
    std::size_t cut = kLongestFileName - tail.size();
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
        --cut;  // stem[cut] continues the character before it
    return stem.substr(0, cut) + tail;
}

}  // namespace engine
