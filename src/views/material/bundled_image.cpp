#include "views/material/bundled_image.h"

#include <QHash>
#include <QMutex>
#include <QResource>
#include <QtEndian>

#include <cstring>

namespace quillmere {

namespace {

struct Decoded
{
    QMutex mutex;
    QHash<QString, QImage> images;
};

Decoded &decoded()
{
    static Decoded cache;
    return cache;
}

// The image as the build baked it (see image_baker): shown in place from the program's image,
// read-only; painting into it works on a copy. Null when there is no baked copy.
QImage bakedImage(const QString &path)
{
    const QResource resource(QStringLiteral(":/baked") + path.mid(1) + QStringLiteral(".qimg"));
    constexpr qint64 kHeader = 16;
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        resource.size() < kHeader)
        return {};
    const uchar *data = resource.data();
    if (std::memcmp(data, "QMIMG1\0\0", 8) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data + 8);
    const quint32 height = qFromLittleEndian<quint32>(data + 12);
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        resource.size() != kHeader + qint64(width) * height * 4)
        return {};
    const uchar *pixels = data + kHeader;
    const QImage inPlace(pixels, int(width), int(height), int(width) * 4, QImage::Format_ARGB32_Premultiplied);
    // Scan lines must start on 32-bit boundaries; elsewhere the pixels are copied once.
    return quintptr(pixels) % alignof(quint32) == 0 ? inPlace : inPlace.copy();
}

bool isBundled(const QString &path)
{
    return path.startsWith(QLatin1String(":/"));
}

QImage decodeOnce(const QString &path)
{
    Decoded &cache = decoded();
    QMutexLocker lock(&cache.mutex);
    if (const auto found = cache.images.constFind(path); found != cache.images.cend())
        return *found;
    QImage image = bakedImage(path);
    if (image.isNull()) {
        // Premultiplied once here: painting and scaling would otherwise convert a copy every time.
        image = QImage(path);
        if (image.hasAlphaChannel())
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    cache.images.insert(path, image);
    return image;
}

} // namespace

QImage bundledImage(const QString &path)
{
    if (!isBundled(path))
        return QImage(path);
    return decodeOnce(path);
}

} // namespace quillmere
