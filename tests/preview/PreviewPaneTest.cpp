// The preview pane driving a real player.

#include "PaneFixture.h"

#include "preview/PositionSlider.h"
#include "preview/VideoScreen.h"

#include <QToolButton>
#include <QtTest>

using previewtest::PaneFixture;

// Each test builds its own PaneFixture, so the pane, player, log and recording platform start
// fresh; only the clip paths in the fields below are shared.
class PreviewPaneTest : public QObject {
    Q_OBJECT

private:
    // Paths of clips made once in initTestCase and only read by the tests after that.
    QString twoSeconds_;
    QString oneSecond_;
    QString hd_;

    // Finds a pane button by object name. The result is null when no child has that name, and only
    // hasItsControlsInPlace checks for that before using it.
    static QToolButton* button(PaneFixture& f, const char* name) { return f.pane->findChild<QToolButton*>(name); }

private slots:
    void initTestCase()
    {
        twoSeconds_ = PaneFixture::clip("pane-2s-320x240.mp4", 2);
        oneSecond_ = PaneFixture::clip("pane-1s-320x240.mp4", 1);
        // Only this clip is given a frame size. The opening test reads its 1280x720 back from the
        // log and from the scaled frame.
        hd_ = PaneFixture::clip("pane-1s-1280x720.mp4", 1, 1280, 720);
        // One check covers all three clips, so a clip that could not be made fails the run before
        // any test opens an empty path.
        QVERIFY(!twoSeconds_.isEmpty() && !oneSecond_.isEmpty() && !hd_.isEmpty());
    }

    void hasItsControlsInPlace()
    {
        PaneFixture f;
        QCOMPARE(f.pane->screen()->objectName(), QString("Panel6"));
        QCOMPARE(f.pane->screen()->size(), QSize(200, 124));
        QCOMPARE(f.pane->slider()->width(), 202);
        const char* names[] = {"bsSkinButton13", "bsSkinButton14", "bsSkinButton15", "bsSkinButton16",
                               "bsSkinButton20", "bsSkinButton22", "bsSkinButton23"};
        const char* hints[] = {"播放", "暂停", "停止", "静音", "静音", "快照", "设置"};
        // The bound of 7 matches both arrays, and names[i] and hints[i] pair by index, so an added
        // button needs an entry in each array and a new bound.
        for (int i = 0; i < 7; ++i) {
            QToolButton* b = button(f, names[i]);
            QVERIFY2(b, names[i]);
            QCOMPARE(b->size(), QSize(30, 30));
            QCOMPARE(b->toolTip(), QString::fromUtf8(hints[i]));
            QVERIFY(!b->icon().pixmap(24, 24).isNull());
        }
        // The two mute buttons share one spot, and only the first is shown, since the pane starts
        // unmuted.
        QCOMPARE(button(f, "bsSkinButton16")->pos(), button(f, "bsSkinButton20")->pos());
        QVERIFY(button(f, "bsSkinButton20")->isHidden());
        QCOMPARE(f.pane->sliderHeld(), false);

        // Before any frame: the button-text colour with the placeholder in the middle.
        QImage idle = f.pane->screen()->grab().toImage();
        // Pixel (2,2) lies in a corner, off the placeholder. Pixel (100,62) is the centre of the
        // 200 x 124 screen, where the placeholder must differ from the corner colour.
        QCOMPARE(idle.pixelColor(2, 2), QGuiApplication::palette().color(QPalette::ButtonText));
        QVERIFY(idle.pixelColor(100, 62) != idle.pixelColor(2, 2));
    }

    void openingShowsTheFirstFramePausedAndPreparesTheSlider()
    {
        PaneFixture f;
        // These preset values let the test tell that opening keeps the slider's maximum of 202 but
        // resets its position to 0.
        f.pane->slider()->setMaximum(202);
        f.pane->slider()->setValue(77);
        QVERIFY(f.openPreview(hd_));

        QVERIFY(f.log.size() >= 2);
        QVERIFY2(f.log[0].contains("h264"), qPrintable(f.log[0]));  // the file's description
        QVERIFY2(f.log[1].startsWith("duration: 1.0") && f.log[1].endsWith(", frame size: 1280x720"), qPrintable(f.log[1]));
        // Durations are in microseconds: 1 s is 1000000, and the allowed error of 100000 is a
        // tenth of a second.
        QVERIFY(qAbs(f.pane->durationUs() - 1000000) < 100000);
        QCOMPARE(f.pane->slider()->maximum(), 202);
        QCOMPARE(f.pane->slider()->value(), 0);
        QCOMPARE(f.pane->slider()->singleStep(), 5);
        QVERIFY(f.player.Paused());
        // Scaled into the pane keeping 16:9.
        QCOMPARE(f.pane->screen()->shownFrame().size(), QSize(200, 113));
        // Opening a readable file makes no platform call, so no message or dialog is shown.
        QVERIFY(f.platform.calls.isEmpty());
    }

    void filesThatCannotBeOpenedOnlyGoToTheLog()
    {
        PaneFixture f;
        QVERIFY(f.openPreview(oneSecond_));
        QImage shown = f.pane->screen()->shownFrame();
        // The log is cleared so that the count of 1 below holds only what the failed open wrote.
        f.log.clear();
        const QString missing = f.home() + "/missing.mp4";
        f.pane->setPreviewFile(missing);
        f.pane->Button31Click();
        f.pump();
        QCOMPARE(f.log.size(), 1);
        QVERIFY(f.log[0].contains(missing));
        QVERIFY(f.platform.calls.isEmpty());
        QCOMPARE(f.pane->screen()->shownFrame(), shown);  // the pane is not changed
    }

    void atTheEndItReturnsToTheStartAndWaits()
    {
        PaneFixture f;
        QVERIFY(f.openPreview(oneSecond_));
        button(f, "bsSkinButton13")->click();
        // Clicking play asks for focus once, and the fixture counts the request.
        QCOMPARE(f.focusRequests, 1);
        // Each wait starts from the state the one before it reached: past the middle of 202, then
        // End, then Pause as the latest entry, then back at 0.
        QVERIFY(f.pumpUntil([&] { return f.pane->slider()->value() > 100; }));
        QVERIFY(f.pumpUntil([&] { return f.log.contains("End"); }));
        QVERIFY(f.pumpUntil([&] { return f.log.last() == "Pause"; }));
        QVERIFY(f.pumpUntil([&] { return f.pane->slider()->value() == 0; }));
        QVERIFY(f.player.Paused());
        QVERIFY(f.log.contains("Play"));
    }

    void draggingTheSliderSeeksAndPlaysOn()
    {
        PaneFixture f;
        QVERIFY(f.openPreview(twoSeconds_));
        auto* slider = f.pane->slider();
        // x = 101 is the middle of the 202-pixel slider, so the press moves the value to about
        // half and pauses the player while the slider is held.
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(101, slider->height() / 2));
        QCOMPARE(f.pane->sliderHeld(), true);
        QVERIFY(f.player.Paused());
        int held = slider->value();
        QVERIFY2(held > 80 && held < 120, qPrintable(QString::number(held)));
        // 1.9 s of 2 s would be 191 on the slider, but a held slider ignores it.
        f.pane->FFPlayerPosition(1900000);  // the player does not move a held slider
        QCOMPARE(slider->value(), held);

        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(101, slider->height() / 2));
        QCOMPARE(f.pane->sliderHeld(), false);
        // Release seeks to the held share of the duration and resumes playback.
        QVERIFY(!f.player.Paused());  // plays on, though it was paused before
        QVERIFY(f.pumpUntil([&] { return f.player.Stats().framesPresented > 5; }));
        // The position comes from about half way, never from the start again.
        QVERIFY(f.pumpUntil([&] { return slider->value() > held; }));
        QVERIFY(slider->value() >= held);
    }

    void positionEventsNeedADuration()
    {
        PaneFixture f;
        int screenWidth = 0;
        int screenHeight = 0;
        // With a duration of 0, the out parameters still receive the screen size, but no duration
        // is known for position events.
        f.pane->FFPlayerFileOpen(0, 320, 240, screenWidth, screenHeight);
        QCOMPARE(QSize(screenWidth, screenHeight), f.pane->screen()->size());  // the video is scaled to the screen
        QCOMPARE(f.pane->slider()->maximum(), 202);
        f.pane->slider()->setValue(50);
        f.pane->FFPlayerPosition(500000);
        // The value is unchanged because, with no duration, a position cannot be turned into a
        // slider value.
        QCOMPARE(f.pane->slider()->value(), 50);
        f.pane->FFPlayerFileOpen(2000000, 320, 240, screenWidth, screenHeight);
        f.pane->slider()->setValue(50);
        f.pane->FFPlayerPosition(-1);
        QCOMPARE(f.pane->slider()->value(), 50);
        f.pane->FFPlayerPosition(1500000);
        QCOMPARE(f.pane->slider()->value(), 151);  // 202 x 1.5 s / 2 s, truncated
    }

    void muteLastsAcrossFiles()
    {
        PaneFixture f;
        // Muting swaps which of the two buttons is visible, and the player stays muted over the
        // two opens below.
        button(f, "bsSkinButton16")->click();
        QVERIFY(f.player.Mute());
        QVERIFY(button(f, "bsSkinButton16")->isHidden());
        QVERIFY(!button(f, "bsSkinButton20")->isHidden());
        QVERIFY(f.openPreview(oneSecond_));
        QVERIFY(f.openPreview(twoSeconds_));
        QVERIFY(f.player.Mute());
        QVERIFY(!button(f, "bsSkinButton20")->isHidden());
        button(f, "bsSkinButton20")->click();
        QVERIFY(!f.player.Mute());
        QVERIFY(!button(f, "bsSkinButton16")->isHidden());
        QVERIFY(button(f, "bsSkinButton20")->isHidden());
    }

    void stopReturnsToTheStartOnlyWithARowSelected()
    {
        PaneFixture f;
        QVERIFY(f.openPreview(twoSeconds_));
        f.player.Resume();
        // The clip plays past 20 so that Stop has a position to return from.
        QVERIFY(f.pumpUntil([&] { return f.pane->slider()->value() > 20; }));

        // With no job row selected, Stop neither logs nor pauses.
        f.rowSelected = false;
        button(f, "bsSkinButton15")->click();
        f.pump();
        QVERIFY(!f.log.contains("Stop"));
        QVERIFY(!f.player.Paused());

        f.rowSelected = true;
        // Frames are counted before Stop to show that the stopped player still delivers a new
        // frame to the screen.
        int frames = f.pane->screen()->framesReceived();
        button(f, "bsSkinButton15")->click();
        QVERIFY(f.log.contains("Stop"));
        QVERIFY(f.player.IsOpen());
        QVERIFY(f.player.Paused());
        QCOMPARE(f.pane->slider()->value(), 0);
        QVERIFY(f.pumpUntil([&] { return f.pane->screen()->framesReceived() > frames; }));
    }

    void aClickLeavingNoRowSelectedStopsAndClearsThePane()
    {
        PaneFixture f;
        QVERIFY(f.openPreview(oneSecond_));
        QWidget jobList;
        // Clicks on the watched widget are checked against the row selection. With a row selected
        // the player stays open; with none it is closed, and both the pane and the player frame
        // are emptied.
        f.pane->watchJobList(&jobList);
        QTest::mouseClick(&jobList, Qt::LeftButton);
        QVERIFY(f.player.IsOpen());
        f.rowSelected = false;
        QTest::mouseClick(&jobList, Qt::LeftButton);
        QVERIFY(!f.player.IsOpen());
        QCOMPARE(f.log.last(), QString("Stop"));
        QVERIFY(f.pane->screen()->shownFrame().isNull());
        QVERIFY(f.player.CurrentFrame().empty());
    }
};

QTEST_MAIN(PreviewPaneTest)
#include "PreviewPaneTest.moc"
