#pragma once
// The main window's command controls wired by their object names. Each
// tool button, panel button and menu item is found among the places the
// window hands in, tied to the enabled state of its command and connected
// to its handler, so that a name that finds no control (or more than one)
// stops the window at start, naming it.

#include "app/Commands.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace app {

class CommandWiring {
public:
    // Runs a handler so that an error escaping it reaches the error display.
    using Runner = std::function<void(const std::function<void()>& handler)>;

    // The connections live as long as `context`, also when the wiring has
    // gone; the controls are looked for among the descendants of `places`.
    CommandWiring(QObject* context, CommandSet& commands, QList<QObject*> places, Runner run);

    // Finds the tool button, push button or menu item named `objectName`;
    // binds it to `command` (none: it is always enabled) and connects its
    // click or trigger to `handler` (none: the control only opens its own
    // menu). Throws std::invalid_argument when no control or more than one
    // has that name.
    void wire(const char* objectName, std::optional<Command> command, std::function<void()> handler);

    // The names wired so far, in their order.
    const QStringList& names() const { return names_; }

private:
    QObject* context_;
    CommandSet& commands_;
    QList<QObject*> places_;
    Runner run_;
    QStringList names_;
};

}  // namespace app
