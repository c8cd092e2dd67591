#include "platform/ScreenFit.h"

#include <QFrame>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

QSize withFrame(QSize client)
{
    return client.grownBy(kFrameAllowance);
}

// The child widgets go into a content widget of `clientSize` inside a
// scroll area that fills the window.
void scrollContent(QWidget& window, QSize clientSize)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scrolledContent"));
    content->setFixedSize(clientSize);
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const bool hidden = child->isHidden();
        const QRect place = child->geometry();
        child->setParent(content);
        child->setGeometry(place);
        child->setVisible(!hidden);
    }
    auto* scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("windowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    scroll->setGeometry(window.rect());
}

// Fixes the window's size to what fits, its content scrolling when that is
// less than `clientSize`.
QSize fittedSize(QWidget& window, QSize clientSize, const QScreen* screen)
{
    if (!screen) {
        window.setFixedSize(clientSize);
        return clientSize;
    }
    const QSize room = screen->availableGeometry().size().shrunkBy(kFrameAllowance);
    QSize fitted = clientSize.boundedTo(room.expandedTo(QSize(1, 1)));
    // A scroll bar takes room from the other side: it gets that room where
    // the screen has it, so that only one side scrolls.
    const int bar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (fitted.height() < clientSize.height())
        fitted.setWidth(std::min(fitted.width() + bar, std::max(room.width(), fitted.width())));
    if (fitted.width() < clientSize.width())
        fitted.setHeight(std::min(fitted.height() + bar, std::max(room.height(), fitted.height())));
    window.setFixedSize(fitted);
    if (fitted.width() < clientSize.width() || fitted.height() < clientSize.height())
        scrollContent(window, clientSize);
    return fitted;
}

}  // namespace

void fitSizeOnScreen(QWidget& dialog, QSize clientSize, const QScreen* screen)
{
    fittedSize(dialog, clientSize, screen);
}

void fitOnScreen(QWidget& window, QSize clientSize, const QScreen* screen)
{
    const QSize fitted = fittedSize(window, clientSize, screen);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = withFrame(fitted);
    // A window's position is that of its frame.
    const QPoint centred = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    window.move(std::max(centred.x(), area.left()), std::max(centred.y(), area.top()));
}

}  // namespace platform
