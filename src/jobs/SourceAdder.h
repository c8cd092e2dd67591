#pragma once
// Adding sources: the steps each file goes through before it becomes a job,
// and the listing of a folder's files. The add commands choose the files
// and their order.
//
// Per file, with its diagnostic-log lines:
//   1. the probe reads the file; a file it cannot read is skipped
//      ("***File load error: " and the reason);
//   2. the engine registers a task for it; a refusal ends the command
//      ("***File open error: ");
//   3. the file information the probe read goes to the log;
//   4. the window's choices for it are taken (Load profile, which names
//      the output, and Take preset choices);
//   5. the output is attached to the task; a refusal removes the task and
//      ends the command ("***Cannot do convert, error: ");
//   6. the job joins the list; "***Can do convert." goes to the log.
// Every log entry stands between empty lines. A full list (501 jobs) ends
// the command before any work for the next file, after the list told the
// user so. Nothing but that is shown to the user: a failed file simply
// does not appear in the list.

#include "engine/AVProbe.h"
#include "jobs/ConverterTasks.h"
#include "jobs/NewJob.h"

#include <functional>
#include <string>
#include <vector>

namespace jobs {

// What the window does for the steps.
struct AddHooks {
    std::function<void(const std::string& line)> appendLog;
    // False, after telling the user, when the list takes no more jobs.
    std::function<bool()> hasRoom;
    // The source becomes the file being added and the file to preview; the
    // window loads its profile (writing no row) and takes its preset
    // choices, and returns them.
    std::function<JobChoices(const std::string& sourcePath)> choicesFor;
    // Appends the job to the list and sets the commands for a non-empty list.
    std::function<void(const NewJob& job)> appendJob;
};

enum class FileOutcome { Added, Skipped, Stopped };

class SourceAdder {
public:
    // `tasks` registers each file's task; `decimalSeparator` writes the
    // sizes (see LocaleDecimalSeparator.h).
    SourceAdder(ConverterTasks tasks, AddHooks hooks, std::string decimalSeparator);

    // The steps above for one file.
    FileOutcome addFile(const std::string& path);

    // The files one after the other, in the order given. A file that is not
    // there (any more) ends the command. True when every file was done
    // without a stop.
    bool addFiles(const std::vector<std::string>& paths);

private:
    void logEntry(const std::string& text);

    ConverterTasks tasks_;
    engine::AVProbe probe_;
    AddHooks hooks_;
    std::string decimalSeparator_;
};

// The files of a folder, sub-folders left out and hidden files included, in
// the order the file system lists them, each as the folder, a separator
// (unless the folder ends with one) and the file's name. Empty when the
// folder cannot be read.
std::vector<std::string> filesOfFolder(const std::string& folder);

}  // namespace jobs
