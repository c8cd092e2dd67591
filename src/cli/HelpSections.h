#pragma once
// The prose of quorvinxvid-convert's --help and manual page, as data: the
// synopsis, the description, and the sections after the options. The
// options themselves are described where they are declared (CommandLine).

#include <span>
#include <string_view>

namespace cli {

// A paragraph when `term` is empty; otherwise a term (a command line, an
// exit status, a line format) followed by what it means.
struct HelpItem {
    std::string_view term;
    std::string_view text;
};

struct HelpSection {
    std::string_view title;  // upper case, as manual pages title them
    std::span<const HelpItem> items;
};

inline constexpr std::string_view kProgramName = "quorvinxvid-convert";

// One line per command, without the program name.
std::span<const std::string_view> synopsis();

// What the program is, in a line, and then in paragraphs.
std::string_view summary();
std::span<const HelpItem> description();

// After the options: output naming, progress lines, exit status,
// examples, see also.
std::span<const HelpSection> closingSections();

}  // namespace cli
