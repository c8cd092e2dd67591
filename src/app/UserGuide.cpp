/*
 * Looks up the guide from the executable's folder and opens it as a file URL, or shows a message
 * when the lookup returns an empty path.
 */
#include "app/UserGuide.h"

#include "platform/Platform.h"
#include "platform/ProgramData.h"

#include <QUrl>

namespace app {

void openUserGuide(platform::Platform& platform)
{
    const QString guide = platform::findUserGuide(platform.executableFolder());
    if (guide.isEmpty()) {
        platform.showInfo(QStringLiteral("找不到使用说明（user-guide.zh_CN.html），请重新安装本程序。"));
        return;
    }
    platform.openUrl(QUrl::fromLocalFile(guide).toString());
}

}  // namespace app
