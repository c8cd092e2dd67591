// The window's command controls wired from one table: a control found by
// its name shares its command's state and runs its handler through the
// runner; a name that finds no control, or two, stops the wiring with that
// name; and every command control the window makes is wired.

#include "app/CommandWiring.h"
#include "app/Commands.h"
#include "app/JobListPanel.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/OutputPanel.h"
#include "app/ToolBar.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

using app::Command;
using app::CommandWiring;

namespace {

// A window with a menu item and two buttons, wired through a runner that
// counts its runs and keeps what escapes a handler.
struct Stand {
    QWidget window;
    QMenu* menu = new QMenu(&window);
    QWidget* bar = new QWidget(&window);
    QAction* item = nullptr;
    QToolButton* tool = new QToolButton(bar);
    QPushButton* push = new QPushButton(bar);
    app::CommandSet commands;
    int runs = 0;
    QStringList errors;
    CommandWiring wiring{&window, commands, {menu, bar}, [this](const std::function<void()>& handler) {
                             ++runs;
                             try {
                                 handler();
                             } catch (const std::exception& error) {
                                 errors << error.what();
                             }
                         }};

    Stand()
    {
        item = menu->addAction(QStringLiteral("开始转换"));
        item->setObjectName(QStringLiteral("N7"));
        tool->setObjectName(QStringLiteral("bsSkinButton2"));
        push->setObjectName(QStringLiteral("bsSkinButton6"));
    }
};

QString refusalOf(CommandWiring& wiring, const char* name)
{
    try {
        wiring.wire(name, Command::Start, [] {});
    } catch (const std::invalid_argument& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

class CommandWiringTest : public QObject {
    Q_OBJECT
private slots:
    void aControlSharesItsCommandsStateAndRunsItsHandler()
    {
        Stand s;
        QStringList ran;
        s.wiring.wire("N7", Command::Start, [&] { ran << "N7"; });
        s.wiring.wire("bsSkinButton2", Command::Start, [&] { ran << "bsSkinButton2"; });
        s.wiring.wire("bsSkinButton6", std::nullopt, [&] { throw std::runtime_error("no folder"); });

        s.commands.setEnabled(Command::Start, true);
        s.item->trigger();
        s.tool->click();
        s.push->click();
        QCOMPARE(ran, (QStringList{"N7", "bsSkinButton2"}));
        QCOMPARE(s.runs, 3);
        QCOMPARE(s.errors, QStringList{"no folder"});

        // A control without a command keeps its state.
        s.commands.setEnabled(Command::Start, false);
        QVERIFY(!s.item->isEnabled());
        QVERIFY(!s.tool->isEnabled());
        QVERIFY(s.push->isEnabled());
        QCOMPARE(s.wiring.names(), (QStringList{"N7", "bsSkinButton2", "bsSkinButton6"}));
    }

    void aControlWithoutAHandlerIsOnlyBound()
    {
        Stand s;
        s.wiring.wire("bsSkinButton2", Command::Add, {});
        s.commands.setEnabled(Command::Add, false);
        QVERIFY(!s.tool->isEnabled());
        s.commands.setEnabled(Command::Add, true);
        s.tool->click();
        QCOMPARE(s.runs, 0);
    }

    void aNameThatFindsNoControlOrTwoIsRefusedByName()
    {
        Stand s;
        QCOMPARE(refusalOf(s.wiring, "N77"), QStringLiteral("no command control is named N77"));
        // Only the places count: the window's own children elsewhere do not.
        auto* outside = new QToolButton(&s.window);
        outside->setObjectName(QStringLiteral("bsSkinButton19"));
        QCOMPARE(refusalOf(s.wiring, "bsSkinButton19"), QStringLiteral("no command control is named bsSkinButton19"));
        s.item->setObjectName(QStringLiteral("bsSkinButton2"));
        QCOMPARE(refusalOf(s.wiring, "bsSkinButton2"), QStringLiteral("several controls are named bsSkinButton2"));
        QVERIFY(s.wiring.names().isEmpty());
    }

    // The menus, the tool bar and the panels make no command control that
    // the table leaves unwired, and the table names each control once.
    void everyCommandControlOfTheWindowIsWired()
    {
        testsupport::TempDir dir;
        testsupport::RecordingPlatform platform(dir.path());
        app::MainWindow window(platform);

        QStringList made;
        for (QAction* item : window.mainMenu().findChildren<QAction*>()) {
            if (!item->isSeparator() && !item->menu() && !item->objectName().isEmpty())
                made << item->objectName();
        }
        const QList<QWidget*> places{&window.toolBar(), &window.jobListPanel(), &window.outputPanel()};
        for (QWidget* place : places) {
            for (QAbstractButton* button : place->findChildren<QAbstractButton*>()) {
                if (!button->objectName().isEmpty())
                    made << button->objectName();
            }
        }
        for (const char* name : {"N11111", "bsSkinMenuSpeedButton1", "bsSkinButton21", "bsSkinButton6"})
            QVERIFY2(made.contains(name), name);  // the pop-up menu and every place were searched
        QStringList wired = window.commandControls();
        QCOMPARE(wired.removeDuplicates(), 0);
        made.sort();
        wired.sort();
        QCOMPARE(wired, made);
    }
};

QTEST_MAIN(CommandWiringTest)
#include "CommandWiringTest.moc"
