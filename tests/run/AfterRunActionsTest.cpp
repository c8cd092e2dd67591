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
#include <filesystem>

namespace {

using settings::AfterDone;

class AfterRunActionsTest : public ::testing::Test {
protected:
    QString folder(const std::string& name) const { return QString::fromStdString(dir.file(name)); }

    testsupport::TempDir dir;
    testsupport::RecordingPlatform platform{dir.path()};
    run::AfterRunActions actions{platform};
};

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
        {AfterDone::PowerOff, {QStringLiteral("powerOff")}},
        {AfterDone::PlaySound, {QStringLiteral("playSound: ") + folder("sounds/ring001.wav")}},
        {AfterDone::Nothing, {}},
    };
    for (const Case& c : cases) {
        platform.calls.clear();
        actions.afterBatch(c.choice, folder("out"));
        EXPECT_EQ(platform.calls, c.calls) << static_cast<int>(c.choice);
    }
}

TEST_F(AfterRunActionsTest, WhatCannotBeDonePassesInSilence)
{
    platform.powerOffAccepted = false;
    actions.afterBatch(AfterDone::PowerOff, folder("out"));
    actions.afterBatch(AfterDone::PlaySound, folder("out"));    // no sounds folder
    actions.afterBatch(AfterDone::OpenFolder, folder("gone"));  // deleted during the batch
    EXPECT_EQ(platform.calls, QStringList{QStringLiteral("powerOff")});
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
