#pragma once
// quorvinxvid-convert's --help text and manual page, both rendered from the
// options as declared and the prose of HelpSections.

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace cli {

// Plain text, wrapped to `width` columns.
std::string helpText(const CLI::App& app, int width = 80);

// "usage:" and the synopsis, for messages about bad arguments.
std::string usageText(int width = 80);

// The manual page in roff (man macros), for section 1.
std::string roffManualPage(const CLI::App& app, std::string_view version);

}  // namespace cli
