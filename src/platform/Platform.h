#pragma once
// The program's effects on the desktop and the system go through this
// interface: message boxes, file and folder dialogs, the desktop shell,
// power off, sounds, the desktop session, and where the program's places
// are. Its own files (option.ini, the default output and snapshot folders,
// snapshots, outputs) it reads and writes itself, in the folders named
// here. The program gets one Platform at start-up; tests hand in a
// recording fake whose folders are temporary ones.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

class DesktopSession;

// A box shown by showNotice(). Letting go of it closes the box.
class NoticeBox {
public:
    virtual ~NoticeBox() = default;
    virtual void setText(const QString& text) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Information box: title "提示", information icon, one OK button.
    virtual void showInfo(const QString& text) = 0;
    // Plain box with the given caption, an exclamation icon and one OK button.
    virtual void showWarning(const QString& caption, const QString& text) = 0;
    // The application's error display, for an error that escaped a command.
    virtual void showError(const QString& text) = 0;
    // A box that does not wait for the user: `text` and one button
    // `buttonCaption`, above the other windows. Pressing the button or
    // closing the box runs `dismissed` once and closes it.
    virtual std::unique_ptr<NoticeBox> showNotice(const QString& text, const QString& buttonCaption,
                                                  std::function<void()> dismissed) = 0;
    // A question: title "提示", question icon, one button per choice, the
    // first the default (Enter). Returns the index of the choice taken; the
    // box cannot be closed without one.
    virtual int ask(const QString& text, const QStringList& choices) = 0;

    // File dialogs. `filter` is a list of "description|patterns|" pairs, the
    // patterns separated by ";", the first pair in force when it opens.
    // Each returns an empty result when cancelled.
    virtual QString chooseOpenFile(const QString& title, const QString& filter) = 0;
    virtual QStringList chooseOpenFiles(const QString& title, const QString& filter) = 0;
    // Folder dialog opening on `startFolder` (empty: the top level).
    // Returns the chosen folder, or an empty text when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;

    // The desktop shell: a folder in the file browser, an address in the browser.
    virtual void openFolder(const QString& path) = 0;
    // The sleep lock, the dock entry and the notifications of a batch.
    virtual DesktopSession& desktopSession() = 0;
    virtual void openUrl(const QString& url) = 0;

    // Asks the system to power the computer off. False when it refuses.
    virtual bool powerOff() = 0;
    // Plays a WAV file in the background and returns at once.
    virtual void playSound(const QString& wavFile) = 0;

    // The folder of the running executable, without a trailing separator.
    virtual QString executableFolder() const = 0;
    // The user's home folder, without a trailing separator.
    virtual QString homeFolder() const = 0;
    // The folder for the user's settings of every program ($XDG_CONFIG_HOME,
    // by default ~/.config), without a trailing separator.
    virtual QString configFolder() const = 0;
    // The folder for the state programs keep between runs ($XDG_STATE_HOME,
    // by default ~/.local/state), without a trailing separator. Empty:
    // nothing is kept.
    virtual QString stateFolder() const = 0;
    // The path of one of the program's own read-only files, such as
    // "sounds/ring001.wav": beside the executable in a build or a portable
    // copy, in the shared data folder in an installed one.
    virtual QString programDataFile(const QString& relativePath) const = 0;
};

}  // namespace platform
