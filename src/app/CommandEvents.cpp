/*
 * Maps each job-list or batch event to a fixed list of enabled-state changes and a choice of which
 * of Pause and Resume to show. The tables are constexpr arrays with static storage, so the spans
 * that effectOf returns stay valid for the program's life, and CommandSet::apply walks them in
 * order.
 */
#include "app/CommandEvents.h"

#include <stdexcept>
#include <string>

namespace app {

namespace {

using C = Command;
constexpr bool on = true;
constexpr bool off = false;

// Start-up and Started set all nine commands; the other tables leave the commands they omit as
// they were.
constexpr CommandChange kStartUp[] = {
    {C::Add, on},   {C::Delete, off}, {C::Rename, off}, {C::Clear, off},           {C::Start, off},
    {C::Stop, off}, {C::Pause, off},  {C::Resume, off}, {C::SettingsControls, on},
};
constexpr CommandChange kSourceAdded[] = {
    {C::Delete, on},
    {C::Rename, on},
    {C::Clear, on},
    {C::Start, on},
};
constexpr CommandChange kDeletedLastRow[] = {
    {C::Delete, off},
    {C::Rename, off},
    {C::Clear, off},
    {C::Start, off},
};
constexpr CommandChange kCleared[] = {
    {C::Add, on}, {C::Delete, off}, {C::Rename, off}, {C::Clear, off}, {C::Start, off},
};
constexpr CommandChange kStarted[] = {
    {C::Add, off},    {C::SettingsControls, off},
    {C::Delete, off}, {C::Rename, off},
    {C::Clear, off},  {C::Start, off},
    {C::Stop, on},    {C::Pause, on},
    {C::Resume, off},
};
constexpr CommandChange kPaused[] = {{C::Pause, off}, {C::Resume, on}};
constexpr CommandChange kResumed[] = {{C::Pause, on}, {C::Resume, off}};
constexpr CommandChange kStopping[] = {{C::Stop, off}, {C::Start, on}, {C::SettingsControls, on}};
// Neither Add nor Start is touched here. After Started (Start off) and then BatchEnded, Start
// stays off. After Stopping (Start on) and then BatchEnded, Start stays on. Add stays off until
// Cleared.
constexpr CommandChange kBatchEnded[] = {
    {C::Delete, off}, {C::Rename, off},          {C::Clear, on}, {C::Stop, off}, {C::Pause, off},
    {C::Resume, off}, {C::SettingsControls, on},
};

}  // namespace

CommandEventEffect effectOf(CommandEvent event)
{
    using E = CommandEvent;
    using S = PauseResumeShown;
    switch (event) {
    case E::StartUp: return {kStartUp, S::Pause};
    case E::SourceAdded: return {kSourceAdded, S::Unchanged};
    // Deleting a row that leaves others behind reuses the source-added table, since the list still
    // has rows.
    case E::DeletedWithRowsLeft: return {kSourceAdded, S::Unchanged};
    case E::DeletedLastRow: return {kDeletedLastRow, S::Unchanged};
    case E::Cleared: return {kCleared, S::Unchanged};
    case E::Started: return {kStarted, S::Pause};
    case E::Paused: return {kPaused, S::Resume};
    case E::Resumed: return {kResumed, S::Pause};
    case E::Stopping: return {kStopping, S::Unchanged};
    case E::BatchEnded: return {kBatchEnded, S::Pause};
    }
    // Reached only for a value outside the enumerators, such as one made by a cast.
    throw std::invalid_argument("unknown command event " + std::to_string(static_cast<int>(event)));
}

}  // namespace app
