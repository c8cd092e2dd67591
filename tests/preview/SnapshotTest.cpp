// Snapshots of the previewed frame, their names, types and settings.

#include "PaneFixture.h"

#include "preview/PictureType.h"
#include "preview/SnapshotControls.h"
#include "preview/VideoScreen.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QtTest>

using preview::PictureType;
using previewtest::PaneFixture;

// Lets PictureType be used as a QTest data column.
Q_DECLARE_METATYPE(PictureType)

class SnapshotTest : public QObject {
    Q_OBJECT

private:
    // Clip made once and opened by each test. Its base name, snap-320x240, begins every expected
    // picture name.
    QString source_;

    QString snapshotFolder(const PaneFixture& f) const { return f.home() + "/snaps"; }
    // Points the SnapShot/Dir key of the fixture's option file at the folder that snapshotFolder
    // returns.
    void useFolder(PaneFixture& f) { f.optionFile().write("SnapShot", "Dir", snapshotFolder(f)); }
    // Lists files only, sorted by name, so comparisons with QStringList literals do not depend on
    // directory order.
    QStringList pictures(const PaneFixture& f) const { return QDir(snapshotFolder(f)).entryList(QDir::Files, QDir::Name); }

private slots:
    void initTestCase()
    {
        source_ = PaneFixture::clip("snap-320x240.mp4", 1);
        QVERIFY(!source_.isEmpty());
    }

    void countsUpAndReusesAFreedNumber()
    {
        PaneFixture f;
        useFolder(f);
        QVERIFY(f.openPreview(source_));
        // No type is set, so the pictures are BMP, and each click takes the lowest free counter.
        f.pane->snapshots().bsSkinButton22Click();
        f.pane->snapshots().bsSkinButton22Click();
        QCOMPARE(pictures(f), (QStringList{"snap-320x240_1.bmp", "snap-320x240_2.bmp"}));
        QVERIFY(QFile::remove(snapshotFolder(f) + "/snap-320x240_1.bmp"));
        // Number 1 was freed, so this click writes _1 again and the list is the same as before.
        f.pane->snapshots().bsSkinButton22Click();
        QCOMPARE(pictures(f), (QStringList{"snap-320x240_1.bmp", "snap-320x240_2.bmp"}));
        QVERIFY(f.platform.calls.isEmpty());  // no message of any kind
    }

    void eachTypeIsReadableAtTheFramesOwnSize_data()
    {
        QTest::addColumn<PictureType>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        // The last column is the name QImageReader reports for the format, e.g. jpeg rather than
        // jpg.
        QTest::newRow("BMP") << PictureType::BMP << "snap-320x240_1.bmp" << QByteArray("bmp");
        QTest::newRow("JPG") << PictureType::JPG << "snap-320x240_1.jpg" << QByteArray("jpeg");
        QTest::newRow("GIF") << PictureType::GIF << "snap-320x240_1.gif" << QByteArray("gif");
        QTest::newRow("PNG") << PictureType::PNG << "snap-320x240_1.png" << QByteArray("png");
    }
    void eachTypeIsReadableAtTheFramesOwnSize()
    {
        QFETCH(PictureType, type);
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        PaneFixture f;
        useFolder(f);
        QVERIFY(f.openPreview(source_));
        // Triggering a type's action also stores its key, which is read back below.
        f.pane->snapshots().typeAction(type)->trigger();
        QCOMPARE(*f.optionFile().value("SnapShot", "Picture"), preview::pictureTypeKey(type));
        f.pane->snapshots().bsSkinButton22Click();

        QCOMPARE(pictures(f), QStringList{file});
        QImageReader reader(snapshotFolder(f) + "/" + file);
        // The format is decided from the bytes, not the extension, so a picture written in the
        // wrong format under the right name fails.
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), format);
        QImage picture = reader.read();
        QCOMPARE(picture.size(), QSize(320, 240));  // not the pane's 200 x 124
        if (type == PictureType::BMP) {
            QFile bmp(snapshotFolder(f) + "/" + file);
            QVERIFY(bmp.open(QIODevice::ReadOnly));
            // Byte 28 of a BMP file is the low byte of its bits-per-pixel field.
            QCOMPARE(bmp.read(30).at(28), char(24));  // 24-bit colour
        }
        // It is the frame itself: BMP and PNG exactly, JPEG and GIF on average
        // close by.
        engine::VideoImage frame = f.player.CurrentFrame();
        QCOMPARE(QSize(frame.width, frame.height), picture.size());
        // Lossless types must match exactly; for JPEG and GIF the mean difference per channel may
        // reach 12 of 255.
        const double allowed = (type == PictureType::BMP || type == PictureType::PNG) ? 0 : 12;
        double difference = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                // rgb holds 3 bytes per pixel, row by row, in red, green, blue order.
                const uint8_t* expected = &frame.rgb[size_t(y * frame.width + x) * 3];
                QRgb actual = picture.pixel(x, y);
                difference += qAbs(qRed(actual) - expected[0]) + qAbs(qGreen(actual) - expected[1]) +
                              qAbs(qBlue(actual) - expected[2]);
            }
        }
        // The sum is divided by 3 x width x height, giving the mean absolute difference per
        // channel.
        difference /= 3.0 * frame.width * frame.height;
        QVERIFY2(difference <= allowed, qPrintable(QString::number(difference)));
    }

    void anUnknownTypeIsWrittenBackAsBmp()
    {
        PaneFixture f;
        useFolder(f);
        // Lower-case jpg is not a key, and the checked PNG mark does not match the file. Saving
        // falls back to BMP and corrects both.
        f.optionFile().write("SnapShot", "Picture", "jpg");
        f.pane->snapshots().typeAction(PictureType::PNG)->setChecked(true);
        QVERIFY(f.openPreview(source_));
        f.pane->snapshots().bsSkinButton22Click();
        QCOMPARE(*f.optionFile().value("SnapShot", "Picture"), QString("BMP"));
        QVERIFY(f.pane->snapshots().typeAction(PictureType::BMP)->isChecked());
        QCOMPARE(pictures(f), QStringList{"snap-320x240_1.bmp"});
    }

    void withoutAFrameNothingIsSavedButTheKeysAreWritten()
    {
        PaneFixture f;
        // A file is set but never opened, so there is no frame to save.
        f.pane->setPreviewFile(source_);
        QVERIFY(!f.optionFile().exists());
        // Even without a frame, the click writes the default folder and type and creates the
        // folder.
        f.pane->snapshots().bsSkinButton22Click();
        const QString folder = f.home() + "/Quorvin视频软件/快照";
        QCOMPARE(*f.optionFile().value("SnapShot", "Dir"), folder);
        QCOMPARE(*f.optionFile().value("SnapShot", "Picture"), QString("BMP"));
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        QVERIFY(f.platform.calls.isEmpty());
    }

    void aPictureThatCannotBeWrittenIsReportedWithItsFileName()
    {
        PaneFixture f;
        QFile blocker(f.home() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // mkpath cannot make a folder under a regular file, so the write must fail.
        const QString folder = f.home() + "/blocker/snaps";  // under a file: never a folder
        f.optionFile().write("SnapShot", "Dir", folder);
        QVERIFY(f.openPreview(source_));
        // Clicked, the handler runs under the error display.
        QMetaObject::invokeMethod(f.pane->findChild<QObject*>("bsSkinButton22"), "click");
        // There is exactly one error, and it names the full path of the picture; no file is left
        // at that path.
        QCOMPARE(f.platform.errors.size(), 1);
        QVERIFY2(f.platform.errors[0].contains(folder + "/snap-320x240_1.bmp"), qPrintable(f.platform.errors[0]));
        QVERIFY(!QFile::exists(folder + "/snap-320x240_1.bmp"));
    }

    void theMenuOpensAndChoosesTheFolder()
    {
        PaneFixture f;
        // Opens the snapshot folder through the platform; with no stored folder, that is the
        // default one under home.
        f.pane->snapshots().MenuItem1Click();  // no option.ini yet: the default folder
        const QString defaultFolder = f.home() + "/Quorvin视频软件/快照";
        QCOMPARE(f.platform.openedFolders, QStringList{defaultFolder});

        const QString chosen = f.home() + "/chosen";
        QVERIFY(QDir().mkpath(chosen));
        // queueAnswer supplies the answer to the next folder dialog, and the chosen folder is
        // stored as SnapShot/Dir.
        f.platform.queueAnswer({chosen});
        f.pane->snapshots().MenuItem2Click();
        QCOMPARE(*f.optionFile().value("SnapShot", "Dir"), chosen);

        // Cancelled: the folder last confirmed in the shared dialog, here by
        // the output-folder chooser.
        const QString output = f.home() + "/output";
        QVERIFY(QDir().mkpath(output));
        f.platform.queueAnswer({output});
        QCOMPARE(f.chooser.choose(), output);
        f.pane->snapshots().MenuItem2Click();
        QCOMPARE(*f.optionFile().value("SnapShot", "Dir"), output);
        // The last recorded dialog carries the output chooser's title.
        QCOMPARE(f.platform.dialogs.back().title, QString("选择输出目录"));

        // Opening the folder now goes to the newly stored one.
        f.pane->snapshots().MenuItem1Click();
        QCOMPARE(f.platform.openedFolders.last(), output);
    }

    void theSettingsButtonBringsTheMarksInLineWithTheFile()
    {
        PaneFixture f;
        QVERIFY(f.pane->snapshots().typeAction(PictureType::BMP)->isChecked());
        f.optionFile().write("SnapShot", "Picture", "GIF");
        // Writing the file alone does not move the marks; bsSkinButton23Click rereads the key.
        QVERIFY(f.pane->snapshots().typeAction(PictureType::BMP)->isChecked());  // only mirrors
        f.pane->snapshots().bsSkinButton23Click();
        QVERIFY(f.pane->snapshots().typeAction(PictureType::GIF)->isChecked());
        QVERIFY(!f.pane->snapshots().typeAction(PictureType::BMP)->isChecked());
        // PNG1Click stores PNG and moves the mark from GIF to PNG.
        f.pane->snapshots().PNG1Click();
        QCOMPARE(*f.optionFile().value("SnapShot", "Picture"), QString("PNG"));
        QVERIFY(f.pane->snapshots().typeAction(PictureType::PNG)->isChecked());
        QVERIFY(!f.pane->snapshots().typeAction(PictureType::GIF)->isChecked());
    }

    void aLeftPressOpensTheMenuThenRefreshesTheMarks()
    {
        PaneFixture f;
        f.optionFile().write("SnapShot", "Picture", "GIF");
        f.pane->show();
        QMenu* menu = f.pane->snapshots().snapshotMenu();
        // The menu opens on the press with the old marks still set. The marks follow the file only
        // after the menu closes, hence the QTRY below.
        QTest::mousePress(f.pane->findChild<QWidget*>("bsSkinButton23"), Qt::LeftButton);
        QVERIFY(menu->isVisible());
        QVERIFY(f.pane->snapshots().typeAction(PictureType::BMP)->isChecked());
        menu->hide();
        QTRY_VERIFY(f.pane->snapshots().typeAction(PictureType::GIF)->isChecked());
    }

    void aRefusedWriteNeitherKeepsTheMenuShutNorMarksAType()
    {
        PaneFixture f;
        // option.ini is a folder: it can be neither read nor written.
        QVERIFY(QDir().mkpath(f.optionFile().path()));
        const QStringList refused{"Unable to write to " + f.optionFile().path()};
        f.pane->show();
        QMenu* menu = f.pane->snapshots().snapshotMenu();
        QTest::mousePress(f.pane->findChild<QWidget*>("bsSkinButton23"), Qt::LeftButton);
        QVERIFY(menu->isVisible());
        QVERIFY(f.platform.errors.isEmpty());
        // The refused write of "BMP" is shown once the menu has closed.
        menu->hide();
        // One message is reported, and only after the menu has closed, not while it is open.
        QTRY_COMPARE(f.platform.errors, refused);

        f.pane->snapshots().typeAction(PictureType::PNG)->trigger();
        // Choosing PNG also fails to write, adds a second identical message, and leaves the marks
        // as they were.
        QCOMPARE(f.platform.errors, refused + refused);
        QVERIFY(f.pane->snapshots().typeAction(PictureType::BMP)->isChecked());
        QVERIFY(!f.pane->snapshots().typeAction(PictureType::PNG)->isChecked());
    }
};

QTEST_MAIN(SnapshotTest)
#include "SnapshotTest.moc"
