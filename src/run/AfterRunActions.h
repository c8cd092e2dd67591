#pragma once
// What the program does when a batch has ended, as chosen in the Options
// dialog: open the output folder in the file browser, power the computer
// off, play the notification sound, or nothing. Each action is also a
// command of its own (the output folder's "打开" opens the folder at any
// time). None of them shows anything: a folder that cannot be opened, a
// refused power-off and a missing sound file pass in silence.
//
// The computer is powered off only after a batch that ended by itself, and
// only after a minute in which the user can keep it on
// (PowerOffCountdown.h): after the user pressed Stop, closing other
// programs with their unsaved work is the last thing they want.

#include "run/PowerOffCountdown.h"
#include "settings/ConversionOptions.h"

#include <QString>

namespace platform {
class Platform;
}

namespace run {

// The notification sound, one of the program's own data files.
inline constexpr const char* kNotificationSound = "sounds/ring001.wav";

class AfterRunActions {
public:
    // `ticker` counts the seconds before a power-off.
    explicit AfterRunActions(platform::Platform& platform, std::unique_ptr<SecondTicker> ticker = timerTicker())
        : platform_(platform), countdown_(platform, std::move(ticker))
    {
    }

    // Button20Click, "转换后打开文件夹".
    void openOutputFolder(const QString& folder);
    // Button25Click, "关机": asks the system to power off; a refusal changes
    // nothing.
    void powerOff();
    // Button29Click, " 播放提示音": plays the sound in the background when
    // the file is there.
    void playNotificationSound();

    // The action of `choice`, after a batch; `stopped`: the user stopped it.
    void afterBatch(settings::AfterDone choice, const QString& outputFolder, bool stopped);
    // A power-off counting down does not happen (closing, another batch).
    void cancelPowerOff() { countdown_.cancel(); }
    bool powerOffCountingDown() const { return countdown_.counting(); }

    QString notificationSoundFile() const;

private:
    platform::Platform& platform_;
    PowerOffCountdown countdown_;
};

}  // namespace run
