// The program installed by `cmake --install` into a temporary prefix, as a
// desktop and its users meet it: every file in its freedesktop place and
// nothing else, a desktop entry that validates and offers the program for
// the files its open dialog lists, and the installed programs finding their
// worker, their sound and the place of their settings.

#include "jobs/SourceFilters.h"
#include "platform/ProgramData.h"

#include "support/Ffprobe.h"
#include "support/MediaFixture.h"
#include "support/TempDir.h"
#include "support/TextFiles.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMimeDatabase>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::shellQuote;

namespace {

using testsupport::readAll;

// The keys of the [Desktop Entry] group, each with its value.
std::map<std::string, std::string> desktopEntryKeys(const fs::path& file)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(readAll(file));
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && line[0] != '#' && line[0] != '[')
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

QStringList splitList(const std::string& value)
{
    return QString::fromStdString(value).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The icon sizes rendered for the theme: N of each quorvinxvid-N.png.
std::set<int> renderedIconSizes()
{
    std::set<int> sizes;
    for (const fs::directory_entry& entry : fs::directory_iterator(QVX_ICONS_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("quorvinxvid-") && name.ends_with(".png"))
            sizes.insert(std::stoi(name.substr(12)));
    }
    return sizes;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Others may pass through, so that nobody can run the installed
        // program in the test that needs an unprivileged user.
        fs::permissions(prefix_.path(), fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
        std::string output;
        const int status = testsupport::runCommand(shellQuote(QVX_CMAKE_COMMAND) + " --install " +
                                                       shellQuote(QVX_BUILD_DIR) + " --prefix " +
                                                       shellQuote(prefix_.path().string()),
                                                   &output);
        ASSERT_EQ(status, 0) << output;
    }

    fs::path at(const std::string& relative) const { return prefix_.path() / relative; }

    testsupport::TempDir prefix_;
};

TEST_F(Installed, EveryFileIsInItsFreedesktopPlaceAndNothingElseIsInstalled)
{
    std::map<std::string, bool> expected = {
        // relative path, executable
        {"bin/quorvinxvid", true},
        {"bin/quorvinxvid-convert", true},
        {"bin/quorvinxvid-worker", true},
        {"share/quorvinxvid/sounds/ring001.wav", false},
        {"share/applications/quorvinxvid.desktop", false},
        {"share/icons/hicolor/scalable/apps/quorvinxvid.svg", false},
        {"share/man/man1/quorvinxvid-convert.1.gz", false},
        {"share/metainfo/example.quorvinxvid.QuorvinXvid.metainfo.xml", false},
        {"share/doc/quorvinxvid/user-guide.zh_CN.html", false},
    };
    const std::set<int> sizes = renderedIconSizes();
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(sizes.contains(size)) << "no " << size << " pixel icon";
    for (int size : sizes) {
        const std::string picture = "share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                    "/apps/quorvinxvid.png";
        expected[picture] = false;
        const QImage image(QString::fromStdString(at(picture).string()));
        EXPECT_EQ(image.size(), QSize(size, size)) << picture;
    }

    std::set<std::string> installed;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prefix_.path()))
        if (!entry.is_directory())
            installed.insert(fs::relative(entry.path(), prefix_.path()).string());
    std::set<std::string> wanted;
    for (const auto& [path, executable] : expected) {
        wanted.insert(path);
        const fs::perms permissions = fs::status(at(path)).permissions();
        EXPECT_EQ((permissions & fs::perms::others_exec) != fs::perms::none, executable) << path;
        EXPECT_NE(permissions & fs::perms::others_read, fs::perms::none) << path;
    }
    EXPECT_EQ(installed, wanted);
}

TEST_F(Installed, TheDesktopEntryValidatesAndStartsTheProgramWithTheFiles)
{
    const fs::path entry = at("share/applications/quorvinxvid.desktop");
    std::string complaints;
    EXPECT_EQ(testsupport::runCommand("desktop-file-validate " + shellQuote(entry.string()), &complaints), 0);
    EXPECT_EQ(complaints, "");

    std::map<std::string, std::string> keys = desktopEntryKeys(entry);
    EXPECT_EQ(keys["Exec"], "quorvinxvid %F");
    EXPECT_TRUE(fs::is_regular_file(at("bin") / keys["TryExec"])) << keys["TryExec"];
    EXPECT_TRUE(fs::is_regular_file(at("share/icons/hicolor/scalable/apps") / (keys["Icon"] + ".svg")));
    EXPECT_TRUE(splitList(keys["Categories"]).contains(QStringLiteral("AudioVideo"))) << keys["Categories"];
    EXPECT_EQ(keys["Name[zh_CN]"], "QuorvinXvid视频格式转换器");
    EXPECT_FALSE(keys["Name"].empty());
}

// What software centres read: AppStream's own validator finds no error and
// no warning, and the media types are those of the desktop entry. The
// installed program finds its guide.
TEST_F(Installed, TheMetainfoValidatesAndTheGuideIsFound)
{
    const fs::path metainfo = at("share/metainfo/example.quorvinxvid.QuorvinXvid.metainfo.xml");
    const std::string text = readAll(metainfo);
    QStringList mediaTypes;
    for (size_t at = text.find("<mediatype>"); at != std::string::npos; at = text.find("<mediatype>", at + 1)) {
        const size_t start = at + std::strlen("<mediatype>");
        mediaTypes << QString::fromStdString(text.substr(start, text.find('<', start) - start));
    }
    EXPECT_EQ(mediaTypes, splitList(desktopEntryKeys(at("share/applications/quorvinxvid.desktop"))["MimeType"]));
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">quorvinxvid.desktop</launchable>"), std::string::npos);
    EXPECT_NE(text.find("<release version=\"10.8.0\""), std::string::npos);

    EXPECT_EQ(platform::findUserGuide(QString::fromStdString(at("bin").string())),
              QString::fromStdString(at("share/doc/quorvinxvid/user-guide.zh_CN.html").string()));

    if (testsupport::runCommand("command -v appstreamcli >/dev/null") != 0)
        GTEST_SKIP() << "appstreamcli is not installed (Debian's package appstream)";
    std::string report;
    const int status = testsupport::runCommand("appstreamcli validate --no-color --no-net " + shellQuote(metainfo.string()),
                                               &report);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report.find("W:"), std::string::npos) << report;
    EXPECT_EQ(report.find("E:"), std::string::npos) << report;
}

// Both ways: every extension of the open dialog's filters that the MIME
// database knows has one of its types in the entry, and every type in the
// entry is the type of one of those extensions.
TEST_F(Installed, TheDesktopEntryOpensTheTypesTheOpenDialogLists)
{
    QSet<QString> extensions;
    for (const jobs::SourceFilter& filter : jobs::sourceFilters()) {
        for (const QString& pattern :
             QString::fromUtf8(filter.patterns.data(), static_cast<qsizetype>(filter.patterns.size()))
                 .split(QLatin1Char(';'))) {
            const QString extension = pattern.trimmed().mid(2).toLower();  // "*.AVI" -> "avi"
            if (!extension.isEmpty() && extension != QLatin1String("*"))
                extensions.insert(extension);
        }
    }
    ASSERT_FALSE(extensions.isEmpty());

    const QMimeDatabase database;
    QSet<QString> listed;
    for (const QString& name : splitList(desktopEntryKeys(at("share/applications/quorvinxvid.desktop"))["MimeType"])) {
        const QMimeType type = database.mimeTypeForName(name);
        EXPECT_TRUE(type.isValid()) << name.toStdString() << " is unknown to the MIME database";
        listed.insert(type.name());
        bool ofAnExtension = false;
        for (const QString& glob : type.globPatterns())
            ofAnExtension = ofAnExtension || extensions.contains(glob.mid(2).toLower());
        EXPECT_TRUE(ofAnExtension) << name.toStdString() << " is the type of no extension the open dialog lists";
    }

    for (const QString& extension : extensions) {
        const QList<QMimeType> types = database.mimeTypesForFileName(QStringLiteral("clip.") + extension);
        if (types.isEmpty())
            continue;  // no desktop can tell such a file's type by its name either
        bool offered = false;
        QStringList names;
        for (const QMimeType& type : types) {
            offered = offered || listed.contains(type.name());
            names << type.name();
        }
        EXPECT_TRUE(offered) << "." << extension.toStdString() << " (" << names.join(QLatin1Char(' ')).toStdString()
                             << ") is not in the entry's MimeType";
    }
}

TEST_F(Installed, TheConverterFindsItsWorkerAndTheProgramItsSound)
{
    const QString bin = QString::fromStdString(at("bin").string());
    EXPECT_EQ(platform::findProgramDataFile(bin, QStringLiteral("sounds/ring001.wav")).toStdString(),
              at("share/quorvinxvid/sounds/ring001.wav").string());

    // Each conversion runs in a worker process: the installed converter
    // must find the installed worker.
    const std::string clip = testsupport::makeClip({.name = "install-clip.mp4", .seconds = 1, .extraArgs = {}});
    testsupport::TempDir out;
    std::string output;
    const int status = testsupport::runCommand(shellQuote(at("bin/quorvinxvid-convert").string()) + " --profile 100 -o " +
                                                   shellQuote(out.path().string()) + " " + shellQuote(clip),
                                               &output);
    ASSERT_EQ(status, 0) << output;
    const std::string converted = (out.path() / "install-clip.avi").string();
    const auto probed = testsupport::ffprobe(converted);
    ASSERT_TRUE(probed) << output;
    EXPECT_NE(probed->firstOf("video"), nullptr);
    EXPECT_NE(probed->firstOf("audio"), nullptr);
}

// `man quorvinxvid-convert` finds the installed page, and man renders it
// without a complaint of the formatter (a roff mistake shows as a warning
// or as lost text).
TEST_F(Installed, TheConvertersManualPageOpens)
{
    const std::string page = at("share/man/man1/quorvinxvid-convert.1.gz").string();
    const std::string ways[] = {
        "man -M " + shellQuote(at("share/man").string()) + " quorvinxvid-convert",
        "man -l " + shellQuote(page),
    };
    std::string help;
    ASSERT_EQ(testsupport::runCommand(shellQuote(at("bin/quorvinxvid-convert").string()) + " --help", &help), 0);
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        std::string shown;
        EXPECT_EQ(testsupport::runCommand("LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat " + way, &shown), 0) << shown;
        EXPECT_EQ(shown.find("warning:"), std::string::npos) << shown;
        EXPECT_NE(shown.find("QUORVINXVID-CONVERT(1)"), std::string::npos) << shown;
        for (const char* words :
             {"--profile ROW", "--progress STYLE", "OUTPUT NAMING", "EXIT STATUS", "EXAMPLES", "普通视频4:3模式"}) {
            EXPECT_NE(shown.find(words), std::string::npos) << words << " is not shown";
            EXPECT_NE(help.find(words), std::string::npos) << words << " is not in --help";
        }
    }
}

// The installed desktop program started with a fresh home folder, as a
// user who can or cannot write in its folder; it keeps running until the
// test kills it.
class RunningProgram {
public:
    RunningProgram(const fs::path& program, const fs::path& home, const fs::path& log, bool asNobody)
    {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        const int logFile = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(logFile, STDOUT_FILENO);
        ::dup2(logFile, STDERR_FILENO);
        if (asNobody && !testsupport::becomeNobody())
            ::_exit(126);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ~RunningProgram()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool running() const { return ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

// Start-up ends with the Options dialog writing back the defaults of its
// five options, which a fresh settings file lacks.
bool startedUp(const std::string& optionFile)
{
    for (const char* key : {"Thread_Count=", "After_Done=", "Show_Preview=", "Thread_Priority=", "Overwrite_File="})
        if (optionFile.find(key) == std::string::npos)
            return false;
    return true;
}

TEST_F(Installed, TheProgramKeepsItsSettingsBesideItOnlyWhereItsUserCanWrite)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool writableFolder;
        std::string optionFile;  // relative to the case's folder: "bin/..." is the installed bin
    } cases[] = {
        {"a folder its user can write: a portable copy", true, "bin/option.ini"},
        {"the system's folder: an installed program", false, "home/.config/QuorvinXvid/option.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir place;
        fs::permissions(place.path(), fs::perms::all);
        fs::create_directory(place.path() / "home");
        fs::permissions(place.path() / "home", fs::perms::all);
        const fs::path bin = at("bin");
        fs::remove(bin / "option.ini");
        if (!c.writableFolder)
            fs::permissions(bin, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        const fs::path expected = c.optionFile.starts_with("bin/") ? bin / "option.ini" : place.path() / c.optionFile;
        const fs::path other = c.writableFolder ? place.path() / "home/.config/QuorvinXvid/option.ini" : bin / "option.ini";
        {
            RunningProgram program(bin / "quorvinxvid", place.path() / "home", place.path() / "log",
                                   root && !c.writableFolder);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!startedUp(readAll(expected)) && program.running() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_TRUE(startedUp(readAll(expected)))
                << "waited two minutes for the start-up to write its options into " << expected << "\n"
                << readAll(place.path() / "log");
        }
        EXPECT_FALSE(fs::exists(other)) << other;
        fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
    }
}

}  // namespace
