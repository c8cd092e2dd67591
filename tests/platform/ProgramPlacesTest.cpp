// The places of the desktop platform: the user's configuration folder and
// the program's own data files, beside the executable or installed.

#include "platform/ProgramData.h"
#include "platform/QtPlatform.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

// Sets an environment variable for one scope, or takes it away.
class ScopedEnvironment {
public:
    // Keeps the old value if there was one; a null value unsets the variable for the scope.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // Puts back the old value, or unsets the variable if it had none.
    ~ScopedEnvironment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ConfigFolder, FollowsXdgConfigHomeAndDefaultsToDotConfig)
{
    testsupport::TempDir home;
    // HOME points at a fresh folder, so the default configuration folder is predictable.
    const ScopedEnvironment homeVariable("HOME", home.path().string());
    const platform::QtPlatform platform(QStringLiteral("QuorvinXvid"));
    {
        const ScopedEnvironment config("XDG_CONFIG_HOME", home.file("settings"));
        // Set, XDG_CONFIG_HOME is used as it stands.
        EXPECT_EQ(platform.configFolder().toStdString(), home.file("settings"));
    }
    // Unset, the folder falls back to .config under HOME.
    const ScopedEnvironment config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(platform.configFolder().toStdString(), home.file(".config"));
}

TEST(ProgramData, BesideTheExecutableFirstThenTheInstalledDataFolder)
{
    struct Case {
        const char* name;
        bool besideExists;
        bool installedExists;
        // Whether the installed copy is the expected answer; otherwise the path beside bin is.
        bool installedFound;
    } cases[] = {
        {"neither: the place beside", false, false, false},
        {"installed only", false, true, true},
        {"both: the copy beside wins", true, true, false},
    };
    for (const Case& c : cases) {
        testsupport::TempDir prefix;
        const QString bin = QString::fromStdString(prefix.file("bin"));
        const QString beside = bin + QStringLiteral("/sounds/ring001.wav");
        // The installed folder is derived from the executable's folder.
        const QString installed = platform::installedDataFolder(bin) + QStringLiteral("/sounds/ring001.wav");
        // The two candidates must lie apart, or the cases could not tell them apart.
        ASSERT_FALSE(installed.startsWith(bin + QLatin1Char('/'))) << installed.toStdString();
        // Creates only the files the case asks for, with their folders.
        for (auto [wanted, file] : {std::pair{c.besideExists, beside}, std::pair{c.installedExists, installed}}) {
            if (!wanted)
                continue;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
            ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
        }
        // In the neither case the path beside bin is expected even though no file is there.
        EXPECT_EQ(platform::findProgramDataFile(bin, QStringLiteral("sounds/ring001.wav")).toStdString(),
                  (c.installedFound ? installed : beside).toStdString())
            << c.name;
    }
}

}  // namespace
