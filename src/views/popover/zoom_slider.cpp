/*
 * Draws the slider and turns pointer and key input into calls of the apply and step handlers. The
 * position is held twice: m_value is the resting value, changed only through setValue, and
 * m_dragValue follows the pointer during a drag. Input never writes m_value; the owner reacts to a
 * handler and answers with setValue. When a drag ends, the handle is drawn at m_value again, which
 * is where the owner's snapped zoom shows.
 */
#include "views/popover/zoom_slider.h"

#include "theme/theme_notifier.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillmere {

namespace {

constexpr qreal kTrackHeight = 4;
constexpr qreal kHandleSize = 20;
constexpr qreal kStateLayerSize = 40;

} // namespace

ZoomSlider::ZoomSlider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdf-zoom-slider"));
    setAccessibleName(QStringLiteral("Zoom"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_Hover);
}

// Calls no handler, so the owner can set the value in answer to one without starting a loop.
// During a drag the value is stored, but the handle shows it only after the release.
void ZoomSlider::setValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    refreshAccessibleValue();
    update();
}

void ZoomSlider::setValueText(ValueText text)
{
    m_valueText = std::move(text);
    refreshAccessibleValue();
}

QString ZoomSlider::valueText() const
{
    return m_valueText ? m_valueText(m_value) : QString();
}

void ZoomSlider::refreshAccessibleValue()
{
    // Read out with the slider: the zoom its position stands for.
    setAccessibleDescription(valueText());
}

double ZoomSlider::valueAt(qreal x)
{
    // x = 120 gives (120 - 12) / 216 = 0.5; x = 5 lies left of the track and gives 0.
    return std::clamp((x - kInset) / kTrackWidth, 0.0, 1.0);
}

void ZoomSlider::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    const bool enabled = isEnabled();
    // While dragging the handle follows the pointer; the zoom snaps behind it.
    const double shown = m_dragging ? m_dragValue : m_value;
    const qreal middle = kHeight / 2.0;
    // The inverse of valueAt: 0.5 lands at 12 + 108 = 120.
    const qreal x = kInset + shown * kTrackWidth;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor active = enabled ? theme.color(&S::primary) : theme.color(&S::onSurface, 0.38);
    const QColor inactive = enabled ? theme.color(&S::secondaryContainer) : theme.color(&S::onSurface, 0.12);
    const qreal radius = kTrackHeight / 2;
    painter.setBrush(inactive);
    painter.drawRoundedRect(QRectF(kInset, middle - radius, kTrackWidth, kTrackHeight), radius, radius);
    painter.setBrush(active);
    painter.drawRoundedRect(QRectF(kInset, middle - radius, x - kInset, kTrackHeight), radius, radius);

    // Dragging or focus wins over hover, and a disabled slider gets no state layer.
    const qreal stateOpacity = !enabled ? 0 : (m_dragging || hasFocus() ? 0.12 : (m_hovered ? 0.08 : 0));
    if (stateOpacity > 0) {
        painter.setBrush(theme.color(&S::primary, stateOpacity));
        painter.drawEllipse(QPointF(x, middle), kStateLayerSize / 2, kStateLayerSize / 2);
    }
    if (!enabled) {
        // The disabled handle sits on the surface, not on the track showing through it.
        painter.setBrush(theme.color(&S::surfaceContainerHigh));
        painter.drawEllipse(QPointF(x, middle), kHandleSize / 2, kHandleSize / 2);
    }
    painter.setBrush(active);
    painter.drawEllipse(QPointF(x, middle), kHandleSize / 2, kHandleSize / 2);
    // The ring's radius is 10 + 3 = 13 and its pen is 2 wide, so it covers 12 to 14 and leaves a
    // gap of 2 around the handle.
    if (m_focusVisible && hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.drawEllipse(QPointF(x, middle), kHandleSize / 2 + 3, kHandleSize / 2 + 3);
    }
}

void ZoomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    // The press jumps to the pointer; from here on moves count only as distances from m_lastX.
    m_lastX = event->position().x();
    m_dragValue = valueAt(m_lastX);
    update();
    if (m_onApply)
        m_onApply(m_dragValue, false);
}

void ZoomSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QPointF at = event->position();
    // The middle line is at 24, so a drag turns fine above y = -24 or below y = 72.
    const bool fine =
        std::abs(at.y() - kHeight / 2.0) > kFineDistance || (event->modifiers() & Qt::AltModifier);
    const qreal dx = at.x() - m_lastX;
    m_lastX = at.x();
    // From 0.5, a drag of 54 to the right adds 54 / 216 = 0.25 and gives 0.75; a fine one adds a
    // quarter of that and gives 0.5625. Adding distances lets the speed change in mid-drag without
    // a jump. Whatever goes past an end is dropped, so turning back moves the handle at once.
    m_dragValue = std::clamp(m_dragValue + (dx / kTrackWidth) * (fine ? kFineFactor : 1.0), 0.0, 1.0);
    update();
    if (m_onApply)
        m_onApply(m_dragValue, fine);
}

void ZoomSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        // Nothing is applied here: the press and each move have already reported their values.
        m_dragging = false;
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void ZoomSlider::keyPressEvent(QKeyEvent *event)
{
    bool increase = false;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        increase = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Taken even when nothing can change, so an arrow never leaks to the views behind.
    event->accept();
    // Only the direction and Alt are reported. The handler picks the size of the step, and the
    // handle moves once setValue is called.
    if (m_onStep)
        m_onStep(increase, event->modifiers() & Qt::AltModifier);
}

void ZoomSlider::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // The focus ring is for focus by keyboard or from code; a mouse click gives focus without it.
    m_focusVisible = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void ZoomSlider::focusOutEvent(QFocusEvent *event)
{
    m_focusVisible = false;
    // Losing focus also ends a drag, so further moves are ignored until the next press even if the
    // release never arrives.
    m_dragging = false;
    update();
    QWidget::focusOutEvent(event);
}

void ZoomSlider::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ZoomSlider::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace quillmere
