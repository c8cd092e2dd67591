/*
 * Maps each PictureType to its settings key and file extension through one table, indexed by the
 * enum's value going forward and searched in order going back.
 */
#include "preview/PictureType.h"

#include <array>

namespace preview {

namespace {

struct TypeText {
    PictureType type;
    const char* key;
    const char* extension;
};

constexpr std::array kTypes{
    TypeText{PictureType::BMP, "BMP", ".bmp"},
    TypeText{PictureType::JPG, "JPG", ".jpg"},
    TypeText{PictureType::GIF, "GIF", ".gif"},
    TypeText{PictureType::PNG, "PNG", ".png"},
};

const TypeText& textsOf(PictureType type)
{
    // Indexing holds only while the enum's values run from 0 in the table's order.
    return kTypes[static_cast<size_t>(type)];
}

}  // namespace

QString pictureTypeKey(PictureType type)
{
    return QString::fromLatin1(textsOf(type).key);
}

QString pictureExtension(PictureType type)
{
    return QString::fromLatin1(textsOf(type).extension);
}

std::optional<PictureType> pictureTypeFromKey(const QString& key)
{
    for (const TypeText& entry : kTypes) {
        // The match is exact and case-sensitive: "jpg" gives nullopt.
        if (key == QLatin1String(entry.key))
            return entry.type;
    }
    return std::nullopt;
}

}  // namespace preview
