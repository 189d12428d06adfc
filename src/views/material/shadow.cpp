#include "views/material/shadow.h"

#include <QCache>
#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QtMath>

#include <vector>

namespace quillmere {

namespace {

// One horizontal then vertical box blur of the premultiplied image.
void boxBlur(QImage &image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width();
    const int h = image.height();
    const int window = radius * 2 + 1;
    std::vector<QRgb> line(static_cast<size_t>(qMax(w, h)));

    const auto pass = [&](int length, int lines, auto pixelAt) {
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < length; ++i)
                line[static_cast<size_t>(i)] = *pixelAt(l, i);
            int sum[4] = {0, 0, 0, 0};
            const auto add = [&](int i, int sign) {
                if (i < 0 || i >= length)
                    return;
                const QRgb p = line[static_cast<size_t>(i)];
                sum[0] += sign * qAlpha(p);
                sum[1] += sign * qRed(p);
                sum[2] += sign * qGreen(p);
                sum[3] += sign * qBlue(p);
            };
            for (int i = -radius; i <= radius; ++i)
                add(i, 1);
            for (int i = 0; i < length; ++i) {
                *pixelAt(l, i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                add(i - radius, -1);
                add(i + radius + 1, 1);
            }
        }
    };
    pass(w, h, [&](int row, int x) { return reinterpret_cast<QRgb *>(image.scanLine(row)) + x; });
    pass(h, w, [&](int column, int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)) + column; });
}

// What a shadow's pixels depend on: the shape where it sits in its own bounds, the colour, the
// blur and the device scale. Not where it is drawn: a shape that moves (a sliding insert, a
// popover following the pointer) keeps its shadow.
QByteArray shadowKey(const QPainterPath &shape, const QPointF &origin, const QColor &color, qreal sigma, qreal scale)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << color.rgba() << sigma << scale << qint32(shape.elementCount()) << qint32(shape.fillRule());
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element element = shape.elementAt(i);
        out << qint32(element.type) << element.x - origin.x() << element.y - origin.y();
    }
    return key;
}

// Blurring costs milliseconds per shadow; shadows are painted again on every frame of whatever
// they belong to. Painting happens on the thread that owns the widgets.
QCache<QByteArray, QImage> &blurredShadows()
{
    static QCache<QByteArray, QImage> cache(8 * 1024 * 1024);
    return cache;
}

} // namespace

void blurImage(QImage &image, qreal sigma)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of this width approximate the gaussian closely.
    const int radius = qMax(0, qRound((qSqrt(12.0 * sigma * sigma / 3.0 + 1.0) - 1.0) / 2.0));
    for (int i = 0; i < 3; ++i)
        boxBlur(image, radius);
}

void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal blurRadius,
                 const QPointF &offset)
{
    const qreal sigma = blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
    const qreal margin = qCeil(sigma * 3);
    const QRectF bounds = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    if (bounds.isEmpty())
        return;

    // Rasterise at the device scale so the shadow stays soft on high-density screens.
    const QTransform device = painter.deviceTransform();
    const qreal scale = qMax(qSqrt(qAbs(device.determinant())), 1.0);
    const QByteArray key = shadowKey(shape, bounds.topLeft(), color, sigma, scale);
    QImage image;
    if (const QImage *cached = blurredShadows().object(key)) {
        image = *cached;
    } else {
        image = QImage((bounds.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.translate(-bounds.topLeft());
            p.fillPath(shape, color);
        }
        blurImage(image, sigma * scale);
        blurredShadows().insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(bounds.topLeft() + offset, QSizeF(image.size()) / scale), image);
    painter.restore();
}

} // namespace quillmere
