/*
 * Records each Platform call as a "name: argument" line in `calls` and in a list for its kind, and
 * answers dialogs and questions from queues that the test fills beforehand. A warning can be held
 * open in a nested event loop until a test predicate holds or a deadline passes. A notice's record
 * is shared between `notices` and the box handed back, so both the box's destructor and
 * pressNoticeButton() can mark it closed.
 */
#include "support/RecordingPlatform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

// The config and state folders derive from `folder`: "/tmp/x" gives "/tmp/x/.config" and
// "/tmp/x/.local/state", while an empty folder leaves both empty instead of producing "/.config".
RecordingPlatform::RecordingPlatform(const QString& folder)
    : executableFolder_(folder),
      homeFolder_(folder),
      configFolder_(folder.isEmpty() ? QString() : folder + QStringLiteral("/.config")),
      stateFolder_(folder.isEmpty() ? QString() : folder + QStringLiteral("/.local/state"))
{
}

RecordingPlatform::RecordingPlatform(const std::filesystem::path& folder)
    : RecordingPlatform(QString::fromStdString(folder.string()))
{
}

QString RecordingPlatform::programDataFile(const QString& relativePath) const
{
    // For example, "/tmp/x" and "a/b.txt" give "/tmp/x/a/b.txt".
    return executableFolder_ + QLatin1Char('/') + relativePath;
}

QStringList RecordingPlatform::nextAnswer()
{
    // With an empty queue the answer is an empty list, which the dialog methods turn into a
    // cancelled answer.
    if (answers_.empty())
        return {};
    QStringList answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void RecordingPlatform::showInfo(const QString& text)
{
    calls << QStringLiteral("showInfo: ") + text;
    infos << text;
}

void RecordingPlatform::showWarning(const QString& caption, const QString& text)
{
    calls << QStringLiteral("showWarning: ") + caption + QStringLiteral(": ") + text;
    warnings.push_back({caption, text});
    // Without a predicate the warning returns at once, as described for the header.
    if (keepWarningOpenUntil)
        keepWarningOpen();
}

void RecordingPlatform::keepWarningOpen()
{
    // The count is raised before any loop runs, so warningOpen() is true for code that runs inside
    // it; a warning shown from within that loop raises it further.
    ++openWarnings_;
    // The deadline starts before the first check, so the whole wait counts against
    // warningDeadline.
    const QDeadlineTimer deadline(warningDeadline);
    // A predicate that already holds closes the warning without entering the event loop.
    bool closed = keepWarningOpenUntil();
    if (!closed) {
        QEventLoop box;
        QTimer check;
        // On each 10 ms tick the predicate is asked again, and the loop quits when it holds or the
        // deadline has expired; in the second case `closed` stays false, so the recorded line says
        // the deadline passed.
        QObject::connect(&check, &QTimer::timeout, &box, [&] {
            closed = keepWarningOpenUntil();
            if (closed || deadline.hasExpired())
                box.quit();
        });
        check.start(10);
        box.exec();
    }
    // Whatever was posted by the moment of closing is delivered, even when no loop ran.
    QCoreApplication::processEvents();
    --openWarnings_;
    calls << (closed ? QStringLiteral("closeWarning") : QStringLiteral("closeWarning: deadline passed"));
}

int RecordingPlatform::ask(const QString& text, const QStringList& choices)
{
    calls << QStringLiteral("ask: ") + text + QStringLiteral(" [") + choices.join(QLatin1Char('|')) + QLatin1Char(']');
    questions.push_back({text, choices});
    // Index 0 is the default choice when none is queued.
    int choice = 0;
    if (!choices_.empty()) {
        choice = choices_.front();
        choices_.pop_front();
    }
    return choice;
}

void RecordingPlatform::showError(const QString& text)
{
    calls << QStringLiteral("showError: ") + text;
    errors << text;
}

namespace {

class RecordedNotice final : public platform::NoticeBox {
public:
    explicit RecordedNotice(std::shared_ptr<RecordingPlatform::Notice> notice) : notice_(std::move(notice)) {}
    // Dropping the box marks the shared record closed, so noticeOpen() turns false once the code
    // under test releases it.
    ~RecordedNotice() override { notice_->open = false; }
    void setText(const QString& text) override { notice_->texts << text; }

private:
    std::shared_ptr<RecordingPlatform::Notice> notice_;
};

}  // namespace

std::unique_ptr<platform::NoticeBox> RecordingPlatform::showNotice(const QString& text, const QString& buttonCaption,
                                                                   std::function<void()> dismissed)
{
    calls << QStringLiteral("showNotice: ") + text;
    // The record starts open with its first text, and later setText calls on the returned box
    // append to the same list.
    auto notice = std::make_shared<Notice>(Notice{{text}, buttonCaption, true, std::move(dismissed)});
    notices.push_back(notice);
    return std::make_unique<RecordedNotice>(notice);
}

void RecordingPlatform::pressNoticeButton()
{
    // Only the last notice shown counts; if there is none, or it is closed, nothing is recorded.
    if (!noticeOpen())
        return;
    const std::shared_ptr<Notice> notice = notices.back();
    calls << QStringLiteral("pressNoticeButton: ") + notice->button;
    // The notice is closed before the callback runs, so noticeOpen() is already false inside it.
    notice->open = false;
    if (notice->dismissed)
        notice->dismissed();
}

QString RecordingPlatform::chooseOpenFile(const QString& title, const QString& filter)
{
    calls << QStringLiteral("chooseOpenFile: ") + title;
    dialogs.push_back({QStringLiteral("openFile"), title, filter});
    const QStringList answer = nextAnswer();
    return answer.isEmpty() ? QString() : answer.first();
}

QStringList RecordingPlatform::chooseOpenFiles(const QString& title, const QString& filter)
{
    calls << QStringLiteral("chooseOpenFiles: ") + title;
    dialogs.push_back({QStringLiteral("openFiles"), title, filter});
    return nextAnswer();
}

QString RecordingPlatform::chooseFolder(const QString& title, const QString& startFolder)
{
    calls << QStringLiteral("chooseFolder: ") + title;
    dialogs.push_back({QStringLiteral("folder"), title, startFolder});
    const QStringList answer = nextAnswer();
    return answer.isEmpty() ? QString() : answer.first();
}

void RecordingPlatform::openFolder(const QString& path)
{
    calls << QStringLiteral("openFolder: ") + path;
    openedFolders << path;
}

void RecordingPlatform::openUrl(const QString& url)
{
    calls << QStringLiteral("openUrl: ") + url;
    openedUrls << url;
}

bool RecordingPlatform::powerOff()
{
    calls << QStringLiteral("powerOff");
    // Each request is counted, whether or not it is accepted.
    ++powerOffRequests;
    return powerOffAccepted;
}

void RecordingPlatform::playSound(const QString& wavFile)
{
    calls << QStringLiteral("playSound: ") + wavFile;
    soundsPlayed << wavFile;
}

}  // namespace testsupport
