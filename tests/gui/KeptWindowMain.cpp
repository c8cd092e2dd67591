// A real main window in a process of its own, for the tests that kill a
// window outright: it keeps its job list in STATE, converts into OUT with
// the worker program of BIN/LibAV, adds FILE... and starts the batch at
// once. Offscreen, with the recording platform: it shows nothing.
//
//   qvx_kept_window STATE BIN OUT FILE...

#include "app/MainWindow.h"
#include "support/RecordingPlatform.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fputs("usage: qvx_kept_window STATE BIN OUT FILE...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    testsupport::RecordingPlatform platform;
    platform.setStateFolder(args[1]);
    platform.setExecutableFolder(args[2]);
    platform.setHomeFolder(args[2]);
    app::MainWindow window(platform);
    window.setOutputFolder(args[3]);
    window.addSources(args.mid(4));
    window.btnStartClick();
    return QApplication::exec();
}
