#include "views/material/card_view.h"

#include "theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

CardView::CardView(QWidget *parent)
    : QWidget(parent)
{}

void CardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, appTheme(this).color(&color::ColorScheme::surfaceContainerHighest));
}

} // namespace quillmere
