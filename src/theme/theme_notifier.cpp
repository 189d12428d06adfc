/*
 * Keeps a light and a dark theme ready-built and moves the current one between them, either at
 * once or through a linear 0 to 1 animation whose steps blend start into target and notify
 * listeners. Widgets read the result through appTheme.
 */
#include "theme/theme_notifier.h"

#include <QEasingCurve>

namespace quillmere {

ThemeNotifier::ThemeNotifier(Brightness brightness, QObject *parent)
    : Observable(parent)
    , m_light(buildAppTheme(Brightness::light))
    , m_dark(buildAppTheme(Brightness::dark))
{
    m_target = brightness == Brightness::dark ? m_dark : m_light;
    m_from = m_target;
    m_current = m_target;

    m_animation.setDuration(kThemeTransitionMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_current = lerpTheme(m_from, m_target, value.toReal());
        notifyListeners();
    });
}

void ThemeNotifier::setBrightness(Brightness brightness, bool animate)
{
    // Mid-blend, even a repeated target goes on, so animate = false can cut the blend short.
    if (brightness == m_target.brightness && m_animation.state() != QAbstractAnimation::Running)
        return;
    m_animation.stop();
    // Starting from the colours on show keeps a blend reversed midway from jumping.
    m_from = m_current;
    m_target = brightness == Brightness::dark ? m_dark : m_light;
    if (!animate) {
        m_current = m_target;
        notifyListeners();
        return;
    }
    m_animation.start();
}

const AppTheme &appTheme(const QWidget *widget)
{
    if (const ThemeNotifier *notifier = AppThemeScope.maybeOf(widget))
        return notifier->theme();
    static const AppTheme fallback = buildAppTheme(Brightness::light);
    return fallback;
}

} // namespace quillmere
