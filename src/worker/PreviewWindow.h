#pragma once
// The converter's own preview: a window of the worker process showing the
// frames being converted. Created on the first frame after it is switched
// on, closed when it is switched off. Used from one thread only.

#include "engine/base/Result.h"

#include <memory>
#include <string>

struct AVFrame;

namespace worker {

class PreviewWindow {
public:
    explicit PreviewWindow(std::string title);
    ~PreviewWindow();
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Shows the frame, at most 25 times a second. Fails, with the same
    // reason each time, once the window cannot be shown (no display).
    engine::Result<void> show(const AVFrame& frame);
    void close();
    // Lets a window the user closed, or one that failed, be opened again.
    void allowAgain()
    {
        closedByUser_ = false;
        failure_.clear();
    }
    bool isOpen() const { return sdl_ != nullptr; }
    // True when the user closed the window.
    bool closedByUser() const { return closedByUser_; }

private:
    struct Sdl;
    engine::Result<void> open(int width, int height);

    std::string title_;
    std::unique_ptr<Sdl> sdl_;
    bool closedByUser_ = false;
    std::string failure_;  // why the window cannot be shown; empty while it can
};

}  // namespace worker
