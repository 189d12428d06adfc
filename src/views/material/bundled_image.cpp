#include "views/material/bundled_image.h"

#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent>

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
