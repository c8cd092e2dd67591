// --profile ROW [preset options] [--jobs N] [--priority P] [--overwrite]
//           [--progress STYLE] -o FOLDER FILE...
// Converts every file like a batch of the main window: one task per file,
// the output named as the job list names it, up to N at once.

#include "cli/Commands.h"
#include "cli/ProfileCommands.h"
#include "cli/ProgressDisplay.h"

#include "engine/QueueDispatcher.h"
#include "engine/Converter.h"
#include "engine/Logger.h"
#include "jobs/OutputNaming.h"
#include "platform/LogindSleepInhibitor.h"
#include "profiles/Profiles.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <unistd.h>

namespace cli {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int)
{
    interrupted = true;
}

// Ctrl-C, a closed terminal or a request to end stop the batch cleanly: no
// half-written output stays behind. A closed standard output is reported
// where it is written, not a reason to die.
void stopOnSignals()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

// The names of sources that are in the output folder: no output may take
// them, overwrite chosen or not.
std::set<std::string> sourcesIn(const std::string& folder, const std::vector<std::string>& files)
{
    std::set<std::string> names;
    for (const std::string& file : files) {
        std::string name = std::filesystem::path(file).filename().string();
        std::error_code unknown;
        if (std::filesystem::equivalent(std::filesystem::path(folder) / name, file, unknown))
            names.insert(name);
    }
    return names;
}

ProgressDisplay::Style displayStyleOf(ProgressStyle style)
{
    switch (style) {
    case ProgressStyle::Auto: break;
    case ProgressStyle::Bar: return ProgressDisplay::Style::Bar;
    case ProgressStyle::Plain: return ProgressDisplay::Style::Plain;
    case ProgressStyle::Lines: return ProgressDisplay::Style::Lines;
    }
    return ::isatty(STDERR_FILENO) != 0 ? ProgressDisplay::Style::Bar : ProgressDisplay::Style::Plain;
}

}  // namespace

int convertCommand(const Request& batch)
{
    // The task options the window gives every file added under this
    // profile with these presets.
    const int row = batch.profile.rowProfileNumber;
    const profiles::ProfileFields fields = profiles::fieldsFor(row, batch.profile.presets);
    engine::TOutputOptions options;
    try {
        options = profiles::taskOutputOptions(fields);
    } catch (const std::exception& e) {
        std::cerr << "quorvinxvid-convert: profile " << row << ": " << e.what() << "\n";
        return ExitFailed;
    }
    const std::string extension = profiles::outputExtensionOf(profiles::captionOf(profiles::decodeRowProfileNumber(row)));

    engine::QueueDispatcher dispatcher;
    engine::Converter converter(dispatcher);
    engine::Logger logger(dispatcher);
    logger.SetLogLevel(4);
    converter.SetLogger(&logger);
    if (!converter.LoadAVLib(engine::runningProgramFolder())) {
        std::cerr << "quorvinxvid-convert: " << converter.LastErrMsg() << "\n";
        return ExitFailed;
    }

    // Events name a task by the position of its FILE, so that a file the
    // converter refused still has its place.
    ProgressDisplay display(std::cerr, std::cout, displayStyleOf(batch.progress), batch.files,
                            batch.nullAfterPaths ? '\0' : '\n');
    std::map<int, int> fileOfTask;  // by the converter's task index
    bool anyFailed = false;
    std::set<std::string> namesTaken = sourcesIn(batch.folder, batch.files);
    for (int position = 0; position < static_cast<int>(batch.files.size()); ++position) {
        const std::string& file = batch.files[position];
        int index = converter.AddTask(file, {});
        if (index < 0) {
            display.failed(position, converter.LastErrMsg());
            anyFailed = true;
            continue;
        }
        std::string output = jobs::uniqueOutputPath(
            {file, extension, batch.folder, batch.overwrite, namesTaken, batch.files});
        namesTaken.insert(std::filesystem::path(output).filename().string());
        // A refused output is kept by the converter: the task ends with its reason.
        converter.SetOutputFile(index, output, options);
        fileOfTask[index] = position;
    }
    if (fileOfTask.empty())
        return ExitFailed;

    stopOnSignals();
    bool batchEnded = false;
    bool resultsLost = false;
    converter.OnProgress = [&](const engine::TProgressInfo& info) {
        if (auto task = fileOfTask.find(info.TaskIndex); task != fileOfTask.end())
            display.progress(task->second, info);
    };
    converter.OnTerminate = [&](const engine::TTerminateInfo& info) {
        if (info.TaskIndex < 0) {
            batchEnded = true;
            return;
        }
        auto task = fileOfTask.find(info.TaskIndex);
        if (task == fileOfTask.end())
            return;
        const int file = task->second;
        if (info.Finished) {
            display.finished(file, converter.TaskOutputFile(info.TaskIndex));
            if (!std::cout && !resultsLost) {
                resultsLost = true;
                display.message("quorvinxvid-convert: standard output is closed: the paths of finished files "
                                "cannot be printed");
            }
            return;
        }
        anyFailed = true;
        if (info.Exception)
            display.failed(file, info.ExceptionMsg);
        else
            display.stopped(file);
    };
    logger.OnLog = [&](uint64_t thread, int level, const std::string& message) {
        display.message(engine::formatLogLine(thread, level, message));
    };

    converter.SetThreadPriority(batch.priority);
    converter.SetOverwrite(batch.overwrite);
    // No sleep until the batch ends or is stopped; a crash lets go of the
    // lock with the process.
    platform::LogindSleepInhibitor sleepLock("QuorvinXvid");
    if (std::string reason; batch.inhibitSleep && !sleepLock.hold(platform::batchSleepReason(fileOfTask.size()), reason))
        display.message("quorvinxvid-convert: the computer may sleep during the batch: no sleep lock (" + reason + ")");
    if (!converter.Start(batch.jobs)) {
        std::cerr << "quorvinxvid-convert: " << converter.LastErrMsg() << "\n";
        return ExitFailed;
    }
    while (!batchEnded) {
        dispatcher.pump(std::chrono::milliseconds(100));
        if (interrupted && !converter.Stopping() && converter.Running()) {
            sleepLock.release();
            converter.Stop(false);
        }
    }
    sleepLock.release();
    return anyFailed || resultsLost ? ExitFailed : ExitOk;
}

}  // namespace cli
