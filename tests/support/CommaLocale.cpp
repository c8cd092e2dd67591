#include "support/CommaLocale.h"

#include "support/MediaFixture.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace testsupport {

bool useCommaLocale(std::string& why)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(mediaDir()) / "locales";
    const fs::path locale = folder / "de_DE.UTF-8";
    if (!fs::exists(locale / "LC_NUMERIC")) {
        fs::create_directories(folder);
        // Made under a name of this process's own, so that tests starting
        // together never read a half-made locale.
        const fs::path partial = folder / ("de_DE.UTF-8.part" + std::to_string(::getpid()));
        std::string output;
        // localedef exits with 1 for mere warnings; what counts is the result.
        runCommand("localedef -i de_DE -f UTF-8 " + shellQuote(partial.string()), &output);
        std::error_code ignored;
        fs::rename(partial, locale, ignored);
        fs::remove_all(partial, ignored);
        if (!fs::exists(locale / "LC_NUMERIC")) {
            why = "localedef could not make de_DE.UTF-8 (the locales package has its sources): " + output;
            return false;
        }
    }
    ::setenv("LOCPATH", folder.c_str(), 1);
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    if (!std::setlocale(LC_ALL, "")) {
        why = "the C library does not take the locale made in " + locale.string();
        return false;
    }
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        why = std::string("the locale's decimal point is '") + std::localeconv()->decimal_point + "', not ','";
        return false;
    }
    return true;
}

}  // namespace testsupport
