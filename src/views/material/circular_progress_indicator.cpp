/*
 * Draws a turning arc that grows and shrinks, driven by an endless animation from 0 to 1. Each new
 * value asks for a repaint, and paintEvent() works out the arc from the current value. The
 * animation is started on show and stopped on hide, so a hidden spinner asks for no repaints.
 */
#include "views/material/circular_progress_indicator.h"

#include "theme/theme_notifier.h"

#include <QPainter>
#include <QtMath>

namespace quillmere {

namespace {
constexpr int kCycleMs = 1333 * 2;
} // namespace

CircularProgressIndicator::CircularProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Loading"));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kCycleMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void CircularProgressIndicator::setMetrics(int size, qreal strokeWidth)
{
    m_size = size;
    m_strokeWidth = strokeWidth;
    // Explicit metrics leave no inset, so the outer edge of the stroke reaches the widget's edge.
    m_inset = 0;
    updateGeometry();
    update();
}

void CircularProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation.start();
    // Starts with the arc already growing, so it reads as a spinner from the first frame.
    m_animation.setCurrentTime(kCycleMs / 8);
}

void CircularProgressIndicator::hideEvent(QHideEvent *event)
{
    m_animation.stop();
    QWidget::hideEvent(event);
}

void CircularProgressIndicator::paintEvent(QPaintEvent *)
{
    const qreal t = m_animation.currentValue().toReal();
    // The arc grows for half a cycle and shrinks for the other half while the whole turns.
    const qreal phase = t * 2 < 1 ? t * 2 : 2 - t * 2;
    // The cosine slows the change at both ends: phases of 0, 0.5 and 1 give sweeps of 20, 145 and
    // 270 degrees.
    const qreal eased = 0.5 - 0.5 * qCos(phase * M_PI);
    const qreal sweep = 20 + eased * 250;
    const qreal start = t * 720 + (t * 2 < 1 ? 0 : (1 - phase) * 250);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(appTheme(this).color(&color::ColorScheme::primary), m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal side = qMin(width(), height()) - m_strokeWidth - m_inset;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    // drawArc() takes sixteenths of a degree and counts counter-clockwise, so the minus signs make
    // the arc run clockwise.
    painter.drawArc(box, qRound(-start * 16), qRound(-sweep * 16));
}

} // namespace quillmere
