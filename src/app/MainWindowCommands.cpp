// The main window's commands: one table of every tool button, panel button
// and menu item with the command whose enabled state it shares and the
// handler it runs. The table binds the command states and makes every
// connection; the panels, the tool bar and the menus that create the
// controls give them these names.

#include "app/CommandWiring.h"
#include "app/JobListPanel.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/OutputPanel.h"
#include "app/ToolBar.h"

#include <optional>

namespace app {

namespace {

struct CommandControl {
    const char* objectName;
    std::optional<Command> command;  // none: always enabled
    void (MainWindow::*handler)();   // none: it opens its pop-up menu
};

}  // namespace

void MainWindow::wireCommands()
{
    using C = Command;
    using W = MainWindow;
    constexpr std::nullopt_t always = std::nullopt;
    // clang-format off
    static constexpr CommandControl kControls[] = {
        // The tool bar.
        {"bsSkinMenuSpeedButton1", C::Add,    nullptr},  // "添加" with its pop-up menu
        {"bsSkinButton7",          C::Delete, &W::btnRemoveClick},
        {"bsSkinButton8",          C::Clear,  &W::btnClearClick},
        {"bsSkinButton2",          C::Start,  &W::btnStartClick},
        {"bsSkinButton10",         C::Stop,   &W::btnStopClick},
        {"bsSkinButton11",         C::Pause,  &W::btnPauseClick},
        {"bsSkinButton12",         C::Resume, &W::btnResumeClick},
        {"bsSkinButton19",         always,    &W::bsSkinButton19Click},
        // Under the job list.
        {"bsSkinButton3",          always,    &W::bsSkinButton3Click},
        {"bsSkinButton4",          always,    &W::bsSkinButton4Click},
        {"bsSkinButton21",         C::Rename, &W::bsSkinButton21Click},
        // The output folder; "浏览..." is one of the settings controls.
        {"bsSkinButton5",          C::SettingsControls, &W::bsSkinButton5Click},
        {"bsSkinButton6",          always,    &W::bsSkinButton6Click},
        // The pop-up menu of "添加".
        {"N11111",                 C::Add,    &W::btnAddClick},
        {"N2222",                  C::Add,    &W::Button8Click},
        {"N3331",                  C::Add,    &W::Button12Click},
        // "文件".
        {"Item111",                C::Add,    &W::btnAddClick},
        {"Item121",                C::Add,    &W::Button8Click},
        {"N21",                    C::Add,    &W::Button12Click},
        {"N4",                     always,    &W::N4Click},
        // "编辑".
        {"N31",                    always,    &W::bsSkinButton3Click},
        {"N32",                    always,    &W::bsSkinButton4Click},
        {"N13",                    C::Delete, &W::btnRemoveClick},
        {"N14",                    C::Clear,  &W::btnClearClick},
        {"N26",                    C::Rename, &W::bsSkinButton21Click},
        // "动作".
        {"N7",                     C::Start,  &W::btnStartClick},
        {"N8",                     C::Stop,   &W::btnStopClick},
        {"N10",                    C::Pause,  &W::btnPauseClick},
        {"N11",                    C::Resume, &W::btnResumeClick},
        {"N24",                    always,    &W::bsSkinButton19Click},
        // "帮助".
        {"N15",                    always,    &W::N15Click},
        {"N19",                    always,    &W::N15Click},
        {"N5",                     always,    &W::N5Click},
    };
    // clang-format on
    CommandWiring wiring(this, commands_, {menu_, toolBar_, jobListPanel_, outputPanel_},
                         [this](const std::function<void()>& handler) { errors_.run(handler); });
    for (const CommandControl& control : kControls) {
        std::function<void()> handler;
        if (control.handler)
            handler = [this, method = control.handler] { (this->*method)(); };
        wiring.wire(control.objectName, control.command, std::move(handler));
    }
    commandControls_ = wiring.names();

    commands_.follow(Command::Add, [this](bool enabled) { jobListPanel_->setFileDropsEnabled(enabled); });
    commands_.follow(Command::SettingsControls, [this](bool enabled) { lockSettings(!enabled); });
    commands_.onPauseResumeShown([this](bool pauseShown) { toolBar_->showPause(pauseShown); });
}

}  // namespace app
