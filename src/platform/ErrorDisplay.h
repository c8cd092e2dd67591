#pragma once
// The application's error display: the one place where an error that
// escaped a command handler ends. The handler stops where the error
// happened; its message is shown through the platform's error box, in the
// words its owner gives for the errors it knows (the window words the
// engine's refusals in Chinese), else as the error's own message.

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace platform {

class Platform;

// The window and the preview pane each run their handlers through one.
class ErrorDisplay {
public:
    // The words for an error; empty: the error's own message.
    using ErrorWords = std::function<QString(const std::exception&)>;

    explicit ErrorDisplay(Platform& platform, ErrorWords words = {}) : platform_(platform), words_(std::move(words)) {}

    // Runs `handler`; an exception escaping it is shown and goes no further.
    void run(const std::function<void()>& handler) const;

private:
    Platform& platform_;
    ErrorWords words_;
};

}  // namespace platform
