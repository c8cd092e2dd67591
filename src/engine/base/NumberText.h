#pragma once
// Numbers written and read as text with a "." for the decimal point,
// whatever locale the process runs under. The C library's printf and
// strtod follow the process locale, which a Qt application sets from the
// user's environment: under de_DE they write and expect "25,00". Texts
// that other programs or our own workers read back (the worker protocol,
// the probe's and the player's file descriptions) go through these instead.

#include <string>
#include <string_view>

namespace engine {

// `value` with exactly `decimals` digits after the point: fixedText(25, 2) is "25.00".
std::string fixedText(double value, int decimals);

// `value` with up to `decimals` digits after the point, trailing zeros and a
// bare point dropped: "25", "29.97", "23.98".
std::string shortFixedText(double value, int decimals);

// The whole of `text` as a decimal number ("87.5", "-1", "1e3"); false when
// it is empty or anything is left over.
bool parseDecimal(std::string_view text, double& value);

}  // namespace engine
