/*
 * Joins the program name to QVX_BIN_DIR, or to "." when that variable is not set, so "x" gives
 * "./x".
 */
#include "support/BuiltPrograms.h"

#include <cstdlib>

namespace testsupport {

std::string builtProgram(const std::string& name)
{
    const char* bin = std::getenv("QVX_BIN_DIR");
    return std::string(bin ? bin : ".") + "/" + name;
}

}  // namespace testsupport
