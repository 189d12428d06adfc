/*
 * Draws an on/off switch and animates its handle between the two ends. The base button holds the
 * checked state; each toggle restarts m_position, whose ticks request repaints. paintEvent() reads
 * the animation only while it runs and otherwise goes by the checked state, so a switch toggled
 * while hidden still shows the right end.
 */
#include "views/material/material_switch.h"

#include "theme/theme_notifier.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmere {

namespace {

constexpr qreal kOutlineWidth = 2;
constexpr qreal kHandleOff = 16;
constexpr qreal kHandleOn = 24;
constexpr qreal kHandlePressed = 28;
constexpr qreal kStateLayer = 40;

} // namespace

MaterialSwitch::MaterialSwitch(QWidget *parent)
    : MaterialButtonBase(parent)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_position.setDuration(kAnimationMs);
    m_position.setEasingCurve(QEasingCurve::OutCubic);
    m_position.setStartValue(0.0);
    m_position.setEndValue(0.0);
    connect(&m_position, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // A toggle during the animation starts from where the handle is: turned off at 0.4, it runs
    // from 0.4 to 0 without a jump. The value is read before stop() and the new end values can
    // change it.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        const qreal from = m_position.state() == QAbstractAnimation::Running
                               ? m_position.currentValue().toReal()
                               : (on ? 0.0 : 1.0);
        m_position.stop();
        m_position.setStartValue(from);
        m_position.setEndValue(on ? 1.0 : 0.0);
        if (isVisible())
            m_position.start();
        else
            update();
    });
}

void MaterialSwitch::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    const qreal t = m_position.state() == QAbstractAnimation::Running ? m_position.currentValue().toReal()
                                                                      : (on ? 1.0 : 0.0);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // At the size hint of 60 by 40 this leaves 4 on each side, just enough for the focus ring,
    // which lies 3 outside the track with a pen 2 wide.
    const QRectF track((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0, kTrackWidth,
                       kTrackHeight);
    const qreal radius = kTrackHeight / 2.0;
    QColor trackColor = on ? theme.color(&S::primary) : theme.color(&S::surfaceContainerHighest);
    QColor outline = theme.color(&S::outline);
    QColor handle = on ? theme.color(&S::onPrimary) : theme.color(&S::outline);
    if (!enabled) {
        trackColor = on ? theme.color(&S::onSurface, 0.12) : theme.color(&S::surfaceContainerHighest, 0.12);
        outline = theme.color(&S::onSurface, 0.12);
        handle = on ? theme.color(&S::surface) : theme.color(&S::onSurface, 0.38);
    }
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, radius, radius);
    painter.fillPath(trackShape, trackColor);
    if (!on) {
        painter.setPen(QPen(outline, kOutlineWidth));
        // The pen is centred on its path, so moving in by half its width keeps the outline inside
        // the track.
        painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    // The size goes from 16 to 24 with t, so it is 20 halfway; a press makes it 28 wherever the
    // handle is. The centre travels 52 - 32 = 20. Colours and outline do not follow t but switch
    // at once with the checked state.
    const qreal size = isDown() ? kHandlePressed : kHandleOff + (kHandleOn - kHandleOff) * t;
    const qreal centreX = track.left() + radius + (track.width() - 2 * radius) * t;
    const QPointF centre(centreX, track.center().y());
    const qreal stateOpacity = stateLayerOpacity();
    // Painted before the handle so that the handle stays on top of it.
    if (stateOpacity > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(on ? theme.color(&S::primary, stateOpacity)
                            : theme.color(&S::onSurface, stateOpacity));
        painter.drawEllipse(centre, kStateLayer / 2, kStateLayer / 2);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    painter.drawEllipse(centre, size / 2, size / 2);

    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }
}

} // namespace quillmere
