/*
 * Writes and reads decimal text through std::to_chars and std::from_chars, which ignore the
 * process locale. shortFixedText trims what fixedText writes, and parseDecimal accepts a text only
 * when it is non-empty and read to its very end.
 */
#include "engine/base/NumberText.h"

#include <charconv>

namespace engine {

std::string fixedText(double value, int decimals)
{
    // Room for the largest double written out in full, with its decimals.
    char text[512];
    std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        written = std::to_chars(text, text + sizeof text, value);  // more decimals than fit
    return std::string(text, written.ptr);
}

std::string shortFixedText(double value, int decimals)
{
    std::string text = fixedText(value, decimals);
    if (text.find('.') == std::string::npos)
        return text;
    // This loop is reached only when a point is present, so it stops at the point at the latest:
    // "25.00" becomes "25." and then "25", while "29.97" is left as it is.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

bool parseDecimal(std::string_view text, double& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return !text.empty() && error == std::errc() && end == last;
}

}  // namespace engine
