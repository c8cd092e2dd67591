/*
 * Tries filesystem equivalence first, which covers two existing files. Failing that, it compares
 * the weakly canonical forms of both paths, and an error while resolving either path counts as
 * different.
 */
#include "engine/base/SameFile.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

bool sameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    fs::path left = fs::weakly_canonical(a, error);
    if (error)
        return false;
    fs::path right = fs::weakly_canonical(b, error);
    return !error && left == right;
}

}  // namespace engine
