/*
 * Builds a preview pane over the fixture's player, recording platform and folder chooser, and
 * routes its hooks into the log, focusRequests and rowSelected fields that tests read and set.
 * Tests then drive the player's queued events and Qt's events together through pump or pumpUntil.
 */
#include "PaneFixture.h"

#include "preview/VideoScreen.h"
#include "support/MediaFixture.h"

#include <QCoreApplication>

#include <chrono>

namespace previewtest {

// The platform is rooted in dir, which the header declares first, so dir exists before the
// platform is built from it.
PaneFixture::PaneFixture() : platform(dir.path())
{
    pane = std::make_unique<preview::PreviewPane>(player, platform, chooser);
    preview::PreviewHooks hooks;
    hooks.appendLog = [this](const QString& line) { log << line; };
    hooks.focusJobList = [this] { ++focusRequests; };
    hooks.jobRowSelected = [this] { return rowSelected; };
    pane->setHooks(hooks);
}

// The pane goes first, while the player, chooser and platform it was built on still exist.
PaneFixture::~PaneFixture()
{
    pane.reset();
}

QString PaneFixture::clip(const std::string& name, double seconds, int width, int height)
{
    testsupport::ClipSpec spec;
    spec.name = name;
    spec.seconds = seconds;
    spec.width = width;
    spec.height = height;
    return QString::fromStdString(testsupport::makeClip(spec));
}

bool PaneFixture::pumpUntil(const std::function<bool()>& done)
{
    // The bound only keeps a broken player from hanging the test run.
    auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        // Gives up after 60 s and returns false rather than looping forever.
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        dispatcher.pump(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
    }
    return true;
}

void PaneFixture::pump()
{
    dispatcher.pump();
    QCoreApplication::processEvents();
}

bool PaneFixture::openPreview(const QString& file)
{
    pane->setPreviewFile(file);
    // Counts frames before the click, so only a frame that arrives afterwards makes openPreview
    // succeed.
    int before = pane->screen()->framesReceived();
    pane->Button31Click();
    return player.IsOpen() && pumpUntil([&] { return pane->screen()->framesReceived() > before; });
}

settings::OptionFile PaneFixture::optionFile() const
{
    // The option file belonging to this fixture's platform.
    return settings::optionFileOf(platform);
}

}  // namespace previewtest
