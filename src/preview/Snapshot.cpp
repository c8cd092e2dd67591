/*
 * Turns a video frame into a picture file. snapshotPath picks a free numbered name in the folder.
 * saveSnapshot encodes the whole picture in memory before it opens the file, so a failed encode
 * never creates a file. Every failure surfaces as SnapshotWriteError with the path in its message.
 */
#include "preview/Snapshot.h"

#include "engine/GifWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

namespace preview {

SnapshotWriteError::SnapshotWriteError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString snapshotBaseName(const QString& sourcePath)
{
    return QFileInfo(sourcePath).completeBaseName();
}

// With folder "/s" and source "/v/clip.mp4", the candidates run "/s/clip_1", then "/s/clip_2" and
// so on, each followed by the type's extension, and the first one not on disk is returned; the
// loop has no upper bound.
QString snapshotPath(const QString& folder, const QString& sourcePath, PictureType type)
{
    QString stem = folder;
    if (!stem.endsWith(QLatin1Char('/')))
        stem += QLatin1Char('/');
    stem += snapshotBaseName(sourcePath) + QLatin1Char('_');
    const QString extension = pictureExtension(type);
    for (int n = 1;; ++n) {
        QString candidate = stem + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

namespace {

// GIF goes through the engine's encoder, where a non-empty error text means failure; the other
// types go to Qt's image writer, which is given the lowercased type key as its format name.
QByteArray encode(const engine::VideoImage& frame, PictureType type, const QString& path)
{
    if (type == PictureType::GIF) {
        engine::GifResult gif = engine::encodeGif(frame);
        if (!gif.error.empty())
            throw SnapshotWriteError(QStringLiteral("无法写入图片文件“%1”。").arg(path));
        return QByteArray(reinterpret_cast<const char*>(gif.bytes.data()), qsizetype(gif.bytes.size()));
    }
    // The frame's rows are packed, so the image is built on them as they are.
    QImage image(frame.rgb.data(), frame.width, frame.height, frame.bytesPerLine(), QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, pictureTypeKey(type).toLower().toLatin1());
    if (!writer.write(image))
        throw SnapshotWriteError(QStringLiteral("无法写入图片文件“%1”。").arg(path));
    return bytes;
}

}  // namespace

void saveSnapshot(const engine::VideoImage& frame, const QString& path, PictureType type)
{
    QByteArray bytes = encode(frame, type, path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw SnapshotWriteError(QStringLiteral("无法创建图片文件“%1”。").arg(path));
    // A short write or a failed flush counts as failure, and the file is closed first so that it
    // can be removed.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        throw SnapshotWriteError(QStringLiteral("无法写入图片文件“%1”。").arg(path));
    }
}

}  // namespace preview
