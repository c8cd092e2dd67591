#pragma once
// A Platform for tests: it shows nothing, opens nothing, powers nothing off
// and plays nothing. It records every call, in order, and answers the
// dialogs from a queue that the test fills beforehand.
//
//   testsupport::TempDir home;
//   testsupport::RecordingPlatform platform(home.path());   // both folders there
//   platform.queueAnswer({"/tmp/a.avi"});                    // next dialog's answer
//   ... run the code under test ...
//   EXPECT_EQ(platform.infos, QStringList{"请先选择文件"});
//   EXPECT_EQ(platform.calls.last(), "openFolder: /tmp/out");
//
// Dialogs take the next queued answer: chooseOpenFile and chooseFolder its
// first entry (or ""), chooseOpenFiles all of it. With the queue empty they
// answer as if cancelled.
//
// A warning returns at once, unless the test keeps it open: then, as a
// real message box does until the user closes it, it runs an event loop in
// which whatever arrives meanwhile is delivered.
//
//   platform.keepWarningOpenUntil = [&] { return !converter.Running(); };
//   ... a failed task's box stays open until the batch has ended ...
//   EXPECT_EQ(platform.calls.last(), "closeWarning");

#include "platform/Platform.h"
#include "support/RecordingDesktopSession.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class RecordingPlatform final : public platform::Platform {
public:
    // Executable folder and home folder both start as `folder`, the
    // configuration folder as `folder`/.config, the state folder as
    // `folder`/.local/state (none when `folder` is empty). The program's data files
    // are beside the executable, as in a build.
    explicit RecordingPlatform(const QString& folder = QString());
    explicit RecordingPlatform(const std::filesystem::path& folder);

    void setExecutableFolder(const QString& folder) { executableFolder_ = folder; }
    void setHomeFolder(const QString& folder) { homeFolder_ = folder; }
    void setConfigFolder(const QString& folder) { configFolder_ = folder; }
    void setStateFolder(const QString& folder) { stateFolder_ = folder; }

    // The answer of the next dialog.
    void queueAnswer(const QStringList& answer) { answers_.push_back(answer); }
    // The choices the next questions take, by index; with none queued a
    // question takes its first (default) choice, as Enter would.
    void queueChoice(int choice) { choices_.push_back(choice); }
    struct Question {
        QString text;
        QStringList choices;
    };
    std::vector<Question> questions;

    // What powerOff() answers (true: accepted).
    bool powerOffAccepted = true;

    // When set, a warning stays open, running the event loop, until this
    // holds (asked at once and then every 10 ms); then what has been posted
    // by that moment is delivered and the box closes, recorded as
    // "closeWarning". Past warningDeadline it closes anyway, recorded as
    // "closeWarning: deadline passed".
    std::function<bool()> keepWarningOpenUntil;
    std::chrono::milliseconds warningDeadline{120000};
    // Whether a warning is open now.
    bool warningOpen() const { return openWarnings_ > 0; }

    struct Warning {
        QString caption;
        QString text;
        bool operator==(const Warning&) const = default;
    };
    struct Dialog {
        QString kind;  // "openFile", "openFiles" or "folder"
        QString title;
        QString filterOrStart;  // the filter of a file dialog, the start folder of a folder dialog
    };

    // A notice box: its texts in order, its button, whether it is still
    // shown. pressNoticeButton() presses the button of the last one shown.
    struct Notice {
        QStringList texts;
        QString button;
        bool open = true;
        std::function<void()> dismissed;
    };
    std::vector<std::shared_ptr<Notice>> notices;
    bool noticeOpen() const { return !notices.empty() && notices.back()->open; }
    void pressNoticeButton();

    QStringList calls;  // every call in order, "name: argument", e.g. "showInfo: 文本"
    QStringList infos;
    std::vector<Warning> warnings;
    QStringList errors;
    std::vector<Dialog> dialogs;
    QStringList openedFolders;
    QStringList openedUrls;
    int powerOffRequests = 0;
    QStringList soundsPlayed;
    RecordingDesktopSession session;  // the sleep lock, the dock entry, the notifications

    void showInfo(const QString& text) override;
    void showWarning(const QString& caption, const QString& text) override;
    void showError(const QString& text) override;
    // Recorded as "showNotice: text"; its later texts only in `notices`.
    std::unique_ptr<platform::NoticeBox> showNotice(const QString& text, const QString& buttonCaption,
                                                    std::function<void()> dismissed) override;
    int ask(const QString& text, const QStringList& choices) override;
    QString chooseOpenFile(const QString& title, const QString& filter) override;
    QStringList chooseOpenFiles(const QString& title, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;
    void openFolder(const QString& path) override;
    void openUrl(const QString& url) override;
    platform::DesktopSession& desktopSession() override { return session; }
    bool powerOff() override;
    void playSound(const QString& wavFile) override;
    QString executableFolder() const override { return executableFolder_; }
    QString homeFolder() const override { return homeFolder_; }
    QString configFolder() const override { return configFolder_; }
    QString stateFolder() const override { return stateFolder_; }
    QString programDataFile(const QString& relativePath) const override;

private:
    QStringList nextAnswer();
    void keepWarningOpen();

    QString executableFolder_;
    QString homeFolder_;
    QString configFolder_;
    QString stateFolder_;
    std::deque<QStringList> answers_;
    std::deque<int> choices_;
    int openWarnings_ = 0;
};

}  // namespace testsupport
