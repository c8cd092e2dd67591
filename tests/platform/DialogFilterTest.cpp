/*
 * Checks toQtNameFilters against a table of filter strings in which descriptions and their
 * semicolon-separated patterns alternate between bars, comparing each with the list of Qt name
 * filters it should give.
 */
#include "platform/DialogFilter.h"

#include <gtest/gtest.h>

TEST(DialogFilter, TurnsDescriptionPatternPairsIntoQtNameFilters)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Empty pieces from doubled or trailing separators are dropped, and a description with no
    // patterns after it gives no filter at all.
    const Case cases[] = {
        {"视频文件|*.avi;*.mp4|所有文件|*.*|", {QStringLiteral("视频文件 (*.avi *.mp4)"), QStringLiteral("所有文件 (*.*)")}},
        {"音频|*.mp3", {QStringLiteral("音频 (*.mp3)")}},
        {"音频|*.mp3;;*.wav;|", {QStringLiteral("音频 (*.mp3 *.wav)")}},
        {"", {}},
        {"只有描述", {}},
        // Captions that show their patterns have them once.
        {"AVI文件 (*.avi)|*.avi|MJPEG视频格式(*.mjpg;*.mjpeg)|*.mjpg;*.mjpeg|",
         {QStringLiteral("AVI文件 (*.avi)"), QStringLiteral("MJPEG视频格式 (*.mjpg *.mjpeg)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::toQtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}
