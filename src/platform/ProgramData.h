#pragma once
// Where the program's own read-only files are (the notification sound).
//
// A build and a portable copy keep them beside the executable, as
// <folder>/sounds/ring001.wav. An installed program follows the file
// system hierarchy: the executable in <prefix>/bin, its data in
// <prefix>/share/quorvinxvid. The install rules tell this code the way
// from the one to the other, so a package installed under any prefix
// finds its files.

#include <QString>

namespace platform {

// The folder of an installed program's data, from its executable folder.
QString installedDataFolder(const QString& executableFolder);

// `relativePath` beside the executable when it is there, else in the
// installed data folder when it is there; the path beside the executable
// when neither holds it.
QString findProgramDataFile(const QString& executableFolder, const QString& relativePath);

// The user's guide: doc/user-guide.zh_CN.html beside the executable in a
// build, share/doc/quorvinxvid/ in an installed program (the documentation
// folder beside the data folder). Empty when neither holds it.
QString findUserGuide(const QString& executableFolder);

}  // namespace platform
