/*
 * Finds the program's read-only files by trying the folder beside the executable first and then
 * the installed data folder, which the build fixes as a path relative to the executable folder
 * through QVX_DATA_FROM_BIN.
 */
#include "platform/ProgramData.h"

#include <QDir>
#include <QFileInfo>

// Set by the install rules: the data folder relative to the executables'
// folder, such as "../share/quorvinxvid".
#ifndef QVX_DATA_FROM_BIN
#error "QVX_DATA_FROM_BIN must name the installed data folder relative to the installed executables"
#endif

namespace platform {

QString installedDataFolder(const QString& executableFolder)
{
    // cleanPath resolves the "..": with ../share/quorvinxvid, /usr/bin gives
    // /usr/share/quorvinxvid.
    return QDir::cleanPath(executableFolder + QLatin1Char('/') + QStringLiteral(QVX_DATA_FROM_BIN));
}

QString findProgramDataFile(const QString& executableFolder, const QString& relativePath)
{
    const QString beside = executableFolder + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = installedDataFolder(executableFolder) + QLatin1Char('/') + relativePath;
    // When neither exists the path beside the executable comes back, so a caller gets a path that
    // fails to open rather than an empty one.
    return QFileInfo::exists(installed) ? installed : beside;
}

QString findUserGuide(const QString& executableFolder)
{
    const QString name = QStringLiteral("user-guide.zh_CN.html");
    const QString beside = executableFolder + QStringLiteral("/doc/") + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(installedDataFolder(executableFolder) +
                                              QStringLiteral("/../doc/quorvinxvid/") + name);
    return QFileInfo::exists(installed) ? installed : QString();
}

}  // namespace platform
