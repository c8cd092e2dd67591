#pragma once
// The picture buttons in a row under the preview screen: the player's
// (play, pause, stop, mute/unmute) and the snapshot's (snapshot, settings).

#include <QString>

class QToolButton;
class QWidget;

namespace preview {

// The left edge of the screen, the slider and the button row in the pane.
inline constexpr int kPaneLeft = 9;

// A button named `objectName` in place `slot` (0 leftmost) of the row, with
// the hint `hint` and the picture ":/preview/<picture>.png"; it takes no
// keyboard focus, which stays with the job list.
QToolButton* makePaneButton(QWidget* pane, const char* objectName, const QString& hint, const QString& picture, int slot);

}  // namespace preview
