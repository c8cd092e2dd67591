#pragma once
// How the engine's messages name a file: in single quotes, as given
// ("Cannot open '/videos/a.avi': the file does not exist").

#include <string>

namespace engine {

std::string quotedPath(const std::string& path);

}  // namespace engine
