#include "platform/DialogFilter.h"

#include <QComboBox>
#include <QFileDialog>
#include <QRegularExpression>

namespace platform {

QStringList toQtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // A caption that shows its patterns already ("AVI文件 (*.avi)") gets
        // them once, in the form the dialog reads.
        static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        QString caption = description;
        caption.remove(shownPatterns);
        result << QStringLiteral("%1 (%2)").arg(caption, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

void limitFilterListHeight(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!list)
        return;  // the desktop's own dialog, which lays out its own list
    // Styles that open a list over the box show every entry at once;
    // "combobox-popup: 0" has them scroll within the visible count.
    list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    list->setMaxVisibleItems(kFilterListRows);
}

}  // namespace platform
