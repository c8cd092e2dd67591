// The windows on a screen too small for them: a 1280x900 screen scaled by
// two is 640x450 of the program's pixels. The main window and the Options
// dialog lie inside the available area, with their title bars, and every
// button can be scrolled into view.

#include "app/AboutBox.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "settings/OptionsDialog.h"
#include "support/NamedChild.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

class ScaledScreenTest : public QObject {
    Q_OBJECT
private slots:
    void theScreenIsScaled();
    void theMainWindowLiesOnTheScreenWithItsMenuAndAdd();
    void theOptionsDialogsButtonsCanBeReached();

private:
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // Whether `widget` shows whole within `window` once its scroll area
    // has brought it into view.
    static bool reachable(QWidget& window, QWidget* widget)
    {
        if (auto* scroll = window.findChild<QScrollArea*>())
            scroll->ensureWidgetVisible(widget);
        return window.rect().contains(QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()));
    }
    // The window with its frame and title bar.
    static QRect frameOf(const QWidget& window) { return window.frameGeometry(); }

    testsupport::TempDir dir_;
    testsupport::RecordingPlatform platform_{dir_.path()};
};

void ScaledScreenTest::theScreenIsScaled()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(640, 450));
}

void ScaledScreenTest::theMainWindowLiesOnTheScreenWithItsMenuAndAdd()
{
    app::MainWindow window(platform_);
    window.show();
    QVERIFY2(
        available().contains(frameOf(window)),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
    // The menu and "添加" show at once; the preview's group and the output
    // folder's "打开" at the far corner once scrolled to.
    QVERIFY(reachable(window, testsupport::namedChild<QToolButton>(window, "bsSkinMenuSpeedButton1")));
    QVERIFY(window.rect().contains(QRect(window.mainMenu().mapTo(&window, QPoint(0, 0)), QSize(1, 1))));
    QVERIFY(reachable(window, testsupport::namedChild<QPushButton>(window, "bsSkinButton6")));
    QVERIFY(reachable(window, window.previewGroup()));

    settings::OptionsDialog& options = window.optionsDialog();
    options.show();
    QVERIFY(available().contains(frameOf(options)));
    options.hide();
    app::AboutBox& about = window.aboutBox();
    about.show();
    QVERIFY(available().contains(frameOf(about)));
    about.hide();
}

void ScaledScreenTest::theOptionsDialogsButtonsCanBeReached()
{
    settings::OptionsDialog dialog(settings::OptionFile(QString::fromStdString(dir_.file("option.ini"))),
                                   [](const std::function<void()>& handler) { handler(); });
    dialog.show();
    QVERIFY(available().contains(frameOf(dialog)));
    for (const char* name : {"bsSkinButton6", "bsSkinButton1", "bsSkinCheckRadioBox12"})
        QVERIFY2(reachable(dialog, testsupport::namedChild<QWidget>(dialog, name)), name);
    dialog.hide();
}

// The screen is set before the application starts.
int main(int argc, char** argv)
{
    testsupport::TempDir place;
    const QString config = QString::fromStdString(place.file("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280, "height": 900}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    ScaledScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScaledScreenTest.moc"
