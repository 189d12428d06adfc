#pragma once

#include "theme/app_theme.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace quillmere {

// An image scaled to fit its box, keeping its aspect ratio, centred. With a tint, only the
// image's alpha is used and it is filled with the tint colour (single-colour artwork).
class ImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ImageView(const QString &path, QWidget *parent = nullptr);

    // The tint is asked for at paint time, so it follows theme changes.
    void setTint(std::function<QColor(const AppTheme &)> tint);

    bool isNull() const { return m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    std::function<QColor(const AppTheme &)> m_tint;
};

// Draws `image` into `target`, fitted and centred; tinted when `tint` is valid.
void paintFittedImage(QPainter &painter, const QRectF &target, const QImage &image,
                      const QColor &tint = QColor());

} // namespace quillmere
