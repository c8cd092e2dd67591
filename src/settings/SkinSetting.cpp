/*
 * Reads SetSkin from [Skin] and writes "0" back when the file or the value is missing.
 */
#include "settings/SkinSetting.h"

namespace settings {

namespace {
const QString kSection = QStringLiteral("Skin");
const QString kKey = QStringLiteral("SetSkin");
}  // namespace

SkinIndexError::SkinIndexError(const QString& value)
    : std::runtime_error(QStringLiteral("“%1”不是有效的整数。").arg(value).toStdString())
{
}

std::optional<int> readSkinIndex(const OptionFile& file)
{
    // The write creates the file; nullopt tells the caller to apply no skin this time.
    if (!file.exists()) {
        file.write(kSection, kKey, QStringLiteral("0"));
        return std::nullopt;
    }
    const std::optional<QString> stored = file.value(kSection, kKey);
    if (!stored) {
        file.write(kSection, kKey, QStringLiteral("0"));
        return 0;
    }
    bool ok = false;
    // Base 10 only, so "0x1" throws; an empty or "Error" value never gets here, because value()
    // returns nullopt for it.
    const int index = stored->toInt(&ok, 10);
    if (!ok)
        throw SkinIndexError(*stored);
    return index;
}

}  // namespace settings
