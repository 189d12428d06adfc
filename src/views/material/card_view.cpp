/*
 * Paints a rounded rectangle behind the widget's children, with the theme colour looked up at each
 * paint, so a new radius needs no more than the repaint it asks for.
 */
#include "views/material/card_view.h"

#include "theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

CardView::CardView(QWidget *parent)
    : QWidget(parent)
{}

void CardView::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void CardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(shape, appTheme(this).color(&color::ColorScheme::surfaceContainerHighest));
}

} // namespace quillmere
