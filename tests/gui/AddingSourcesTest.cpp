// Adding sources through the window's commands, the command line and drops:
// the rows and slots a new job gets, the orders, the log entries of files
// that fail, the folder message, the 501-job limit, and the naming that
// keeps every listed source and output safe.

#include "JobFlowFixture.h"

#include "app/CommandEvents.h"
#include "app/JobListPanel.h"
#include "app/PresetComboBox.h"
#include "app/PresetsPanel.h"
#include "app/ProfileSelectors.h"
#include "engine/Converter.h"
#include "jobs/DisplayTexts.h"
#include "jobs/JobListView.h"
#include "jobs/JobTable.h"
#include "jobs/LocaleDecimalSeparator.h"
#include "jobs/SourceFilters.h"
#include "preview/PreviewPane.h"
#include "settings/OptionsDialog.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <memory>

using testsupport::JobFlowFixture;

// Each test slot below runs against a new JobFlowFixture, built in init and destroyed in cleanup,
// so nothing the fixture holds carries over from one test to the next.
class AddingSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<JobFlowFixture>(); }
    void cleanup() { f_.reset(); }

    void oneFileBecomesARowWithItsTaskAndSlotAndIsSelected();
    void severalFilesArriveLastChosenFirst();
    void aFileThatVanishedEndsTheAddWithoutSelecting();
    void aFolderAddsItsFilesLastListedFirstAndCancelTakesItAgain();
    void aFolderWithoutSourcesShowsTheMessage();
    void aLinkToNothingInAFolderIsSkipped();
    void aSourceWithoutDurationShowsNA();
    void anUnusableOutputFolderKeepsNoFileOut();
    void theListTakesAtMost501Jobs();
    void addingLeavesTheSelectedJobAsItWas();
    void noOutputIsAListedSourceOrAnotherJobsOutput();
    void commandLineFilesAndFoldersJoinInTheirOrder();
    void droppedFilesAreAddedWhileAddingIsEnabled();

private:
    // Forwards to the fixture's table. captions() gives each row's source path with row 0 first,
    // so the order in which files arrived can be compared as one list.
    jobs::JobTable& table() { return f_->table(); }
    QStringList captions() { return table().captions(); }

    // Owned fixture: null after cleanup until the next init.
    std::unique_ptr<JobFlowFixture> f_;
};

void AddingSourcesTest::oneFileBecomesARowWithItsTaskAndSlotAndIsSelected()
{
    app::MainWindow& window = f_->window();
    const QString source = f_->clip(QStringLiteral("clip.mkv"));
    // Scripts the answer for the next open dialog, so btnAddClick gets this path without any real
    // dialog being shown.
    f_->platform().queueAnswer({source});
    window.btnAddClick();

    QCOMPARE(captions(), QStringList{source});
    // cells(row)[0] is the caption, so mid(1) starts at sub-item 0. Index n of this list is
    // therefore sub-item n, which is how the later subItem(row, n) calls line up with it.
    const QStringList cells = table().cells(0).mid(1);
    // Computes the size text with the same helper and locale separator the table uses, so the
    // check holds under any locale.
    const QString size = QString::fromStdString(
        jobs::megabyteText(QFileInfo(source).size(), jobs::localeDecimalSeparator()));
    // Sub-items 0 to 9 are checked here. The output name follows the source's base name with the
    // profile's extension: clip.mkv becomes clip.avi.
    QCOMPARE(cells.mid(0, 10), (QStringList{"00:00:01", size, "clip.avi", "", "", "", "", "1", "100", "000310000904"}));
    // Profile 100 after its default preset choices.
    QCOMPARE(cells.mid(10), (QStringList{"mpeg4", "libmp3lame", "2", "DX50", ".avi", "", "816000", "25.00", "128000",
                                         "44100", "", "False", "", ""}));

    // Each added job takes one option slot. Its output path is the output folder joined with the
    // row's output name.
    const jobs::OptionSlots& optionSlots = table().optionSlots();
    QCOMPARE(optionSlots.usedCount(), 1);
    QCOMPARE(QString::fromStdString(optionSlots.input(0).FileName), source);
    QCOMPARE(QString::fromStdString(optionSlots.output(0).FileName), f_->out() + "/clip.avi");
    QCOMPARE(optionSlots.output(0).VideoBitrate, 816000);
    engine::Converter& engine = window.converter();
    QCOMPARE(engine.TaskCount(), 1);
    QCOMPARE(QString::fromStdString(engine.TaskSourceFile(0)), source);

    // The dialog, the commands for a non-empty list, the selection and its preview.
    const auto& dialog = f_->platform().dialogs.back();
    // The open dialog's title and filter string are read from the platform's record of the last
    // dialog shown.
    QCOMPARE(dialog.title, QStringLiteral("打开文件"));
    QCOMPARE(dialog.filterOrStart, QString::fromStdString(jobs::sourceFilterText()));
    for (app::Command c : {app::Command::Delete, app::Command::Rename, app::Command::Clear, app::Command::Start})
        QVERIFY(window.commands().isEnabled(c));
    QVERIFY(window.jobListPanel().emptyListPicture()->isHidden());
    QCOMPARE(table().selectedRow(), 0);
    QCOMPARE(window.previewPane().previewFile(), source);
    // The log must hold a blank line, then the file's info line, and later the "Can do convert"
    // line with a blank line on each side. The info > 0 check also keeps log[info - 1] inside the
    // list.
    const QStringList log = f_->logLines();
    const qsizetype info = log.indexOf(QStringLiteral("File: ") + source);
    const qsizetype done = log.indexOf(QStringLiteral("***Can do convert."));
    QVERIFY(info > 0 && log[info - 1].isEmpty() && info < done);
    QVERIFY(log[done - 1].isEmpty() && log[done + 1].isEmpty());
    QVERIFY(window.player().IsOpen());
}

void AddingSourcesTest::severalFilesArriveLastChosenFirst()
{
    // Category 5 puts profile 600 in force before the add, so every new row gets its extension and
    // its "True" in sub-item 21.
    f_->window().profileSelectors().setCategoryIndex(5);  // 经典音频, profile 600 (MP3)
    const QStringList chosen{f_->clip("a.avi"), f_->clip("b.avi"), f_->clip("c.avi")};
    f_->addThroughDialog(chosen);

    // Chosen a, b, c: the rows read c, b, a, so the last file chosen is on top.
    QCOMPARE(captions(), (QStringList{chosen[2], chosen[1], chosen[0]}));
    QCOMPARE(table().selectedRow(), 2);  // a, added last
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table().subItem(row, 2), QFileInfo(captions()[row]).baseName() + ".mp3");
        // Sub-item 7 equals row + 1 in every row, giving 1, 2 and 3 for rows 0 to 2.
        QCOMPARE(table().subItem(row, 7), QString::number(row + 1));
        QCOMPARE(table().subItem(row, 8), QStringLiteral("600"));
        QCOMPARE(table().subItem(row, 9), QStringLiteral("000010000004"));
        QCOMPARE(table().subItem(row, 21), QStringLiteral("True"));
    }
    // Both open dialogs have the 42 filters, "所有文件格式" in force.
    const QString filter = f_->platform().dialogs.back().filterOrStart;
    // Each filter is written as "description|pattern|", so 42 filters give 84 bars.
    QCOMPARE(filter.count('|'), 2 * 42);
    QVERIFY(filter.startsWith(QStringLiteral("所有文件格式 (*.*)|*.*|支持的视频/音频文件格式|*.AVI;*.ASF;")));
    QVERIFY(filter.contains(QStringLiteral("|Flac无损压缩音频格式\u3000(*.flac)|*.flac|")));
    QVERIFY(filter.endsWith(QStringLiteral("|AIFF音频编码格式(*.aif; *.aiff)|*.aif; *.aiff|")));
}

void AddingSourcesTest::aFileThatVanishedEndsTheAddWithoutSelecting()
{
    const QString a = f_->clip("a.avi");
    const QString c = f_->clip("c.avi");
    // Chosen a, then a missing file, then c: only c is listed. a, chosen before the missing file,
    // is never added, and the add ends with no row selected.
    f_->addThroughDialog({a, f_->sources() + "/gone.avi", c});
    QCOMPARE(captions(), QStringList{c});
    QCOMPARE(table().selectedRow(), -1);

    // A first chosen file that is not there ends the command at once.
    f_->addThroughDialog({f_->sources() + "/gone.avi", a});
    QCOMPARE(captions(), QStringList{c});
}

void AddingSourcesTest::aFolderAddsItsFilesLastListedFirstAndCancelTakesItAgain()
{
    const QString folder = f_->sources() + "/clips";
    // Creates a, b, a hidden file and a file inside a sub-folder, with notes.avi as a file that is
    // not media.
    f_->clip("clips/a.avi");
    f_->clip("clips/b.avi");
    f_->clip("clips/.hidden.avi");
    f_->clip("clips/sub/inner.avi");  // sub-folders are not entered
    f_->notMedia("clips/notes.avi");

    f_->addFolderThroughDialog(folder);

    QStringList expected;
    // Builds the expected order from the same unsorted listing: QDir::Hidden lets .hidden.avi
    // count, and QDir::Files leaves out sub. prepend reverses the list, so the first file listed
    // ends up last, matching the order in which rows arrive.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (name != QStringLiteral("notes.avi"))
            expected.prepend(folder + '/' + name);
    }
    // a, b and .hidden.avi make 3. notes.avi fails to load and inner.avi is never reached.
    QCOMPARE(expected.size(), 3);
    QCOMPARE(captions(), expected);
    // Row 2 holds the first file listed, which is added last and stays selected.
    QCOMPARE(table().selectedRow(), 2);
    QVERIFY(f_->platform().infos.isEmpty());
    QCOMPARE(f_->platform().dialogs.back().kind, QStringLiteral("folder"));
    QCOMPARE(f_->platform().dialogs.back().title, QStringLiteral("选择目录"));
    const QStringList log = f_->logLines();
    // The load error for notes.avi must sit between blank log lines, like the info block of a file
    // that loads.
    const qsizetype error = log.indexOf(QRegularExpression(QStringLiteral("^\\*\\*\\*File load error: .*notes\\.avi.*")));
    QVERIFY(error > 0);
    QCOMPARE(log[error - 1], QString());
    QCOMPARE(log[error + 1], QString());

    // Cancel: the folder chosen before is taken again; its outputs are numbered.
    f_->platform().queueAnswer({});
    f_->window().Button12Click();
    // The three files from the first add plus the same three again make 6.
    QCOMPARE(table().rowCount(), 6);
    QCOMPARE(captions().mid(3), expected);
    // Row 5 repeats expected[2]. Its plain output name is already taken by row 2, so it gets the
    // suffix _1.
    QCOMPARE(table().subItem(5, 2), QFileInfo(expected[2]).completeBaseName() + "_1.avi");
}

void AddingSourcesTest::aFolderWithoutSourcesShowsTheMessage()
{
    // Never chosen before: a cancel adds nothing and says nothing.
    f_->platform().queueAnswer({});
    f_->window().Button12Click();
    QVERIFY(f_->platform().infos.isEmpty());

    const QString empty = f_->sources() + "/empty";
    QDir().mkpath(empty);
    f_->addFolderThroughDialog(empty);

    f_->notMedia("unreadable/x.avi");
    f_->notMedia("unreadable/y.mp4");
    f_->addFolderThroughDialog(f_->sources() + "/unreadable");

    const QString message = QStringLiteral("在该目录没有发现可以用的视频或音频文件！");
    // Two messages: one for the empty folder and one for the folder holding only unreadable files.
    QCOMPARE(f_->platform().infos, (QStringList{message, message}));
    QCOMPARE(table().rowCount(), 0);
    // The two load errors come from x.avi and y.mp4. The empty folder adds no log line.
    QCOMPARE(f_->logLines().filter(QStringLiteral("***File load error: ")).size(), 2);
    QCOMPARE(f_->window().converter().TaskCount(), 0);
}

// A symbolic link that points nowhere is no vanished file: the folder's
// other files are added all the same, wherever the link is listed.
void AddingSourcesTest::aLinkToNothingInAFolderIsSkipped()
{
    const QString folder = f_->sources() + "/linked";
    for (const char* name : {"linked/a.avi", "linked/b.avi", "linked/c.avi", "linked/d.avi"})
        f_->clip(QString::fromLatin1(name));
    // ghost.avi is a link to nowhere.avi, which is never created.
    QVERIFY(QFile::link(f_->sources() + "/nowhere.avi", folder + "/ghost.avi"));

    f_->addFolderThroughDialog(folder);
    QCOMPARE(table().rowCount(), 4);
    QVERIFY(!captions().contains(folder + "/ghost.avi"));
    // The four real files fill rows 0 to 3, and the last row is the one selected.
    QCOMPARE(table().selectedRow(), 3);
    QVERIFY(f_->platform().infos.isEmpty());
    // The link shows up in exactly one log line: a load error naming the missing target.
    const QStringList skipped = f_->logLines().filter(QStringLiteral("ghost.avi"));
    QCOMPARE(skipped.size(), 1);
    QVERIFY2(skipped[0].startsWith(QStringLiteral("***File load error: ")) && skipped[0].contains("nowhere.avi"),
             qPrintable(skipped[0]));
}

void AddingSourcesTest::aSourceWithoutDurationShowsNA()
{
    // A raw MPEG-4 video stream does not tell its duration.
    const std::string raw = testsupport::makeClip(
        {.name = "job-flow-raw.m4v", .seconds = 1, .sampleRate = 0, .extraArgs = "-c:v mpeg4 -f m4v"});
    // An empty path means the clip could not be made, and the rest of the test would check
    // nothing.
    QVERIFY(!raw.empty());
    f_->addThroughDialog({QString::fromStdString(raw)});
    QCOMPARE(table().rowCount(), 1);
    // Sub-item 0 is the duration, shown as "00:00:01" for a one-second clip in the first test.
    QCOMPARE(table().subItem(0, 0), QStringLiteral("N/A"));
}

// An output folder that is missing or cannot be written keeps no file out
// of the list: Start checks the folder once for the whole list.
void AddingSourcesTest::anUnusableOutputFolderKeepsNoFileOut()
{
    f_->window().setOutputFolder(f_->out() + "/missing");
    f_->addThroughDialog({f_->clip("a.avi"), f_->clip("b.avi")});

    QCOMPARE(table().rowCount(), 2);
    QCOMPARE(f_->window().converter().TaskCount(), 2);
    const QStringList log = f_->logLines();
    // The log gets one line per added file, two here. The files are still added and their tasks
    // are still created.
    QCOMPARE(log.filter(QStringLiteral("***Output folder not usable yet: ")).size(), 2);
    QVERIFY(log.filter(QStringLiteral("***Output folder not usable yet: ")).first().contains("missing"));
    QVERIFY(log.filter(QStringLiteral("***Cannot do convert")).isEmpty());
    QVERIFY(f_->platform().infos.isEmpty());
}

void AddingSourcesTest::theListTakesAtMost501Jobs()
{
    // Fills rows 0 to 499 directly through the table, without going through the converter.
    for (int row = 0; row < 500; ++row)
        table().append(QStringLiteral("/earlier/%1.avi").arg(row), {}, {}, {});
    const QString a = f_->clip("a.avi");
    const QString b = f_->clip("b.avi");
    // b arrives first and takes row 500, the 501st row. a is then refused with one info message
    // that mentions 501.
    f_->addThroughDialog({a, b});

    QCOMPARE(table().rowCount(), 501);
    QCOMPARE(table().caption(500), b);
    QCOMPARE(f_->platform().infos.size(), 1);
    QVERIFY(f_->platform().infos.first().contains(QStringLiteral("501")));
    // Only b got a task. The 500 rows appended directly have none.
    QCOMPARE(f_->window().converter().TaskCount(), 1);  // nothing was done for a
}

// Adding runs Load profile for the new file; the selected job keeps the
// settings it was given.
void AddingSourcesTest::addingLeavesTheSelectedJobAsItWas()
{
    f_->addThroughDialog({f_->clip("a.avi")});
    QCOMPARE(table().selectedRow(), 0);
    // Choosing entry 11 of the frame-size list writes "640*480" into row 0, the selected row. In
    // cells() that value sits at index 1 + 15 because of the caption.
    f_->window().presetsPanel().list(profiles::PresetList::FrameSize)->chooseEntry(11);
    const QStringList adjusted = table().cells(0);
    QCOMPARE(adjusted[1 + 15], QStringLiteral("640*480"));

    f_->addThroughDialog({f_->clip("b.avi")});
    // Row 0 is left exactly as it was adjusted, while row 1 takes the list's current choice.
    QCOMPARE(table().cells(0), adjusted);
    QCOMPARE(table().subItem(1, 15), QStringLiteral("640*480"));  // the lists' choice
}

void AddingSourcesTest::noOutputIsAListedSourceOrAnotherJobsOutput()
{
    // Overwriting chosen: existing files may be replaced, but no source and no
    // output of another job.
    f_->window().optionsDialog().findChild<QRadioButton*>(QStringLiteral("bsSkinCheckRadioBox3"))->setChecked(true);
    QVERIFY(f_->window().optionsDialog().overwriteExisting());

    // The source lies in the output folder under the name its output would get, so the output is
    // renamed to clip_1.avi.
    const QString inOutput = f_->clip(f_->out() + "/clip.avi");
    f_->addThroughDialog({inOutput});
    QCOMPARE(table().subItem(0, 2), QStringLiteral("clip_1.avi"));

    const QString elsewhere = f_->clip("clip.mkv");
    // The same source chosen twice: clip_1 is already row 0's output, so the new rows get clip_2
    // and clip_3.
    f_->addThroughDialog({elsewhere, elsewhere});
    QCOMPARE(table().subItemOfEveryRow(2), (QStringList{"clip_1.avi", "clip_2.avi", "clip_3.avi"}));

    // An existing file that no job reads is overwritten as chosen.
    f_->clip(f_->out() + "/other.avi");
    f_->addThroughDialog({f_->clip("other.wmv")});
    // other.avi exists, but no job reads or writes it, so the name is kept and the file will be
    // overwritten.
    QCOMPARE(table().subItem(3, 2), QStringLiteral("other.avi"));
}

void AddingSourcesTest::commandLineFilesAndFoldersJoinInTheirOrder()
{
    const QString a = f_->clip("a.avi");
    const QString folder = f_->sources() + "/clips";
    const QString inner = f_->clip("clips/inner.avi");
    const QString c = f_->clip("c.avi");
    const QString bad = f_->notMedia("bad.avi");

    // "a.avi" is relative and is resolved against the current directory during this call, so the
    // directory is switched to the sources folder and restored straight after.
    const QString current = QDir::currentPath();
    QDir::setCurrent(f_->sources());
    f_->window().addSourcesAtStartUp({"a.avi", folder, bad, QUrl::fromLocalFile(c).toString()});
    QDir::setCurrent(current);
    // Nothing is added within the call itself. The rows appear once the event loop runs, which
    // QTRY_COMPARE waits for.
    QCOMPARE(table().rowCount(), 0);  // once the event loop runs
    QTRY_COMPARE(table().rowCount(), 3);

    // Arguments keep their given order: a, then the folder's inner.avi, then c given as a file
    // URL. bad.avi is dropped with a load error.
    QCOMPARE(captions(), (QStringList{a, inner, c}));
    QCOMPARE(table().selectedRow(), 2);
    QVERIFY(f_->logLines().filter(QStringLiteral("***File load error: ")).first().contains("bad.avi"));
    QVERIFY(f_->platform().infos.isEmpty());
}

void AddingSourcesTest::droppedFilesAreAddedWhileAddingIsEnabled()
{
    app::MainWindow& window = f_->window();
    // Showing the window gives the widgets real geometry for rect().center().
    window.show();
    const QStringList files{f_->clip("a.avi"), f_->clip("b.avi")};
    // Sends a drag-enter and then a drop carrying both files. It returns true only if both events
    // were accepted.
    auto drop = [&](QWidget* target) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])});
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropEvent(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        return enter.isAccepted() && dropEvent.isAccepted();
    };

    // While the list is empty the picture covers it and takes the drop.
    QVERIFY(drop(window.jobListPanel().emptyListPicture()));
    // Dropped files keep their order, a then b, and arrive through the event loop.
    QTRY_COMPARE(captions(), files);
    QCOMPARE(table().selectedRow(), 1);

    // The Started event turns adding off, so the drop on the list's viewport is refused.
    window.commands().apply(app::CommandEvent::Started);
    QVERIFY(!drop(table().view()->viewport()));
    // Gives any queued add a chance to run before checking that the row count is still 2.
    QTest::qWait(50);
    QCOMPARE(table().rowCount(), 2);
}

// A Q_OBJECT class defined in a .cpp file needs the moc output included here.
QTEST_MAIN(AddingSourcesTest)
#include "AddingSourcesTest.moc"
