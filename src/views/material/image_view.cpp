/*
 * Fits an image into a rectangle and paints it, recoloured if a tint is given. The widget loads
 * its image once, in the constructor, and on each paint passes its own rectangle and the tint its
 * callback returns to the free function that does the drawing.
 */
#include "views/material/image_view.h"

#include "theme/theme_notifier.h"
#include "views/material/bundled_image.h"

#include <QDebug>
#include <QPainter>

namespace quillmere {

void paintFittedImage(QPainter &painter, const QRectF &target, const QImage &image, const QColor &tint)
{
    if (image.isNull() || target.isEmpty())
        return;
    QSizeF size = image.size();
    // An image of 200 by 100 in a target of 48 by 48 becomes 48 by 24, with 12 free above and
    // below.
    size.scale(target.size(), Qt::KeepAspectRatio);
    const QRectF box(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2,
                     size.width(), size.height());

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!tint.isValid()) {
        painter.drawImage(box, image);
    } else {
        // Scale first, then colour: keeps edges smooth at any size.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Works in device pixels: 48 by 24 at a ratio of 2 gives 96 by 48. The minimum of 1 keeps
        // a very thin image from rounding to nothing.
        const QSize pixels = (box.size() * dpr).toSize().expandedTo(QSize(1, 1));
        QImage tinted = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter fill(&tinted);
        // SourceIn multiplies the tint by the alpha already there, so a half-transparent pixel
        // stays half transparent.
        fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fill.fillRect(tinted.rect(), tint);
        fill.end();
        tinted.setDevicePixelRatio(dpr);
        painter.drawImage(box, tinted);
    }
    painter.restore();
}

ImageView::ImageView(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_image(bundledImage(path))
{
    if (m_image.isNull())
        qWarning().noquote() << "Unable to load the image" << path;
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setTint(std::function<QColor(const AppTheme &)> tint)
{
    m_tint = std::move(tint);
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor tint = m_tint ? m_tint(appTheme(this)) : QColor();
    paintFittedImage(painter, rect(), m_image, tint);
}

} // namespace quillmere
