#pragma once
// Checks of an output path before a task is allowed to write it.

#include <string>

namespace engine {

// Empty when a file can be created in the folder of `fileName`; otherwise
// why not ("the folder '/x' does not exist", ... cannot be written: ...).
// The check creates and removes a file: permission bits alone would let
// root pass where it cannot write.
std::string outputFolderProblem(const std::string& fileName);

}  // namespace engine
