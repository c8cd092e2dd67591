#pragma once
// Whether the media libraries this program runs with are the ones it was
// built against.

#include <string>

namespace engine {

// Empty when they are; otherwise which one differs
// ("libavcodec 60 is installed, but this program needs version 59").
std::string mediaLibraryMismatch();

}  // namespace engine
