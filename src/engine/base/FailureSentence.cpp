/*
 * Turns a TaskFailure into the engine's English sentence. wordingFor picks the first row of the
 * table whose kind is the failure's and whose needs the facts meet, and falls back to the Other
 * rows for a kind with no usable row. failureSentence then fills that row's placeholders in one
 * left-to-right pass. For example, BatchRunning with detail "add a task" gives "Cannot add a task
 * while a batch is being converted"; without a detail it gives "Cannot start: a batch is already
 * being converted".
 */
#include "engine/base/FailureSentence.h"

#include "engine/base/QuotedPath.h"

#include <cstring>

namespace engine {

namespace {

// What a sentence needs of the facts: the first row of a kind whose need is
// met is its sentence.
enum class Needs { Nothing, Detail, Reason, SystemError, DetailAndReason };

// One candidate sentence. Rows of one kind are tried top to bottom, so the row needing the most
// facts must come before that kind's Needs::Nothing row, or it would never be chosen.
struct Wording {
    FailureKind kind;
    Needs needs;
    // {file} and {output} (the detail, a file) quoted; {detail}; {reason};
    // {error}: the text of the errno value.
    const char* text;
};

// clang-format off
constexpr Wording wordings[] = {
    {FailureKind::SourceMissing,           Needs::Nothing,         "Cannot open {file}: the file does not exist"},
    {FailureKind::SourceUnreadable,        Needs::SystemError,     "Cannot open {file}: {error}"},
    {FailureKind::SourceNotFile,           Needs::Nothing,         "Cannot open {file}: not a regular file"},
    {FailureKind::SourceEmpty,             Needs::Nothing,         "Cannot open {file}: the file is empty"},
    {FailureKind::OutputNotSet,            Needs::Nothing,         "Cannot convert {file}: no output file was set"},
    {FailureKind::OutputIsSource,          Needs::Nothing,         "Cannot write {file}: it is the task's own source file"},
    {FailureKind::OutputFolderMissing,     Needs::Nothing,         "Cannot write {output}: the folder {file} does not exist"},
    {FailureKind::OutputFolderNotFolder,   Needs::Nothing,         "Cannot write {output}: {file} is not a folder"},
    {FailureKind::OutputFolderNotWritable, Needs::SystemError,     "Cannot write {output}: the folder {file} cannot be written ({error})"},
    {FailureKind::WorkerEnded,             Needs::Reason,          "The conversion of {file} ended abnormally: its worker process {reason}"},
    {FailureKind::LibrariesMissing,        Needs::Reason,          "Cannot load the media libraries: {reason}"},
    {FailureKind::LibrariesMissing,        Needs::Nothing,         "Cannot start: the media libraries are not loaded"},
    {FailureKind::BatchRunning,            Needs::Detail,          "Cannot {detail} while a batch is being converted"},
    {FailureKind::BatchRunning,            Needs::Nothing,         "Cannot start: a batch is already being converted"},
    {FailureKind::BatchStopping,           Needs::Detail,          "Cannot {detail} while a batch is being converted"},
    {FailureKind::BatchStopping,           Needs::Nothing,         "Cannot start: the previous batch is still stopping"},
    {FailureKind::NoTasks,                 Needs::Nothing,         "Cannot start: there is no task to convert"},
    {FailureKind::NoSuchTask,              Needs::Nothing,         "No task with index {detail}"},
    {FailureKind::Other,                   Needs::DetailAndReason, "Cannot {detail}: {reason}"},
    {FailureKind::Other,                   Needs::Reason,          "{reason}"},
    {FailureKind::Other,                   Needs::Nothing,         "The operation failed"},
};
// clang-format on

bool met(Needs needs, const TaskFailure& facts)
{
    // Each need is met when its facts are non-empty or non-zero; Nothing is always met.
    switch (needs) {
    case Needs::Nothing: return true;
    case Needs::Detail: return !facts.detail.empty();
    case Needs::Reason: return !facts.reason.empty();
    case Needs::SystemError: return facts.systemError != 0;
    case Needs::DetailAndReason: return !facts.detail.empty() && !facts.reason.empty();
    }
    // Reached only by a value outside Needs, which then counts as unmet.
    return false;
}

const char* wordingFor(const TaskFailure& facts)
{
    // Linear search in table order: the first matching row wins, so row order decides the wording.
    for (const Wording& wording : wordings)
        if (wording.kind == facts.kind && met(wording.needs, facts))
            return wording.text;
    // A kind without a sentence of its own here has the general one.
    TaskFailure general = facts;
    // The retry as Other ends after one step, because the Other row with Needs::Nothing matches
    // any facts.
    general.kind = FailureKind::Other;
    return wordingFor(general);
}

}  // namespace

std::string failureSentence(const TaskFailure& facts)
{
    // The row texts are string literals, so the view stays valid for the whole call.
    const std::string_view text = wordingFor(facts);
    // {error} is empty when systemError is 0; every row that uses it needs SystemError, so it is
    // filled wherever it appears.
    const std::pair<std::string_view, std::string> values[] = {
        {"{file}", quotedPath(facts.file)},
        {"{output}", quotedPath(facts.detail)},
        {"{detail}", facts.detail},
        {"{reason}", facts.reason},
        {"{error}", facts.systemError != 0 ? std::strerror(facts.systemError) : std::string()},
    };
    // One pass over the text: a value that holds "{file}" stays as it is.
    std::string sentence;
    // At each position the placeholders are tried in turn. A match appends its value and skips the
    // whole placeholder; otherwise one character is copied. For example, "No task with index
    // {detail}" with detail "7" gives "No task with index 7".
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            if (text.substr(i, placeholder.size()) == placeholder) {
                sentence += value;
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        // A brace that starts no known placeholder is copied as plain text.
        if (!replaced)
            sentence += text[i++];
    }
    return sentence;
}

}  // namespace engine
