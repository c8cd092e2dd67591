/*
 * Wraps the path in single quotes and leaves any quote inside it as it is.
 */
#include "engine/base/QuotedPath.h"

namespace engine {

std::string quotedPath(const std::string& path)
{
    return "'" + path + "'";
}

}  // namespace engine
