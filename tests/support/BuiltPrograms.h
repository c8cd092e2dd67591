#pragma once
// Where the programs of this build are: the executables' folder the test
// environment names in QVX_BIN_DIR.

#include <string>

namespace testsupport {

// The path of the program `name` of this build ("./name" when QVX_BIN_DIR
// is not set).
std::string builtProgram(const std::string& name);

}  // namespace testsupport
