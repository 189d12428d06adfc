#pragma once

#include "theme/color/color_scheme.h"
#include "theme/type_scale.h"

#include <QColor>
#include <QPalette>

namespace quillmere {

enum class Brightness { light, dark };

// Seed of the application's colours: a warm gold.
inline constexpr uint32_t kSeedColor = 0xFFC9A84C;

using ColorRole = uint32_t color::ColorScheme::*;

inline QColor toQColor(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

// How much denser than the standard Material layout controls are (each axis -4 ... 4).
struct VisualDensity
{
    qreal horizontal = 0;
    qreal vertical = 0;

    // Material's density on desktop platforms.
    static constexpr VisualDensity compact() { return {-2, -2}; }
    bool operator==(const VisualDensity &) const = default;
};

// Everything a widget paints from: the colour scheme, the type scale and a few timings.
struct AppTheme
{
    Brightness brightness = Brightness::light;
    color::ColorScheme colors{};
    TypeScale text;
    VisualDensity visualDensity = VisualDensity::compact();

    bool isDark() const { return brightness == Brightness::dark; }
    QColor color(ColorRole role) const { return toQColor(colors.*role); }
    QColor color(ColorRole role, qreal opacity) const;

    // Palette for the stock Qt widgets (scroll bars, text fields) so they match the scheme.
    QPalette palette() const;
};

// Tooltips wait for the pointer to rest before they appear, then stay a while.
inline constexpr int kTooltipWaitMs = 2000;
inline constexpr int kTooltipShowMs = 5000;
// Switching between light and dark animates the colours.
inline constexpr int kThemeTransitionMs = 200;

AppTheme buildAppTheme(Brightness brightness);

// Colours blended channel by channel; used while the theme animates.
AppTheme lerpTheme(const AppTheme &from, const AppTheme &to, qreal t);

// The family name of the bundled text font, and of the two symbol fonts.
QString textFontFamily();
QString symbolFontFamily(bool filled);

// Registers the bundled fonts with Qt. Returns false if any could not be loaded.
bool loadApplicationFonts();

} // namespace quillmere
