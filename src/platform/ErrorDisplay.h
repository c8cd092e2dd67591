#pragma once
// The application's error display: the one place where an error that
// escaped a command handler ends. The handler stops where the error
// happened; its message is shown through the platform's error box, a
// refusal of the engine in the window's words (run/FailureTexts.h).

#include <functional>

namespace platform {

class Platform;

// The window and the preview pane each run their handlers through one.
class ErrorDisplay {
public:
    explicit ErrorDisplay(Platform& platform) : platform_(platform) {}

    // Runs `handler`; an exception escaping it is shown and goes no further.
    void run(const std::function<void()>& handler) const;

private:
    Platform& platform_;
};

}  // namespace platform
