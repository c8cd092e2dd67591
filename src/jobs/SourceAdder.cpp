/*
 * Turns source paths into jobs one file at a time. addFiles checks that each path exists and
 * passes it to addFile, which probes the file, registers an engine task, takes the window's
 * choices, builds the job and attaches its output. A Skipped outcome moves on to the next file,
 * and a Stopped one ends the batch.
 */
#include "jobs/SourceAdder.h"
#include "jobs/Utf8Path.h"

#include <filesystem>
#include <system_error>

namespace jobs {

namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload is used so that a path that cannot be checked counts as absent
    // instead of throwing.
    return fs::exists(pathOf(path), ec);
}

}  // namespace

SourceAdder::SourceAdder(ConverterTasks tasks, AddHooks hooks, std::string decimalSeparator)
    : tasks_(tasks), hooks_(std::move(hooks)), decimalSeparator_(std::move(decimalSeparator))
{
}

void SourceAdder::logEntry(const std::string& text)
{
    hooks_.appendLog("");
    hooks_.appendLog(text);
    hooks_.appendLog("");
}

FileOutcome SourceAdder::addFile(const std::string& path)
{
    // Checked before the probe reads anything, so a full list costs no work for this file.
    if (!hooks_.hasRoom())
        return FileOutcome::Stopped;

    if (!probe_.LoadFile(path)) {
        logEntry("***File load error: " + probe_.LastErrMsg());
        return FileOutcome::Skipped;
    }
    const SourceFacts facts{probe_.FileStreamInfo().Duration, probe_.FileSize()};

    const std::optional<TaskLink> task = tasks_.add(path, engine::TInputOptions{});
    if (!task) {
        logEntry("***File open error: " + tasks_.lastErrMsg());
        return FileOutcome::Stopped;
    }
    std::string info = probe_.FileInfoText();
    // Trailing newlines are cut so the text ends on its last line, leaving only the next entry's
    // leading empty line between entries.
    while (info.ends_with('\n'))
        info.pop_back();
    hooks_.appendLog("");
    hooks_.appendLog(info);

    const JobChoices choices = hooks_.choicesFor(path);
    NewJob job = newJob(path, facts, *task, choices, decimalSeparator_);
    if (!tasks_.setOutput(*task, choices.fields.Video_OutPutFileName, job.output)) {
        const std::string reason = tasks_.lastErrMsg();
        // The task is removed so that a file failing here leaves nothing registered with the
        // engine.
        tasks_.drop(*task);
        logEntry("***Cannot do convert, error: " + reason);
        return FileOutcome::Stopped;
    }

    hooks_.appendJob(job);
    logEntry("***Can do convert.");
    return FileOutcome::Added;
}

bool SourceAdder::addFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // A path that has vanished ends the whole batch, unlike a file the probe cannot read,
        // which is only skipped.
        if (!exists(path))
            return false;
        if (addFile(path) == FileOutcome::Stopped)
            return false;
    }
    return true;
}

std::vector<std::string> filesOfFolder(const std::string& folder)
{
    std::vector<std::string> files;
    const std::string prefix = folder.ends_with(static_cast<char>(fs::path::preferred_separator))
                                   ? folder
                                   : folder + static_cast<char>(fs::path::preferred_separator);
    std::error_code ec;
    // An error opening or advancing the listing ends the loop with what was gathered so far;
    // nothing is thrown.
    for (fs::directory_iterator it(pathOf(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // An entry whose kind cannot be read is taken as a file. For example, folder "/in" and
        // entry "a.mkv" give "/in/a.mkv".
        if (!it->is_directory(kind))
            files.push_back(prefix + utf8Of(it->path().filename()));
    }
    return files;
}

}  // namespace jobs
