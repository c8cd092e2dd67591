#pragma once
// What each event of the job list and the batch does to the commands.
//
// The program keeps no state variable for its commands: each event changes
// the commands it names, in the order listed, and leaves the others as
// they are. The states a user sees follow from the events:
//
//   Empty     start-up, Clear, deleting the last row
//   Ready     a source added, a row deleted with rows left
//   Running   Started (after a successful submission), Resumed
//   Paused    Paused
//   Stopping  Stopping (Pause and Resume keep what they had)
//   Stopped   BatchEnded after Stopping
//   Done      BatchEnded while running or paused
//
// After a batch the only list command left is Clear; adding needs Clear
// first, and after a stopped batch Start converts the whole list anew.
// Every batch end shows Pause again (disabled): a batch stopped or ended
// while paused has nothing left to resume.

#include <span>

namespace app {

// The commands whose enabled state changes. A command's tool button and
// menu items share its state. SettingsControls is the group of nine
// controls locked during a batch: the category and profile selectors, the
// six preset lists and the output folder's "浏览...".
enum class Command { Add, Delete, Rename, Clear, Start, Stop, Pause, Resume, SettingsControls };
inline constexpr int kCommandCount = 9;

enum class CommandEvent {
    StartUp,
    SourceAdded,
    DeletedWithRowsLeft,
    DeletedLastRow,
    Cleared,
    Started,  // the run's submission succeeded
    Paused,
    Resumed,
    Stopping,  // Stop was used; the tasks are ending
    BatchEnded,
};

struct CommandChange {
    Command command;
    bool enabled;
};

// Pause and Resume share one place on the tool bar; some events choose
// which of the two is shown.
enum class PauseResumeShown { Unchanged, Pause, Resume };

struct CommandEventEffect {
    std::span<const CommandChange> changes;  // in the order they are made
    PauseResumeShown shown;
};

CommandEventEffect effectOf(CommandEvent event);

}  // namespace app
