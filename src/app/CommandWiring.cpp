/*
 * Looks up each named command control among the given places and checks that the name is unique.
 * It then binds the control to its command in the shared CommandSet and connects it to its handler
 * through the runner. A name is recorded only once wiring it has succeeded.
 */
#include "app/CommandWiring.h"

#include <QAbstractButton>
#include <QAction>

#include <stdexcept>
#include <string>

namespace app {

CommandWiring::CommandWiring(QObject* context, CommandSet& commands, QList<QObject*> places, Runner run)
    : context_(context), commands_(commands), places_(std::move(places)), run_(std::move(run))
{
}

void CommandWiring::wire(const char* objectName, std::optional<Command> command, std::function<void()> handler)
{
    const QString name = QLatin1String(objectName);
    QList<QAction*> items;
    QList<QAbstractButton*> buttons;
    for (QObject* place : places_) {
        items += place->findChildren<QAction*>(name);
        buttons += place->findChildren<QAbstractButton*>(name);
    }
    // Actions and buttons are counted together, so a menu item and a button with the same name
    // also fail.
    if (items.size() + buttons.size() != 1) {
        throw std::invalid_argument(std::string(items.isEmpty() && buttons.isEmpty() ? "no command control is named "
                                                                                     : "several controls are named ") +
                                    objectName);
    }
    if (!items.isEmpty() && command)
        commands_.bind(*command, items.first());
    if (!buttons.isEmpty() && command)
        commands_.bind(*command, buttons.first());
    if (handler) {
        // The wiring itself may go once the controls are wired.
        auto run = [runner = run_, handler = std::move(handler)] { runner(handler); };
        if (!items.isEmpty())
            QObject::connect(items.first(), &QAction::triggered, context_, run);
        else
            QObject::connect(buttons.first(), &QAbstractButton::clicked, context_, run);
    }
    names_ << name;
}

}  // namespace app
