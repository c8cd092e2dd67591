#pragma once
// Whether two paths name one file: the check that keeps a conversion from
// writing over its own source.

#include <string>

namespace engine {

// True when both paths name the same file: an existing file reached by
// another spelling or through a link included, and, for a file not there
// yet, a path that resolves to the other.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace engine
