/*
 * Tries each translation folder in turn with one translator owned by the application, and installs
 * it at the first folder that loads "qtbase" for Chinese (China).
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

bool installQtChineseTranslations(QCoreApplication& application)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString folders[] = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
    };
    auto* translator = new QTranslator(&application);
    for (const QString& folder : folders) {
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return QCoreApplication::installTranslator(translator);
    }
    // Deleted when no folder loads, so a failed search leaves no translator attached to the
    // application.
    delete translator;
    return false;
}

}  // namespace app
