// qvx-bench-lanes: a batch through the converter the window and the command
// line use, at --jobs N, with its logger at the info level; prints the
// batch's wall time and each lane's time without a task converting
// between its tasks (the converter's own figures), for compare.py.
//
//   qvx-bench-lanes [--jobs N] ROW OUTPUT_FOLDER SOURCE...
//
// Prints "wall=SECONDS" and one "lane_idle_ms=MS tasks=N" line per lane
// that converted more than one task.

#include "engine/Converter.h"
#include "engine/Logger.h"
#include "engine/QueueDispatcher.h"
#include "profiles/Profiles.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    int jobs = 2;
    if (args.size() >= 2 && args[0] == "--jobs") {
        jobs = std::max(1, std::stoi(args[1]));
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 3) {
        std::cerr << "usage: qvx-bench-lanes [--jobs N] ROW OUTPUT_FOLDER SOURCE...\n";
        return 2;
    }
    const int row = std::stoi(args[0]);
    const auto id = profiles::profileOfRowNumber(row);
    if (!id) {
        std::cerr << "no profile " << row << "\n";
        return 2;
    }
    const profiles::ProfileFields fields = profiles::defaultsFor(row);
    engine::TOutputOptions options = profiles::outputOptionsOf(fields);
    if (!fields.Video_FileExt.empty())
        options.FileExt = fields.Video_FileExt;
    const std::string extension = profiles::outputExtensionOf(profiles::captionOf(*id));
    const std::filesystem::path folder = args[1];

    engine::QueueDispatcher dispatcher;
    engine::Converter converter(dispatcher);
    engine::Logger logger(dispatcher);
    logger.SetLogLevel(5);
    const std::regex laneLine("A lane converted ([0-9]+) tasks and waited ([0-9]+) ms between them");
    std::vector<std::string> lanes;
    logger.OnLog = [&](uint64_t, int, const std::string& message) {
        std::smatch found;
        if (std::regex_search(message, found, laneLine))
            lanes.push_back("lane_idle_ms=" + found[2].str() + " tasks=" + found[1].str());
    };
    converter.SetLogger(&logger);
    if (!converter.LoadAVLib(engine::runningProgramFolder())) {
        std::cerr << converter.LastErrMsg() << "\n";
        return 1;
    }
    converter.SetOverwrite(true);
    for (auto source = args.begin() + 2; source != args.end(); ++source) {
        const int task = converter.AddTask(*source, {});
        options.FileName = (folder / std::filesystem::path(*source).stem()).string() + extension;
        if (task < 0 || !converter.SetOutputFile(task, options.FileName, options)) {
            std::cerr << converter.LastErrMsg() << "\n";
            return 1;
        }
    }
    int failed = 0;
    bool ended = false;
    converter.OnTerminate = [&](const engine::TTerminateInfo& end) {
        if (end.TaskIndex < 0)
            ended = true;
        else if (!end.Finished)
            ++failed;
    };
    const auto start = std::chrono::steady_clock::now();
    if (!converter.Start(jobs)) {
        std::cerr << converter.LastErrMsg() << "\n";
        return 1;
    }
    while (!ended)
        dispatcher.pump(std::chrono::milliseconds(50));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A lane writes its line as it ends, which may be just after the batch's end.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
         std::chrono::steady_clock::now() < until;)
        dispatcher.pump(std::chrono::milliseconds(50));
    std::cout << "wall=" << wall << "\n";
    for (const std::string& lane : lanes)
        std::cout << lane << "\n";
    return failed ? 1 : 0;
}
