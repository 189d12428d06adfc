#pragma once

#include "foundation/observable.h"
#include "theme/app_theme.h"
#include "views/scope.h"

#include <QVariantAnimation>

namespace quillmere {

// The theme in force below the root view. Switching brightness blends every colour over
// kThemeTransitionMs; listeners are told on each step.
class ThemeNotifier : public Observable
{
    Q_OBJECT

public:
    explicit ThemeNotifier(Brightness brightness, QObject *parent = nullptr);

    const AppTheme &theme() const { return m_current; }
    Brightness targetBrightness() const { return m_target.brightness; }
    // Where a blend is going (the theme itself once it has arrived).
    const AppTheme &targetTheme() const { return m_target; }

    void setBrightness(Brightness brightness, bool animate = true);

private:
    AppTheme m_light;
    AppTheme m_dark;
    AppTheme m_from;
    AppTheme m_target;
    AppTheme m_current;
    QVariantAnimation m_animation;
};

inline constexpr Scope<ThemeNotifier> AppThemeScope{"AppThemeScope"};

// The theme that applies to `widget`: the nearest published one, or the light theme for a
// widget shown on its own (tests, previews).
const AppTheme &appTheme(const QWidget *widget);

} // namespace quillmere
