// The actions after a batch through the recording platform, and the
// notification sound the build places beside the executables.

#include "run/AfterRunActions.h"

#include "platform/SdlSoundPlayer.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <functional>
#include <filesystem>

namespace {

using settings::AfterDone;

// The seconds of a countdown, given by the test.
class HandTicker final : public run::SecondTicker {
public:
    explicit HandTicker(std::function<void()>& tick) : tick_(tick) {}
    void start(std::function<void()> tick) override { tick_ = std::move(tick); }
    void stop() override { tick_ = nullptr; }

private:
    std::function<void()>& tick_;
};

class AfterRunActionsTest : public ::testing::Test {
protected:
    QString folder(const std::string& name) const { return QString::fromStdString(dir.file(name)); }
    // Lets `seconds` pass, as far as the countdown still counts.
    void pass(int seconds)
    {
        for (int i = 0; i < seconds && tick; ++i)
            tick();
    }

    testsupport::TempDir dir;
    testsupport::RecordingPlatform platform{dir.path()};
    std::function<void()> tick;
    run::AfterRunActions actions{platform, std::make_unique<HandTicker>(tick)};
};

const QString kCountdownShown = QStringLiteral("showNotice: 将在 60 秒后关闭计算机");

TEST_F(AfterRunActionsTest, EachChoiceRunsItsOneAction)
{
    // The sound is there, so that playing it is a visible call.
    ASSERT_TRUE(QDir().mkpath(folder("sounds")));
    QFile(actions.notificationSoundFile()).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(folder("out")));

    struct Case {
        AfterDone choice;
        QStringList calls;
    } cases[] = {
        {AfterDone::OpenFolder, {QStringLiteral("openFolder: ") + folder("out")}},
        {AfterDone::PowerOff, {kCountdownShown}},
        {AfterDone::PlaySound, {QStringLiteral("playSound: ") + folder("sounds/ring001.wav")}},
        {AfterDone::Nothing, {}},
    };
    for (const Case& c : cases) {
        platform.calls.clear();
        actions.afterBatch(c.choice, folder("out"), false);
        EXPECT_EQ(platform.calls, c.calls) << static_cast<int>(c.choice);
        actions.cancelPowerOff();
    }
}

// After a stop there is no power-off; after a batch that ended by itself,
// a minute counted down in a box that can keep the computer on.
TEST_F(AfterRunActionsTest, PowerOffComesOnlyAfterAMinuteTheUserCanCancel)
{
    actions.afterBatch(AfterDone::PowerOff, folder("out"), true);
    EXPECT_EQ(platform.calls, QStringList());

    actions.afterBatch(AfterDone::PowerOff, folder("out"), false);
    EXPECT_EQ(platform.calls, QStringList{kCountdownShown});
    ASSERT_TRUE(platform.noticeOpen());
    EXPECT_EQ(platform.notices.back()->button, QStringLiteral("取消"));
    pass(59);
    EXPECT_EQ(platform.powerOffRequests, 0);
    EXPECT_EQ(platform.notices.back()->texts.size(), 60);
    EXPECT_EQ(platform.notices.back()->texts.back(), QStringLiteral("将在 1 秒后关闭计算机"));
    pass(1);
    EXPECT_EQ(platform.powerOffRequests, 1);
    EXPECT_FALSE(platform.noticeOpen());
    EXPECT_FALSE(actions.powerOffCountingDown());

    // "取消" keeps the computer on, and so does closing the window.
    actions.afterBatch(AfterDone::PowerOff, folder("out"), false);
    pass(30);
    platform.pressNoticeButton();
    EXPECT_FALSE(actions.powerOffCountingDown());
    pass(60);
    actions.afterBatch(AfterDone::PowerOff, folder("out"), false);
    actions.cancelPowerOff();
    EXPECT_FALSE(platform.noticeOpen());
    pass(60);
    EXPECT_EQ(platform.powerOffRequests, 1);
}

TEST_F(AfterRunActionsTest, WhatCannotBeDonePassesInSilence)
{
    platform.powerOffAccepted = false;
    actions.afterBatch(AfterDone::PowerOff, folder("out"), false);
    pass(60);
    actions.afterBatch(AfterDone::PlaySound, folder("out"), false);    // no sounds folder
    actions.afterBatch(AfterDone::OpenFolder, folder("gone"), false);  // deleted during the batch
    EXPECT_EQ(platform.calls, (QStringList{kCountdownShown, QStringLiteral("powerOff")}));
}

TEST(NotificationSound, TheBuildPlacesAPlayableSoundBesideTheExecutables)
{
    const std::filesystem::path sound = std::filesystem::path(std::getenv("QVX_BIN_DIR")) / run::kNotificationSound;
    ASSERT_TRUE(std::filesystem::is_regular_file(sound)) << sound;
    platform::SdlSoundPlayer player;  // SDL's dummy audio driver in tests
    std::string error;
    EXPECT_TRUE(player.play(sound.string(), &error)) << error;
    EXPECT_TRUE(player.isPlaying());
    player.stop();
}

}  // namespace
