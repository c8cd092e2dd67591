#pragma once
// File-type filters of the open dialogs. The program writes them as a list
// of "description|patterns|" pairs, the patterns separated by ";"
// ("视频文件|*.avi;*.mp4|所有文件|*.*|"); Qt's dialogs want one
// "description (patterns)" entry per pair, the patterns separated by blanks.

#include <QString>
#include <QStringList>

class QFileDialog;

namespace platform {

// The dialog's list of filters shows this many entries and scrolls.
inline constexpr int kFilterListRows = 15;

// The Qt name filters of `filter`, in order. A trailing description without
// patterns is dropped; an empty filter gives an empty list. Patterns that a
// description already shows in parentheses at its end are not repeated.
QStringList toQtNameFilters(const QString& filter);

// The list of filters of a Qt file dialog opens with kFilterListRows entries,
// not as tall as the screen.
void limitFilterListHeight(QFileDialog& dialog);

}  // namespace platform
