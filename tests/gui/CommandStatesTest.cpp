// The command states of the main window: every state reached through its
// events, every command checked on the tool bar and in the menus alike.

#include "app/CommandEvents.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/ProfileSelectors.h"
#include "support/NamedChild.h"
#include "support/RecordingPlatform.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using app::Command;
using app::CommandEvent;

// Registering the vector as a metatype lets QTest data rows carry a sequence of events that QFETCH
// can read back.
Q_DECLARE_METATYPE(std::vector<CommandEvent>)

namespace {

// Where each command shows: its tool buttons (or settings controls) and its menu items.
struct Members {
    // The command whose enabled state every widget and menu item listed with it must share.
    Command command;
    // Object names of the widgets in the window, looked up with namedChild.
    std::vector<const char*> widgets;
    // Object names of the menu items, looked up through the main menu.
    std::vector<const char*> items;
};

// Lists the place of every command checked by the state test; each command's expected state is
// found by its enum value, not by its position here.
const std::vector<Members>& members()
{
    // Built once, on the first call.
    static const std::vector<Members> all = {
        {Command::Add, {"bsSkinMenuSpeedButton1"}, {"N11111", "N2222", "N3331", "Item111", "Item121", "N21"}},
        {Command::Delete, {"bsSkinButton7"}, {"N13"}},
        {Command::Rename, {"bsSkinButton21"}, {"N26"}},
        {Command::Clear, {"bsSkinButton8"}, {"N14"}},
        {Command::Start, {"bsSkinButton2"}, {"N7"}},
        {Command::Stop, {"bsSkinButton10"}, {"N8"}},
        {Command::Pause, {"bsSkinButton11"}, {"N10"}},
        {Command::Resume, {"bsSkinButton12"}, {"N11"}},
        {Command::SettingsControls,
         {"bsSkinOfficeComboBox2", "bsSkinOfficeComboBox1", "bsSkinComboBox1", "bsSkinComboBox2", "bsSkinComboBox3",
          "bsSkinComboBox4", "bsSkinComboBox9", "bsSkinComboBox10", "bsSkinButton5"},
         {}},
    };
    return all;
}

// Never disabled, whatever the state.
const char* const kAlwaysOnWidgets[] = {"bsSkinButton3", "bsSkinButton4", "bsSkinButton19", "bsSkinButton6"};
// These menu items must stay enabled in every state of the data table.
const char* const kAlwaysOnItems[] = {"N31", "N32", "N24", "N4", "N15", "N19", "N5"};

}  // namespace

class CommandStatesTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyStateEnablesExactlyItsCommands_data();
    void everyStateEnablesExactlyItsCommands();
    void unlockingTheSettingsEnablesTheVideoListsOfAnAudioProfile();
    void disabledToolButtonsHaveTheirOwnPicture();

private:
    // Finds a named child of the window; each name used in these tests is expected to match a
    // widget of type T.
    template <typename T>
    T* find(const char* name) const
    {
        return testsupport::namedChild<T>(*window_, name);
    }

    std::unique_ptr<testsupport::TempDir> dir_;
    std::unique_ptr<testsupport::RecordingPlatform> platform_;
    // The window holds a reference to the platform, so it must be destroyed before the platform
    // and the temporary folder.
    std::unique_ptr<app::MainWindow> window_;
};

void CommandStatesTest::init()
{
    dir_ = std::make_unique<testsupport::TempDir>();
    platform_ = std::make_unique<testsupport::RecordingPlatform>(dir_->path());
    window_ = std::make_unique<app::MainWindow>(*platform_);
    // The window is shown because isVisible is false for every child of a hidden window, and the
    // Pause/Resume checks depend on it.
    window_->show();
}

void CommandStatesTest::cleanup()
{
    // The reverse of the construction order, so the window never outlives the platform or the
    // folder it uses.
    window_.reset();
    platform_.reset();
    dir_.reset();
}

void CommandStatesTest::everyStateEnablesExactlyItsCommands_data()
{
    QTest::addColumn<std::vector<CommandEvent>>("events");
    // One character per command: Add, Delete, Rename, Clear, Start, Stop,
    // Pause, Resume, settings controls; then the button shown of Pause/Resume.
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("shown");

    using E = CommandEvent;
    // clang-format off
    QTest::newRow("Empty") << std::vector<E>{} << "100000001" << "Pause";
    // After an add, Add, Delete, Rename, Clear and Start are on, plus the settings controls; Stop,
    // Pause and Resume are off.
    QTest::newRow("Ready") << std::vector<E>{E::SourceAdded} << "111110001" << "Pause";
    QTest::newRow("Ready, a row deleted")
        << std::vector<E>{E::SourceAdded, E::SourceAdded, E::DeletedWithRowsLeft} << "111110001" << "Pause";
    QTest::newRow("Empty, the last row deleted")
        << std::vector<E>{E::SourceAdded, E::DeletedLastRow} << "100000001" << "Pause";
    QTest::newRow("Empty, cleared") << std::vector<E>{E::SourceAdded, E::Cleared} << "100000001" << "Pause";
    // A running batch leaves only Stop and Pause on, and the settings are locked.
    QTest::newRow("Running") << std::vector<E>{E::SourceAdded, E::Started} << "000001100" << "Pause";
    QTest::newRow("Paused") << std::vector<E>{E::SourceAdded, E::Started, E::Paused} << "000001010" << "Resume";
    QTest::newRow("Running, resumed")
        << std::vector<E>{E::SourceAdded, E::Started, E::Paused, E::Resumed} << "000001100" << "Pause";
    // While stopping, Start comes back with Pause and the settings, and Stop goes off.
    QTest::newRow("Stopping a running batch")
        << std::vector<E>{E::SourceAdded, E::Started, E::Stopping} << "000010101" << "Pause";
    QTest::newRow("Stopping a paused batch")
        << std::vector<E>{E::SourceAdded, E::Started, E::Paused, E::Stopping} << "000010011" << "Resume";
    // After a paused batch has been stopped, Pause is shown again rather than Resume.
    QTest::newRow("Stopped")
        << std::vector<E>{E::SourceAdded, E::Started, E::Paused, E::Stopping, E::BatchEnded} << "000110001"
        << "Pause";
    QTest::newRow("Done") << std::vector<E>{E::SourceAdded, E::Started, E::BatchEnded} << "000100001" << "Pause";
    QTest::newRow("Done while paused")
        << std::vector<E>{E::SourceAdded, E::Started, E::Paused, E::BatchEnded} << "000100001" << "Pause";
    QTest::newRow("Running again after a stop while paused")
        << std::vector<E>{E::SourceAdded, E::Started, E::Paused, E::Stopping, E::BatchEnded, E::Started}
        << "000001100" << "Pause";
    QTest::newRow("Empty, cleared after a batch")
        << std::vector<E>{E::SourceAdded, E::Started, E::BatchEnded, E::Cleared} << "100000001" << "Pause";
    // clang-format on
}

void CommandStatesTest::everyStateEnablesExactlyItsCommands()
{
    QFETCH(std::vector<CommandEvent>, events);
    QFETCH(QString, enabled);
    QFETCH(QString, shown);

    for (CommandEvent event : events)
        window_->commands().apply(event);

    for (const Members& m : members()) {
        // The enum value indexes the string, so the enum order must match the column order: Add is
        // 0 and SettingsControls is 8.
        const bool expected = enabled.at(static_cast<int>(m.command)) == QLatin1Char('1');
        // The command set's own state is checked first, then every widget and menu item bound to
        // it.
        QCOMPARE(window_->commands().isEnabled(m.command), expected);
        for (const char* name : m.widgets)
            QVERIFY2(find<QWidget>(name)->isEnabled() == expected, name);
        for (const char* name : m.items)
            QVERIFY2(window_->mainMenu().item(name)->isEnabled() == expected, name);
    }
    for (const char* name : kAlwaysOnWidgets)
        QVERIFY2(find<QWidget>(name)->isEnabled(), name);
    for (const char* name : kAlwaysOnItems)
        QVERIFY2(window_->mainMenu().item(name)->isEnabled(), name);

    // Pause and Resume share one place: exactly one is shown.
    const bool pauseShown = shown == QStringLiteral("Pause");
    // Both buttons are checked, so one shown and one hidden is required.
    QCOMPARE(find<QToolButton>("bsSkinButton11")->isVisible(), pauseShown);
    QCOMPARE(find<QToolButton>("bsSkinButton12")->isVisible(), !pauseShown);
}

void CommandStatesTest::unlockingTheSettingsEnablesTheVideoListsOfAnAudioProfile()
{
    window_->profileSelectors().setCategoryIndex(5);  // 经典音频: the video lists are off
    QVERIFY(!find<QComboBox>("bsSkinComboBox1")->isEnabled());
    // Only the video lists are disabled by the audio category; bsSkinComboBox3 stays enabled.
    QVERIFY(find<QComboBox>("bsSkinComboBox3")->isEnabled());

    window_->commands().apply(CommandEvent::SourceAdded);
    QVERIFY(!find<QComboBox>("bsSkinComboBox1")->isEnabled());  // adding touches no settings control

    // Started and then Stopping turns the settings controls on, and that also enables the video
    // lists that the audio profile had turned off.
    window_->commands().apply(CommandEvent::Started);
    window_->commands().apply(CommandEvent::Stopping);
    for (const char* list : {"bsSkinComboBox1", "bsSkinComboBox2", "bsSkinComboBox4", "bsSkinComboBox9"})
        QVERIFY2(find<QComboBox>(list)->isEnabled(), list);

    // Filling the lists again disables them for the audio profile.
    window_->profileSelectors().setProfileIndex(1);
    QVERIFY(!find<QComboBox>("bsSkinComboBox1")->isEnabled());
}

void CommandStatesTest::disabledToolButtonsHaveTheirOwnPicture()
{
    for (const char* name : {"bsSkinButton7", "bsSkinButton8", "bsSkinButton2", "bsSkinButton10", "bsSkinButton11",
                             "bsSkinButton12", "bsSkinButton21"}) {
        const QIcon icon = find<QToolButton>(name)->icon();
        // Both pixmaps are drawn at 28 pixels from the same icon; a null normal image or two equal
        // images both fail the check.
        const QImage normal = icon.pixmap(28, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(28, QIcon::Disabled).toImage();
        QVERIFY2(!normal.isNull() && normal != disabled, name);
    }
}

// Creates the application object and runs every slot of the test object.
QTEST_MAIN(CommandStatesTest)
#include "CommandStatesTest.moc"
