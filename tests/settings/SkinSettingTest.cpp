/*
 * Tests readSkinIndex, which reads the skin index from [Skin] SetSkin. A missing file, key, empty
 * value or Error gives the index 0 and writes SetSkin=0 into the file, except when there is no
 * file, where nullopt comes back yet the file is still created. A text that is not an integer
 * throws SkinIndexError naming the text and leaves the file as it was.
 */
#include "settings/SkinSetting.h"

#include "support/IniText.h"
#include "support/QtPrinting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using settings::OptionFile;
using testsupport::readText;
using testsupport::TempDir;
using testsupport::writeText;

TEST(SkinSetting, ReadsTheStoredIndexAndRepairsAMissingOne)
{
    // Each case gives the file's text before the call, the index expected back and the file's text
    // after it.
    struct Case {
        const char* fileText;  // nullptr: no file
        std::optional<int> index;
        const char* fileAfter;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, "[Skin]\nSetSkin=0\n"},
        {"[Skin]\nSetSkin=0\n", 0, "[Skin]\nSetSkin=0\n"},
        {"[Skin]\nSetSkin=5\n", 5, "[Skin]\nSetSkin=5\n"},
        {"[Skin]\nSetSkin=\n", 0, "[Skin]\nSetSkin=0\n"},
        {"[Skin]\nSetSkin=Error\n", 0, "[Skin]\nSetSkin=0\n"},
        {"[OutPath]\nOutPath=/o\n", 0, "[OutPath]\nOutPath=/o\n[Skin]\nSetSkin=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileText ? c.fileText : "(no file)");
        TempDir dir;
        const QString path = QString::fromStdString(dir.file("option.ini"));
        if (c.fileText)
            writeText(path, QString::fromUtf8(c.fileText));
        // A fresh folder for each case, so a file repaired by one case cannot affect the next.
        EXPECT_EQ(settings::readSkinIndex(OptionFile(path)), c.index);
        EXPECT_EQ(testsupport::withoutBlankLines(readText(path)),
                  testsupport::withoutBlankLines(QString::fromUtf8(c.fileAfter)));
    }
}

TEST(SkinSetting, ATextThatIsNoIntegerIsAnErrorNamingItAndNothingIsWritten)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("option.ini"));
    writeText(path, QStringLiteral("[Skin]\nSetSkin=黑色\n"));
    try {
        settings::readSkinIndex(OptionFile(path));
        FAIL() << "no conversion error";
    } catch (const settings::SkinIndexError& error) {
        // The error message quotes the stored text as written.
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("“黑色”不是有效的整数。"));
    }
    EXPECT_EQ(readText(path), QStringLiteral("[Skin]\nSetSkin=黑色\n"));
}
