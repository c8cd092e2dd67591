// The QuorvinXvid desktop program: one main window with its About box and
// Options dialog, running until the main window closes. Files and folders
// named on the command line ("Open with") join the job list at start-up.

#include "app/ApplicationIcon.h"
#include "app/MainWindow.h"
#include "app/ProductInfo.h"
#include "app/QtTranslations.h"
#include "platform/QtPlatform.h"

#include <QApplication>

#include <SDL.h>

int main(int argc, char* argv[])
{
    // SDL, which plays the preview's sound and the notification, would
    // otherwise take SIGINT and SIGTERM for quit events that this program
    // never reads, and a desktop logging out could not end it.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QApplication application(argc, argv);
    QApplication::setApplicationName(app::kApplicationTitle);
    // The desktop entry quorvinxvid.desktop: its name and icon stand for
    // the program's windows in the desktop's task bar and switcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvinxvid"));
    QApplication::setWindowIcon(app::applicationIcon());
    application.setProperty("helpFile", app::kHelpFileName);
    app::installQtChineseTranslations(application);

    platform::QtPlatform platform(app::kApplicationTitle);
    app::MainWindow window(platform);
    window.show();
    window.addSourcesAtStartUp(QApplication::arguments().mid(1));
    return QApplication::exec();
}
