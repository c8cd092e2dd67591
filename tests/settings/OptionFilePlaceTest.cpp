// Where option.ini lives: beside the executable in a folder the user can
// write (a build, a portable copy), in the user's configuration folder
// otherwise (an installed program).

#include "settings/OptionFile.h"

#include "support/IniText.h"
#include "support/QtPrinting.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs `probe` as a user who cannot write in `folder` and returns its text:
// in this process once the folder's write permissions are gone, or, for
// root, who writes anywhere, in a child process that gives up root first.
QString asUserWhoCannotWrite(const fs::path& folder, const std::function<QString()>& probe)
{
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (::geteuid() != 0)
        return probe();

    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const QByteArray text = testsupport::becomeNobody() ? probe().toUtf8() : QByteArrayLiteral("could not give up root");
        [[maybe_unused]] const ssize_t written = ::write(channel[1], text.constData(), static_cast<size_t>(text.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(text);
}

class OptionFilePlace : public ::testing::Test {
protected:
    OptionFilePlace()
    {
        // Others may pass through, so that an unprivileged child sees the
        // folders and is kept out only by their own permissions.
        fs::permissions(dir.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        fs::create_directory(dir.path() / "bin");
        platform.setExecutableFolder(folder("bin"));
        platform.setConfigFolder(folder("config"));
    }
    ~OptionFilePlace() override { fs::permissions(dir.path() / "bin", fs::perms::owner_all, fs::perm_options::add); }

    QString folder(const char* name) const { return QString::fromStdString(dir.file(name)); }

    testsupport::TempDir dir;
    testsupport::RecordingPlatform platform;
};

TEST_F(OptionFilePlace, AWritableProgramFolderKeepsItBesideTheProgram)
{
    const settings::OptionFile file = settings::optionFileOf(platform);
    EXPECT_EQ(file.path(), folder("bin") + QStringLiteral("/option.ini"));
    file.write(QStringLiteral("OutPath"), QStringLiteral("OutPath"), QStringLiteral("/x"));
    EXPECT_TRUE(QFileInfo::exists(folder("bin") + QStringLiteral("/option.ini")));
    EXPECT_FALSE(QFileInfo::exists(folder("config")));
}

TEST_F(OptionFilePlace, AReadOnlyProgramFolderSendsItToTheConfigFolder)
{
    const QString chosen = asUserWhoCannotWrite(dir.path() / "bin", [&] { return settings::optionFileOf(platform).path(); });
    const QString expected = folder("config") + QStringLiteral("/QuorvinXvid/option.ini");
    ASSERT_EQ(chosen, expected);

    // The first write makes the folder; the rules of the file stay the same.
    const settings::OptionFile file(chosen);
    file.write(QStringLiteral("Options"), QStringLiteral("After_Done"), QStringLiteral("3"));
    EXPECT_EQ(testsupport::readText(expected), QStringLiteral("[Options]\nAfter_Done=3\n"));
    EXPECT_EQ(file.value(QStringLiteral("Options"), QStringLiteral("After_Done")), QStringLiteral("3"));
}

}  // namespace
