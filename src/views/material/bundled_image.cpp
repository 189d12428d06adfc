#include "views/material/bundled_image.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QResource>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtEndian>

#include <cstring>

namespace quillmere {

namespace {

struct Decoded
{
    QMutex mutex;
    QHash<QString, QFuture<QImage>> images;
};

Decoded &decoded()
{
    static Decoded cache;
    return cache;
}

// One thread of its own: the other core stays with the UI thread, and the shared pool stays free
// for the start's file work (the cached documents' check among it).
QThreadPool &decoderPool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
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

QFuture<QImage> decodeOnce(const QString &path, bool inBackground)
{
    Decoded &cache = decoded();
    QMutexLocker lock(&cache.mutex);
    if (const auto found = cache.images.constFind(path); found != cache.images.cend())
        return *found;
    if (QImage baked = bakedImage(path); !baked.isNull()) {
        QFuture<QImage> ready = QtFuture::makeReadyFuture(baked);
        cache.images.insert(path, ready);
        return ready;
    }
    // Premultiplied once here: painting and scaling would otherwise convert a copy every time.
    const auto decode = [path] {
        QImage image(path);
        if (image.hasAlphaChannel())
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return image;
    };
    QFuture<QImage> image = inBackground ? QtConcurrent::run(&decoderPool(), decode) : QtFuture::makeReadyFuture(decode());
    cache.images.insert(path, image);
    return image;
}

} // namespace

QImage bundledImage(const QString &path)
{
    if (!isBundled(path))
        return QImage(path);
    return decodeOnce(path, false).result();
}

void prefetchBundledImages(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (isBundled(path))
            decodeOnce(path, true);
    }
}

} // namespace quillmere
