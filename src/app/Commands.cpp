/*
 * Keeps, for each command, its bound buttons, menu items and followers, and pushes every state
 * change to all of them; apply turns an event into those changes through effectOf.
 */
#include "app/Commands.h"

#include <QAction>
#include <QWidget>

namespace app {

void CommandSet::bind(Command command, QWidget* button)
{
    members_[index(command)].buttons << button;
}

void CommandSet::bind(Command command, QAction* item)
{
    members_[index(command)].items << item;
}

void CommandSet::follow(Command command, std::function<void(bool)> follower)
{
    members_[index(command)].followers.push_back(std::move(follower));
}

void CommandSet::apply(CommandEvent event)
{
    const CommandEventEffect effect = effectOf(event);
    for (const CommandChange& change : effect.changes)
        setEnabled(change.command, change.enabled);
    if (effect.shown == PauseResumeShown::Unchanged)
        return;
    // Updated even without a callback: Paused sets it false and Resumed sets it true.
    pauseShown_ = effect.shown == PauseResumeShown::Pause;
    if (showPause_)
        showPause_(pauseShown_);
}

void CommandSet::setEnabled(Command command, bool enabled)
{
    // The stored state is written before anyone is told, so a follower that calls isEnabled sees
    // the new value.
    enabled_[index(command)] = enabled;
    Members& members = members_[index(command)];
    for (QWidget* button : members.buttons) {
        // QPointer turns a control destroyed since binding into null, and null controls are
        // skipped.
        if (button)
            button->setEnabled(enabled);
    }
    for (QAction* item : members.items) {
        if (item)
            item->setEnabled(enabled);
    }
    for (const auto& follower : members.followers)
        follower(enabled);
}

}  // namespace app
