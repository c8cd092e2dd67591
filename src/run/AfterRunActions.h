#pragma once
// What the program does when a batch has ended, as chosen in the Options
// dialog: open the output folder in the file browser, power the computer
// off, play the notification sound, or nothing. Each action is also a
// command of its own (the output folder's "打开" opens the folder at any
// time). None of them shows anything: a folder that cannot be opened, a
// refused power-off and a missing sound file pass in silence.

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
    explicit AfterRunActions(platform::Platform& platform) : platform_(platform) {}

    // Button20Click, "转换后打开文件夹".
    void openOutputFolder(const QString& folder);
    // Button25Click, "关机": asks the system to power off; a refusal changes
    // nothing.
    void powerOff();
    // Button29Click, " 播放提示音": plays the sound in the background when
    // the file is there.
    void playNotificationSound();

    // The action of `choice`, after a batch.
    void afterBatch(settings::AfterDone choice, const QString& outputFolder);

    QString notificationSoundFile() const;

private:
    platform::Platform& platform_;
};

}  // namespace run
