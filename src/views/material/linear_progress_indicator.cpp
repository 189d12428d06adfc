/*
 * Paints either a bar of a known share or an endlessly looping segment. setValue() and the show
 * event both use updateAnimation(), which keeps the animation running only while the widget is
 * visible and has no value; hiding stops it directly. Animation steps just request repaints, and
 * paintEvent reads the current position.
 */
#include "views/material/linear_progress_indicator.h"

#include "theme/theme_notifier.h"

#include <QPainter>

namespace quillmere {

namespace {
constexpr int kSweepMs = 1800;
} // namespace

LinearProgressIndicator::LinearProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kSweepMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void LinearProgressIndicator::setValue(std::optional<qreal> value)
{
    // Clamping comes before the comparison, so 1.2 after 1 counts as no change.
    if (value)
        value = qBound<qreal>(0, *value, 1);
    if (m_value == value)
        return;
    m_value = value;
    updateAnimation();
    update();
}

void LinearProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void LinearProgressIndicator::hideEvent(QHideEvent *event)
{
    m_animation.stop();
    QWidget::hideEvent(event);
}

void LinearProgressIndicator::updateAnimation()
{
    const bool wanted = isVisible() && !m_value;
    // A sweep already under way is left alone and does not jump back to the start.
    if (wanted && m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
    else if (!wanted)
        m_animation.stop();
}

void LinearProgressIndicator::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    const qreal w = width();
    painter.fillRect(rect(), theme.color(&S::surfaceContainerHighest));
    const QColor active = theme.color(&S::primary);
    if (m_value) {
        painter.fillRect(QRectF(0, 0, w * *m_value, height()), active);
        return;
    }
    // One segment sweeps from the left edge past the right, wider in the middle of its run.
    const qreal t = m_animation.currentValue().toReal();
    // At t = 0.5 the segment runs from 0.25 w to 0.75 w. At t = 1 the tail reaches w and nothing
    // is left, so the loop restarts from an empty track without a jump.
    const qreal head = t * 1.5 * w;
    const qreal tail = qMax<qreal>(0, (t * 1.5 - 0.5) * w);
    painter.fillRect(QRectF(tail, 0, qMin(head, w) - tail, height()), active);
}

} // namespace quillmere
