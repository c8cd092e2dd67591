#pragma once
// The commands of the main window and their enabled states. A command's
// tool button and its menu items share one enabled state (the tool buttons
// show their disabled picture with it); events of the job list and the
// batch change the states as CommandEvents.h lists.

#include "app/CommandEvents.h"

#include <QList>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace app {

class CommandSet {
public:
    // Ties a tool button or a menu item to `command`.
    void bind(Command command, QWidget* button);
    void bind(Command command, QAction* item);
    // Runs `follower` with the new state whenever `command` is enabled or
    // disabled (the settings controls' lock, the job list's file drops).
    void follow(Command command, std::function<void(bool enabled)> follower);
    // Shows Pause (true) or Resume (false) in their shared place.
    void onPauseResumeShown(std::function<void(bool pauseShown)> show) { showPause_ = std::move(show); }

    // Makes the changes of `event`, in their order.
    void apply(CommandEvent event);

    void setEnabled(Command command, bool enabled);
    // The state last set (disabled before any).
    bool isEnabled(Command command) const { return enabled_[index(command)]; }
    // Whether Pause (true) or Resume (false) is the one shown.
    bool isPauseShown() const { return pauseShown_; }

private:
    static int index(Command command) { return static_cast<int>(command); }

    struct Members {
        QList<QPointer<QWidget>> buttons;
        QList<QPointer<QAction>> items;
        std::vector<std::function<void(bool)>> followers;
    };
    std::array<Members, kCommandCount> members_;
    std::array<bool, kCommandCount> enabled_{};
    std::function<void(bool)> showPause_;
    bool pauseShown_ = true;
};

}  // namespace app
