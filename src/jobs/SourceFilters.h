#pragma once
// The file-type filters of the two open dialogs that add sources, in the
// order the dialogs list them; the first is in force when a dialog opens.

#include <span>
#include <string>
#include <string_view>

namespace jobs {

struct SourceFilter {
    std::string_view description;  // UTF-8
    std::string_view patterns;     // separated by ";", as written
};

std::span<const SourceFilter> sourceFilters();

// The filters as one text, "description|patterns|" for each, in order.
std::string sourceFilterText();

}  // namespace jobs
