/*
 * Tests how the output folder is read from and written to the option file, with a
 * RecordingPlatform whose folders lie in a temporary folder. The fixture builds the option file
 * anew on each call through optionFileOf, so a test that moves the platform's folders gets the
 * file from the new place. readOutputFolder returns the folder together with an optional error
 * text; it creates the folder it returns and writes the default when no value is stored.
 * writeOutputFolder stores only a folder that exists.
 */
#include "settings/OutputFolder.h"

#include "settings/DefaultFolders.h"
#include "support/IniText.h"
#include "support/QtPrinting.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using settings::OptionFile;
using testsupport::readText;
using testsupport::RecordingPlatform;
using testsupport::TempDir;
using testsupport::writeText;

namespace {

class OutputFolderTest : public ::testing::Test {
protected:
    // in("") gives the temporary folder itself, which the last test uses as a folder that surely
    // exists.
    QString in(const char* name) const { return QString::fromStdString(dir_.file(name)); }
    OptionFile file() const { return settings::optionFileOf(platform_); }
    // Read through the same missing-value rules as any value, so an empty value or Error gives
    // nullopt.
    std::optional<QString> stored() const { return file().value(QStringLiteral("OutPath"), QStringLiteral("OutPath")); }
    QString defaultFolder() const { return settings::defaultOutputFolder(platform_); }

    TempDir dir_;
    // dir_ is declared before platform_, so the temporary folder exists when the platform is built
    // from its path.
    RecordingPlatform platform_{dir_.path()};
};

bool isDir(const QString& path)
{
    return QFileInfo(path).isDir();
}

}  // namespace

TEST_F(OutputFolderTest, TheDefaultFoldersLieUnderHome)
{
    // The defaults are fixed names under the folder the platform was given, here the temporary
    // folder.
    EXPECT_EQ(defaultFolder(), in("Quorvin视频软件/输出"));
    EXPECT_EQ(settings::defaultSnapshotFolder(platform_), in("Quorvin视频软件/快照"));
}

TEST_F(OutputFolderTest, FirstStartCreatesAndStoresTheDefault)
{
    const settings::OutputFolderRead read = settings::readOutputFolder(file(), platform_);
    EXPECT_EQ(read.folder, defaultFolder());
    EXPECT_FALSE(read.error);
    EXPECT_TRUE(isDir(defaultFolder()));
    // The default is written back, so the next start finds it stored rather than missing.
    EXPECT_EQ(stored(), defaultFolder());
}

TEST_F(OutputFolderTest, AStoredFolderIsUsedAndCreatedWithItsParents)
{
    const QString wanted = in("a/b/输出");
    writeText(file().path(), QStringLiteral("[OutPath]\nOutPath=") + wanted + QLatin1Char('\n'));
    const settings::OutputFolderRead read = settings::readOutputFolder(file(), platform_);
    EXPECT_EQ(read.folder, wanted);
    EXPECT_TRUE(isDir(wanted));
    // Only the folder in use is created; the default is not made alongside it.
    EXPECT_FALSE(isDir(defaultFolder()));
}

TEST_F(OutputFolderTest, AFolderThatCannotBeCreatedIsStillUsedAndNothingIsWritten)
{
    writeText(in("plain-file"), QStringLiteral("x"));
    const QString impossible = in("plain-file/输出");
    const QString text = QStringLiteral("[OutPath]\nOutPath=") + impossible + QLatin1Char('\n');
    writeText(file().path(), text);
    const settings::OutputFolderRead read = settings::readOutputFolder(file(), platform_);
    EXPECT_EQ(read.folder, impossible);
    EXPECT_FALSE(read.error);
    // No default is written over the stored path, even though creating it failed.
    EXPECT_EQ(readText(file().path()), text);
    // The recording platform logged no calls, so no message was shown to the user.
    EXPECT_TRUE(platform_.calls.isEmpty());  // no message
}

TEST_F(OutputFolderTest, AMissingValueFallsBackToTheDefault)
{
    // Three forms of a missing value: no key at all, an empty value and the Error marker; each
    // gives the default, which is then stored.
    for (const char* text : {"[Skin]\nSetSkin=0\n", "[OutPath]\nOutPath=\n", "[OutPath]\nOutPath=Error\n"}) {
        SCOPED_TRACE(text);
        writeText(file().path(), QString::fromUtf8(text));
        EXPECT_EQ(settings::readOutputFolder(file(), platform_).folder, defaultFolder());
        EXPECT_EQ(stored(), defaultFolder());
    }
}

TEST_F(OutputFolderTest, ARefusedWriteStillGivesTheDefaultFolderAndTheError)
{
    // Neither the program's folder nor the configuration folder is a folder.
    writeText(in("plain-file"), QStringLiteral("x"));
    platform_.setExecutableFolder(in("plain-file"));
    platform_.setConfigFolder(in("plain-file"));
    const settings::OutputFolderRead read = settings::readOutputFolder(file(), platform_);
    EXPECT_EQ(read.folder, defaultFolder());
    // The program folder is a file, so the path chosen lies under the configuration folder, and
    // the error names that path.
    EXPECT_EQ(read.error, QStringLiteral("Unable to write to ") + in("plain-file/QuorvinXvid/option.ini"));
}

TEST_F(OutputFolderTest, OnlyAnExistingFolderIsWritten)
{
    // The folder does not exist, so nothing is written and no option file is created.
    settings::writeOutputFolder(file(), in("nowhere"));
    EXPECT_FALSE(file().exists());
    settings::writeOutputFolder(file(), in(""));  // the temporary folder itself exists
    EXPECT_EQ(stored(), in(""));
}
