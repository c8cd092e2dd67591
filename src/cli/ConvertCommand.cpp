// --profile ROW [preset options] [--jobs N] [--priority P] [--overwrite]
//           [--progress STYLE] [--skip-existing] [-v] -o FOLDER FILE...
// Converts every file like a batch of the main window: one task per file,
// the output named as the job list names it, up to N at once.

#include "cli/Commands.h"
#include "cli/ProfileCommands.h"
#include "cli/ProgressDisplay.h"

#include "engine/QueueDispatcher.h"
#include "engine/Converter.h"
#include "engine/Logger.h"
#include "engine/SourceDurations.h"
#include "jobs/OutputNaming.h"
#include "platform/LogindSleepInhibitor.h"
#include "profiles/Profiles.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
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

// With --skip-existing: the output a source was given by an earlier run of
// the same batch, when that file is there. Outputs get their name only when
// complete, so it is a finished one.
std::optional<std::string> earlierOutput(const std::string& source, const std::string& folder, const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::error_code unknown;
    if (!std::filesystem::is_regular_file(path, unknown) || std::filesystem::equivalent(path, source, unknown))
        return std::nullopt;
    return path.string();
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

// The task options the window gives every file added under this profile
// with these presets, and the outputs' extension.
struct OutputRecipe {
    engine::TOutputOptions options;
    std::string extension;
};

std::optional<OutputRecipe> recipeOf(const Request& batch)
{
    const int row = batch.profile.rowProfileNumber;
    const profiles::ProfileFields fields = profiles::fieldsFor(row, batch.profile.presets);
    OutputRecipe recipe;
    try {
        recipe.options = profiles::taskOutputOptions(fields);
    } catch (const std::exception& e) {
        std::cerr << "quorvinxvid-convert: profile " << row << ": " << e.what() << "\n";
        return std::nullopt;
    }
    recipe.extension = profiles::outputExtensionOf(profiles::captionOf(profiles::decodeRowProfileNumber(row)));
    return recipe;
}

// One batch from the loading of the engine to its end. Events name a task
// by the position of its FILE, so that a file the converter refused still
// has its place.
class BatchConversion {
public:
    BatchConversion(const Request& batch, OutputRecipe recipe) : batch_(batch), recipe_(std::move(recipe)) {}
    int run();

private:
    bool loadEngine();
    // False when no file became a task.
    bool addTasks();
    bool skipped(int position, std::set<std::string>& plannedNames);
    void wireNotifications();
    void ended(int task, const engine::TTerminateInfo& info);
    bool start();
    void pumpUntilEnded();

    const Request& batch_;
    const OutputRecipe recipe_;
    engine::QueueDispatcher dispatcher_;
    engine::Converter converter_{dispatcher_};
    engine::Logger logger_{dispatcher_};
    std::optional<ProgressDisplay> display_;
    std::map<int, int> fileOfTask_;  // by the converter's task index
    bool anyFailed_ = false;
    bool anyIncomplete_ = false;  // a source ended short; its output is kept
    bool batchEnded_ = false;
    bool resultsLost_ = false;
    platform::LogindSleepInhibitor sleepLock_{"QuorvinXvid"};
};

bool BatchConversion::loadEngine()
{
    logger_.SetLogLevel(4);
    converter_.SetLogger(&logger_);
    if (converter_.LoadAVLib(engine::runningProgramFolder()))
        return true;
    std::cerr << "quorvinxvid-convert: " << converter_.LastErrMsg() << "\n";
    return false;
}

// When some files wait for a free lane, their durations are read first, so
// that the time left counts them at their own length; files that all start
// at once report their own.
bool BatchConversion::addTasks()
{
    const bool someWait = batch_.files.size() > static_cast<size_t>(std::max(batch_.jobs, 1));
    display_.emplace(std::cerr, std::cout, displayStyleOf(batch_.progress), batch_.files,
                     someWait ? engine::probeSourceDurations(converter_.WorkerPath(), batch_.files) : std::vector<int64_t>(),
                     batch_.jobs, batch_.nullAfterPaths ? '\0' : '\n');
    std::set<std::string> namesTaken = sourcesIn(batch_.folder, batch_.files);
    std::set<std::string> plannedNames = namesTaken;
    for (int position = 0; position < static_cast<int>(batch_.files.size()); ++position) {
        const std::string& file = batch_.files[position];
        if (batch_.skipExisting && skipped(position, plannedNames))
            continue;
        int index = converter_.AddTask(file, {});
        if (index < 0) {
            display_->failed(position, converter_.LastErrMsg());
            anyFailed_ = true;
            continue;
        }
        std::string output = jobs::uniqueOutputPath(
            {file, recipe_.extension, batch_.folder, batch_.overwrite, namesTaken, batch_.files});
        namesTaken.insert(std::filesystem::path(output).filename().string());
        // A refused output is kept by the converter: the task ends with its reason.
        converter_.SetOutputFile(index, output, recipe_.options);
        fileOfTask_[index] = position;
    }
    return !fileOfTask_.empty();
}

// Every source is given its planned name in list order, skipped or not, so
// that each finds the name the first run gave it.
bool BatchConversion::skipped(int position, std::set<std::string>& plannedNames)
{
    const std::string& file = batch_.files[position];
    const std::string name = jobs::plannedOutputName(file, recipe_.extension, plannedNames);
    plannedNames.insert(name);
    const std::optional<std::string> output = earlierOutput(file, batch_.folder, name);
    if (output)
        display_->skipped(position, *output);
    return output.has_value();
}

void BatchConversion::wireNotifications()
{
    converter_.OnProgress = [this](const engine::TProgressInfo& info) {
        if (auto task = fileOfTask_.find(info.TaskIndex); task != fileOfTask_.end())
            display_->progress(task->second, info);
    };
    converter_.OnTerminate = [this](const engine::TTerminateInfo& info) {
        if (info.TaskIndex < 0) {
            batchEnded_ = true;
            return;
        }
        if (auto task = fileOfTask_.find(info.TaskIndex); task != fileOfTask_.end())
            ended(task->second, info);
    };
    // The engine's own lines (the media libraries' notes) are for those who
    // ask: the progress and every file's end already say what happened.
    if (batch_.verbose) {
        logger_.OnLog = [this](uint64_t thread, int level, const std::string& message) {
            display_->message(engine::formatLogLine(thread, level, message));
        };
    }
}

void BatchConversion::ended(int file, const engine::TTerminateInfo& info)
{
    if (info.Finished) {
        display_->finished(file, converter_.TaskOutputFile(info.TaskIndex));
        if (!std::cout && !resultsLost_) {
            resultsLost_ = true;
            display_->message("quorvinxvid-convert: standard output is closed: the paths of finished files "
                              "cannot be printed");
        }
        return;
    }
    if (info.Incomplete) {
        anyIncomplete_ = true;
        display_->incomplete(file, converter_.TaskOutputFile(info.TaskIndex), info.Failure.atUs, info.Failure.ofUs,
                             info.ExceptionMsg);
        return;
    }
    anyFailed_ = true;
    if (info.Exception)
        display_->failed(file, info.ExceptionMsg);
    else
        display_->stopped(file);
}

bool BatchConversion::start()
{
    converter_.SetThreadPriority(batch_.priority);
    converter_.SetOverwrite(batch_.overwrite);
    // No sleep until the batch ends or is stopped; a crash lets go of the
    // lock with the process.
    if (std::string reason; batch_.inhibitSleep && !sleepLock_.hold(platform::batchSleepReason(fileOfTask_.size()), reason))
        display_->message("quorvinxvid-convert: the computer may sleep during the batch: no sleep lock (" + reason + ")");
    if (converter_.Start(batch_.jobs))
        return true;
    std::cerr << "quorvinxvid-convert: " << converter_.LastErrMsg() << "\n";
    return false;
}

void BatchConversion::pumpUntilEnded()
{
    while (!batchEnded_) {
        dispatcher_.pump(std::chrono::milliseconds(100));
        if (interrupted && !converter_.Stopping() && converter_.Running()) {
            sleepLock_.release();
            converter_.Stop(false);
        }
    }
    sleepLock_.release();
}

int BatchConversion::run()
{
    if (!loadEngine())
        return ExitFailed;
    if (!addTasks())  // every file refused or skipped, or none given
        return anyFailed_ ? ExitFailed : ExitOk;
    stopOnSignals();
    wireNotifications();
    if (!start())
        return ExitFailed;
    pumpUntilEnded();
    if (anyFailed_ || resultsLost_)
        return ExitFailed;
    return anyIncomplete_ ? ExitIncomplete : ExitOk;
}

}  // namespace

int convertCommand(const Request& batch)
{
    const std::optional<OutputRecipe> recipe = recipeOf(batch);
    if (!recipe)
        return ExitFailed;
    return BatchConversion(batch, *recipe).run();
}

}  // namespace cli
