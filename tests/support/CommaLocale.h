#pragma once
// A process locale that writes decimals with a comma (de_DE.UTF-8), for
// tests of texts that must not follow the locale. The locale is compiled
// with localedef into the test media folder once, and LOCPATH points the
// C library at it, so the machine needs no generated locales.
//
// Call before the QApplication is made: Qt takes the locale from the
// environment when it starts.

#include <string>

namespace testsupport {

// True when the process now runs under the comma locale; otherwise false
// with the reason in `why`.
bool useCommaLocale(std::string& why);

}  // namespace testsupport
