#pragma once
// A window's child widget by its object name, for the GUI tests. A missing
// one ends the test run with its name: every later step would only fail
// on a null pointer.

#include <QLatin1String>
#include <QObject>
#include <QtGlobal>

namespace testsupport {

template <typename Widget>
Widget* namedChild(const QObject& parent, const char* name)
{
    auto* widget = parent.findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget named %s", name);
    return widget;
}

}  // namespace testsupport
