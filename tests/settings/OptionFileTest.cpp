/*
 * Tests OptionFile, which reads and writes single values of an INI-style file at a given path.
 * Each test makes its own temporary folder and builds OptionFile from a path; the file is read
 * again on every value() call and rewritten on every write(). Missing keys, empty values and the
 * exact text Error all read as no value. A refused write, whether from a bad folder, a full disk
 * or a value holding a line break, throws OptionWriteError and leaves the file's bytes unchanged.
 */
#include "settings/OptionFile.h"

#include "support/FileSizeLimit.h"
#include "support/IniText.h"
#include "support/QtPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

using settings::OptionFile;
using settings::OptionWriteError;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

namespace {

// The file need not exist; this only joins the name to the temporary folder and converts the
// result to a QString.
QString pathIn(const TempDir& dir, const char* name)
{
    return QString::fromStdString(dir.file(name));
}

// One lookup: the whole text of the file, the key looked up in section [Options], and what value()
// must return, where nullopt means the value counts as missing.
struct ValueCase {
    const char* fileText;
    const char* key;
    std::optional<QString> expected;
};

}  // namespace

TEST(OptionFile, MissingValueRuleAndRawValues)
{
    const ValueCase cases[] = {
        {"[Options]\nAfter_Done=2\n", "After_Done", QStringLiteral("2")},
        {"[Options]\nAfter_Done=2\n", "Thread_Count", std::nullopt},               // absent key
        {"[Options]\nAfter_Done=\n", "After_Done", std::nullopt},                  // empty counts as missing
        {"[Options]\nAfter_Done=Error\n", "After_Done", std::nullopt},             // the missing marker
        {"[Options]\nAfter_Done=error\n", "After_Done", QStringLiteral("error")},  // compared exactly
        {"[Other]\nAfter_Done=1\n", "After_Done", std::nullopt},                   // other section
        {"[Options]\r\nAfter_Done=3\r\n", "After_Done", QStringLiteral("3")},
        {"[Options]\nPath=/媒体/输出 a;b#c=d \"q\"\n", "Path", QStringLiteral("/媒体/输出 a;b#c=d \"q\"")},
        {"\xEF\xBB\xBF[Options]\nAfter_Done=1\n", "After_Done", QStringLiteral("1")},  // UTF-8 signature
    };
    TempDir dir;
    const QString path = pathIn(dir, "option.ini");
    // Every case overwrites the same file, so a value left cached from an earlier case would make
    // a later case fail.
    for (const ValueCase& c : cases) {
        writeText(path, QString::fromUtf8(c.fileText));
        // The Path case shows that ;, #, = and quotes stay in the value as they stand, and the
        // CRLF case shows that a line's trailing carriage return is not part of the value.
        EXPECT_EQ(OptionFile(path).value(QStringLiteral("Options"), QString::fromUtf8(c.key)), c.expected)
            << "file: " << c.fileText << " key: " << c.key;
    }
}

TEST(OptionFile, AFileThatDoesNotExistHasNoValues)
{
    TempDir dir;
    const OptionFile file(pathIn(dir, "option.ini"));
    // A path whose file is absent gives an OptionFile that reports no file and nullopt for every
    // key.
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.value(QStringLiteral("OutPath"), QStringLiteral("OutPath")), std::nullopt);
}

TEST(OptionFile, WritesReachTheFileAtOnceAndKeepTheRest)
{
    TempDir dir;
    const QString path = pathIn(dir, "option.ini");
    const OptionFile file(path);
    file.write(QStringLiteral("OutPath"), QStringLiteral("OutPath"), QStringLiteral("/home/用户/输出"));
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(readText(path), QStringLiteral("[OutPath]\nOutPath=/home/用户/输出\n"));

    file.write(QStringLiteral("Skin"), QStringLiteral("SetSkin"), QStringLiteral("0"));
    file.write(QStringLiteral("OutPath"), QStringLiteral("OutPath"), QStringLiteral("/srv/out"));
    // Rewriting OutPath keeps its section first, where the first write put it, and adds Skin after
    // it; blank lines are dropped before comparing, so how sections are separated does not matter.
    EXPECT_EQ(testsupport::withoutBlankLines(readText(path)),
              QStringLiteral("[OutPath]\nOutPath=/srv/out\n[Skin]\nSetSkin=0"));

    // No cache: a change made by someone else is seen by the next read.
    writeText(path, QStringLiteral("[Skin]\nSetSkin=7\n"));
    EXPECT_EQ(file.value(QStringLiteral("Skin"), QStringLiteral("SetSkin")), QStringLiteral("7"));
}

TEST(OptionFile, ARefusedWriteNamesTheFile)
{
    TempDir dir;
    // A folder that is a regular file cannot hold option.ini, whoever runs the test.
    writeText(pathIn(dir, "not-a-folder"), QStringLiteral("x"));
    // Creating the folder for this path fails because a regular file has its name, which holds
    // even for root.
    const QString path = pathIn(dir, "not-a-folder") + QStringLiteral("/option.ini");
    const OptionFile file(path);
    try {
        file.write(QStringLiteral("Skin"), QStringLiteral("SetSkin"), QStringLiteral("0"));
        FAIL() << "the write was not refused";
    } catch (const OptionWriteError& error) {
        // The message is exactly "Unable to write to " followed by the path as it was given to
        // OptionFile.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Unable to write to ") + path);
    }
}

// A full disk in the middle of a write: the error is reported and the
// settings stay as they were, byte for byte, with no temporary file left.
// The values are longer than the file may grow, one within Qt's write
// buffer and one past it.
TEST(OptionFile, AWriteCutShortByAFullDiskThrowsAndKeepsTheOldFile)
{
    TempDir dir;
    const QString path = pathIn(dir, "option.ini");
    const QString before = QStringLiteral("[OutPath]\nOutPath=/home/用户/输出\n[Skin]\nSetSkin=3\n");
    for (int length : {8 * 1024, 100 * 1024}) {
        SCOPED_TRACE(length);
        writeText(path, before);
        const QByteArray bytesBefore = testsupport::readBytes(path);
        const QString longValue = QStringLiteral("/srv/") + QString(length, QLatin1Char('x'));
        // The write runs in a child under a file size limit of 1024, well below both values, and
        // its outcome comes back only as text, so the exception is caught inside and turned into a
        // string.
        testsupport::ChildReport report = testsupport::runWithFileSizeLimit(1024, [&] {
            try {
                OptionFile(path).write(QStringLiteral("OutPath"), QStringLiteral("OutPath"), longValue);
                return std::string("written");
            } catch (const OptionWriteError& error) {
                return std::string("refused: ") + error.what();
            }
        });
        // The child has to end on its own and report the refusal; being ended by the size limit
        // does not count.
        EXPECT_TRUE(report.exited);
        EXPECT_EQ(report.text, "refused: Unable to write to " + path.toStdString());
        EXPECT_EQ(testsupport::readBytes(path), bytesBefore);
        // Hidden files are listed as well, so a leftover temporary file of any name makes this
        // fail.
        EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("option.ini")});
    }
}

TEST(OptionFile, AValueWithALineBreakIsRefusedAndChangesNothing)
{
    TempDir dir;
    const QString path = pathIn(dir, "option.ini");
    writeText(path, QStringLiteral("[Skin]\nSetSkin=0\n"));
    const OptionFile file(path);
    // Written as it is, this value would add a second [Skin] section; the write is refused instead
    // and SetSkin keeps 0.
    EXPECT_THROW(file.write(QStringLiteral("OutPath"), QStringLiteral("OutPath"), QStringLiteral("/a\n[Skin]\nSetSkin=5")),
                 OptionWriteError);
    EXPECT_EQ(readText(path), QStringLiteral("[Skin]\nSetSkin=0\n"));
}
