#include "support/ProcessInfo.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

namespace {

// The fields after the command name of a stat file: state first.
std::vector<std::string> statFields(const std::string& statPath)
{
    std::ifstream stat(statPath);
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(stat), {});
    } catch (const std::ios_base::failure&) {
        return {};  // the process or thread ended while it was being read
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

}  // namespace testsupport
