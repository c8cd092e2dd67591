#include "app/ApplicationIcon.h"

#include <QDir>

// The pictures are compiled into this static library; their resource has
// to be registered by name, outside any namespace.
static void registerIconPictures()
{
    Q_INIT_RESOURCE(icons);
}

namespace app {

QIcon applicationIcon()
{
    registerIconPictures();
    const QDir pictures(QStringLiteral(":/icons"));
    QIcon icon;
    // Each picture's size comes from the picture itself.
    for (const QString& name : pictures.entryList({QStringLiteral("quorvinxvid-*.png")}, QDir::Files))
        icon.addFile(pictures.filePath(name));
    return icon;
}

}  // namespace app
