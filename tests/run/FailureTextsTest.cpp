// The window's Chinese words for the engine's failures.

#include "run/FailureTexts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cerrno>

namespace {

using engine::FailureKind;
using engine::TaskFailure;

const QString file = QStringLiteral("/home/用户/Video Clips/片段 {at} take.mkv");

// What is left of a text once its facts are taken out: no English word may
// remain, nor a placeholder that was not filled in.
QString wordsOf(QString text, const TaskFailure& failure)
{
    for (const QString& fact : {QString::fromStdString(failure.file), QString::fromStdString(failure.detail),
                                QStringLiteral("quorvinxvid-worker")})
        if (!fact.isEmpty())
            text.remove(fact);
    return text;
}

void expectChineseOnly(const QString& text, const TaskFailure& failure)
{
    const QString words = wordsOf(text, failure);
    EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")))) << text.toStdString();
    EXPECT_FALSE(words.contains(QLatin1Char('{'))) << text.toStdString();
    EXPECT_FALSE(text.trimmed().isEmpty());
}

// Kinds that concern no file of the user's.
bool namesAFile(FailureKind kind)
{
    return kind != FailureKind::BatchRunning && kind != FailureKind::BatchStopping && kind != FailureKind::NoTasks &&
           kind != FailureKind::NoSuchTask && kind != FailureKind::LibrariesMissing;
}

TEST(FailureTexts, EveryKindIsChineseAndCarriesItsFacts)
{
    for (size_t i = 0; i < engine::failureKindNames.size(); ++i) {
        const auto kind = static_cast<FailureKind>(i);
        SCOPED_TRACE(std::string(engine::failureKindName(kind)));
        // All facts known, and only the kind and the file known.
        const TaskFailure full{.kind = kind,
                               .file = file.toStdString(),
                               .atUs = 6'020'000,
                               .ofUs = 12'020'000,
                               .systemError = ENOSPC,
                               .detail = "h264"};
        const TaskFailure bare{kind, file.toStdString()};
        for (const TaskFailure& facts : {full, bare}) {
            const QString text = run::failureText(facts);
            expectChineseOnly(text, facts);
            EXPECT_EQ(text.contains(file), namesAFile(kind)) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("No space left"))) << text.toStdString();
        }
        const QString text = run::failureText(full);
        if (kind == FailureKind::SourceTruncated || kind == FailureKind::SourceReadError) {
            EXPECT_TRUE(text.contains(QStringLiteral("00:00:06.02"))) << text.toStdString();
        }
        if (kind == FailureKind::SourceTruncated) {
            EXPECT_TRUE(text.contains(QStringLiteral("00:00:12.02"))) << text.toStdString();
        }
        // The length is never made up when it is not known.
        EXPECT_FALSE(run::failureText(bare).contains(QStringLiteral("00:00:12.02")));
    }
}

TEST(FailureTexts, TheSentencesTheWindowShows)
{
    struct Case {
        TaskFailure failure;
        const char* text;
    } cases[] = {
        {{.kind = FailureKind::SourceTruncated, .file = "/v/a.mkv", .atUs = 6'020'000, .ofUs = 12'020'000},
         "源文件“/v/a.mkv”只到 00:00:06.02（应有 00:00:12.02）就结束了：文件不完整或已损坏。"},
        {{FailureKind::SourceMissing, "/v/gone.avi"}, "无法打开“/v/gone.avi”：文件不存在。"},
        {{.kind = FailureKind::OutputFolderNotWritable, .file = "/out", .systemError = EACCES},
         "无法写入输出文件夹“/out”：没有访问权限。"},
        {{.kind = FailureKind::OutputWriteFailed, .file = "/out/a.avi", .systemError = ENOSPC},
         "写入输出文件“/out/a.avi”时出错：磁盘空间不足。"},
        {{.kind = FailureKind::CallRefused, .file = "/v/a.mkv", .detail = "execve"},
         "转换“/v/a.mkv”时，转换进程试图做不允许的操作（execve），已被阻止并终止：这个文件可能已损坏，或是被蓄意构造的。"},
        // A kind of a newer worker than this window, and a number no kind has.
        {{FailureKind::Other, "/v/a.mkv"}, "处理“/v/a.mkv”时出错。"},
        {{static_cast<FailureKind>(250), "/v/a.mkv"}, "处理“/v/a.mkv”时出错。"},
        {{.kind = FailureKind::Other, .systemError = 9999}, "操作没有完成：系统错误 9999。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run::failureText(c.failure), QString::fromUtf8(c.text));
}

}  // namespace
