#include "support/ProcessInfo.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

// The fields after the command name of a stat file: state first. None
// when the process or thread is gone, also when it ends between opening the
// file and reading it (the read then fails with ESRCH, which the stream
// reports by throwing).
std::vector<std::string> statFields(const std::string& statPath)
{
    std::string text;
    try {
        std::ifstream stat(statPath);
        text.assign(std::istreambuf_iterator<char>(stat), {});
    } catch (const std::ios_base::failure&) {
        return {};
    }
    size_t close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(text.substr(close + 1));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

}  // namespace

char processState(long pid)
{
    auto fields = statFields("/proc/" + std::to_string(pid) + "/stat");
    return fields.empty() ? 0 : fields[0][0];
}

ProcessStat processStat(const std::string& statPath)
{
    // stat(5): state, ppid, pgrp, ..., nice is field 19, the 17th after the name.
    auto fields = statFields(statPath);
    if (fields.size() < 17)
        return {};
    return {std::stol(fields[1]), std::stol(fields[2]), std::stol(fields[16])};
}

std::string statusField(const std::string& pid, const std::string& name)
{
    try {
        std::ifstream status("/proc/" + pid + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with(name + ":")) {
                const size_t value = line.find_first_not_of(" \t", name.size() + 1);
                return value == std::string::npos ? std::string() : line.substr(value);
            }
    } catch (const std::ios_base::failure&) {
    }
    return {};
}

}  // namespace testsupport
