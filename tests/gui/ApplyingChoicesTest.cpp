// Choices applied to the selected job and restored when a job is selected:
// the order of the row writes, and a row that always converts with what the
// selectors and lists show.

#include "JobFlowFixture.h"

#include "app/PresetComboBox.h"
#include "app/PresetsPanel.h"
#include "app/ProfileSelectors.h"
#include "jobs/JobTable.h"
#include "preview/PreviewPane.h"

#include <QTest>

#include <memory>

using profiles::PresetList;
using testsupport::JobFlowFixture;

class ApplyingChoicesTest : public QObject {
    Q_OBJECT
private slots:
    void init() { f_ = std::make_unique<JobFlowFixture>(); }
    void cleanup() { f_.reset(); }

    void selectingARowWritesItInTheOrderOfTheNestedHandlers();
    void aSelectedRowConvertsWhatTheListsShow();
    void aProfileChangeWritesTheEntriesTheListsShow();
    void aCategoryChangeAppliesItsFirstProfileToTheSelectedRow();
    void aPresetChoiceWithoutASelectedRowWaitsForTheNextAdd();
    void aRowWhoseChoicesCannotBeReadRestoresNothing();

private:
    jobs::JobTable& table() { return f_->table(); }
    app::PresetsPanel& presets() { return f_->window().presetsPanel(); }
    app::ProfileSelectors& selectors() { return f_->window().profileSelectors(); }
    // Sub-items 15 to 20: frame size, video bit rate, frame rate, audio bit
    // rate, sample rate, aspect ratio.
    QStringList presetColumns(int row) { return table().cells(row).mid(1 + 15, 6); }

    std::unique_ptr<JobFlowFixture> f_;
};

void ApplyingChoicesTest::selectingARowWritesItInTheOrderOfTheNestedHandlers()
{
    f_->addThroughDialog({f_->clip("a.avi")});  // row 0: profile 100
    table().selectRow(-1);
    selectors().setProfileIndex(2);
    f_->addThroughDialog({f_->clip("b.avi")});               // row 1: profile 102, selected
    presets().list(PresetList::FrameSize)->chooseEntry(11);  // "640*480"
    table().selectRow(0);

    QList<int> written;
    connect(&table(), &jobs::JobTable::subItemWritten, this, [&](int row, int subItem) {
        QCOMPARE(row, 1);
        written << subItem;
    });
    table().selectRow(1);

    const QList<int> load{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    const QList<int> shownChoices{15, 16, 17, 18, 19, 20, 9};
    const QList<int> profile{2, 8};
    // Category 0 chosen again: its profile 0 (100) is applied, with the lists as they are.
    const QList<int> profile100 = load + shownChoices + profile;
    // The row's own profile 102: its lists change frame size and video bit rate.
    const QList<int> profile102 = QList<int>{9, 15, 9, 16} + load + shownChoices + profile;
    // The row's entries restored: only the frame size differs from 102's defaults.
    const QList<int> restored{9, 15};
    QCOMPARE(written, profile100 + profile102 + restored);

    QCOMPARE(table().subItem(1, 15), QStringLiteral("640*480"));
    QCOMPARE(table().subItem(1, 9), QStringLiteral("110210000904"));
    QCOMPARE(table().subItem(1, 2), QStringLiteral("b.avi"));
    QCOMPARE(table().subItem(1, 8), QStringLiteral("102"));
}

void ApplyingChoicesTest::aSelectedRowConvertsWhatTheListsShow()
{
    selectors().setProfileIndex(2);  // 102: the lists show "320*240" and "528 kbps"
    f_->addThroughDialog({f_->clip("a.avi"), f_->clip("b.avi")});
    table().selectRow(0);

    QCOMPARE(presets().shownTexts()[PresetList::FrameSize], std::string("320*240"));
    QCOMPARE(presetColumns(0), (QStringList{"320*240", "528000", "25.00", "128000", "44100", ""}));
    QCOMPARE(table().subItem(0, 9), QStringLiteral("040210000904"));
    QCOMPARE(presets().presetString(), table().subItem(0, 9));
    // The selection opened the row's source in the preview.
    QCOMPARE(f_->window().previewPane().previewFile(), table().caption(0));
}

void ApplyingChoicesTest::aProfileChangeWritesTheEntriesTheListsShow()
{
    f_->addThroughDialog({f_->clip("a.avi"), f_->clip("b.avi")});
    table().selectRow(0);
    // iPad 标准 (400): "128 kbps" is shown before and after, but it is
    // entry 10 of the old audio bit-rate list and entry 2 of the new one.
    selectors().setCategoryIndex(3);

    QCOMPARE(table().subItem(0, 8), QStringLiteral("400"));
    QCOMPARE(table().subItem(0, 2), QStringLiteral("b.mp4"));
    QCOMPARE(table().subItem(0, 9), QStringLiteral("000502000502"));
    QCOMPARE(presetColumns(0), (QStringList{"", "1200000", "30.00", "128000", "32000", ""}));

    // Selected again later, every list shows the row's entry.
    table().selectRow(1);
    presets().list(PresetList::AudioBitrate)->chooseEntry(13);  // row 1: "192 kbps"
    table().selectRow(0);
    QCOMPARE(presets().chosenEntries()[PresetList::AudioBitrate], 2);
    QCOMPARE(presets().presetString(), QStringLiteral("000502000502"));
    QCOMPARE(table().subItem(0, 18), QStringLiteral("128000"));
}

void ApplyingChoicesTest::aCategoryChangeAppliesItsFirstProfileToTheSelectedRow()
{
    f_->addThroughDialog({f_->clip("a.avi")});
    selectors().setCategoryIndex(5);  // 经典音频: MP3 (600)

    QCOMPARE(table().subItem(0, 2), QStringLiteral("a.mp3"));
    QCOMPARE(table().subItem(0, 8), QStringLiteral("600"));
    QCOMPARE(table().subItem(0, 9), QStringLiteral("000010000004"));
    QCOMPARE(table().subItem(0, 21), QStringLiteral("True"));
    QCOMPARE(table().subItem(0, 11), QStringLiteral("libmp3lame"));
    // The video lists show "无视频": no video settings, both bit rates "automatic".
    QCOMPARE(presetColumns(0), (QStringList{"", "-1000", "", "128000", "44100", ""}));
}

void ApplyingChoicesTest::aPresetChoiceWithoutASelectedRowWaitsForTheNextAdd()
{
    f_->addThroughDialog({f_->clip("a.avi")});
    const QStringList row = table().cells(0);
    table().selectRow(-1);
    presets().list(PresetList::VideoBitrate)->chooseEntry(5);  // "1600 kbps"
    QCOMPARE(table().cells(0), row);
    QCOMPARE(f_->window().profileFields().Video_VideoBitrate, 816000);

    f_->addThroughDialog({f_->clip("b.avi")});
    QCOMPARE(table().subItem(1, 16), QStringLiteral("1600000"));
    QCOMPARE(table().subItem(1, 9), QStringLiteral("000510000904"));
}

void ApplyingChoicesTest::aRowWhoseChoicesCannotBeReadRestoresNothing()
{
    f_->addThroughDialog({f_->clip("a.avi"), f_->clip("b.avi")});
    table().selectRow(-1);
    selectors().setProfileIndex(3);
    table().setSubItem(0, 9, QStringLiteral("0003"));  // too short
    table().selectRow(0);
    QCOMPARE(selectors().rowProfileNumber(), 103);  // left as it was
    QCOMPARE(f_->platform().errors, QStringList());

    // An entry number beyond its list: the list keeps its default entry, chosen.
    table().setSubItem(1, 9, QStringLiteral("990310000904"));
    table().selectRow(1);
    QCOMPARE(presets().chosenEntries()[PresetList::FrameSize], 0);
    QCOMPARE(table().subItem(1, 9), QStringLiteral("000310000904"));
}

QTEST_MAIN(ApplyingChoicesTest)
#include "ApplyingChoicesTest.moc"
