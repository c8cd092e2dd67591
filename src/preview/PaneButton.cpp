/*
 * Makes one icon-only tool button for the preview pane's row and places it by slot: slot n sits at
 * x = 9 + 34n, y = 176, 30 pixels square, so slot 3 starts at 111 and neighbours are 4 pixels
 * apart.
 */
#include "preview/PaneButton.h"

#include <QIcon>
#include <QToolButton>

namespace preview {

namespace {

constexpr int kButtonSize = 30;
constexpr int kButtonTop = 176;
constexpr int kButtonStep = 34;

}  // namespace

QToolButton* makePaneButton(QWidget* pane, const char* objectName, const QString& hint, const QString& picture, int slot)
{
    auto* button = new QToolButton(pane);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(hint);
    button->setIcon(QIcon(QStringLiteral(":/preview/%1.png").arg(picture)));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(kPaneLeft + slot * kButtonStep, kButtonTop, kButtonSize, kButtonSize);
    return button;
}

}  // namespace preview
