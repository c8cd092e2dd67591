#pragma once
// A window of a fixed size on a screen that may be too small for it: a
// small screen, or a large scale factor (QT_SCALE_FACTOR=2 makes a
// 1280x900 screen one of 640x450 for the program). The window keeps its
// size where it fits the screen's available area, title bar and frame
// included. Where it does not, it shrinks to the area and its content
// scrolls inside it, so that the title bar, the menus and every button
// can still be reached. Either way it lies inside the area: centred, or,
// when it is as large as the area, at its top-left corner.

#include <QMargins>
#include <QSize>

class QScreen;
class QWidget;

namespace platform {

// What the desktop's frame adds around a window, at most: a title bar
// and thin borders, in the program's own (scaled) pixels.
inline constexpr QMargins kFrameAllowance{4, 32, 4, 4};

// Fixes `window`'s size to `clientSize`, or to what the available area of
// `screen` leaves (then its child widgets move into a scroll area), and
// places it on that area. Run it once the children are made and before
// the window is shown. Without a screen it only fixes the size.
void fitOnScreen(QWidget& window, QSize clientSize, const QScreen* screen);

// The same for a dialog that its owner places itself (Qt centres a dialog
// over its owner and keeps it on the screen): only its size.
void fitSizeOnScreen(QWidget& dialog, QSize clientSize, const QScreen* screen);

}  // namespace platform
