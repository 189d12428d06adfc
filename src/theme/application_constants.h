#pragma once

#include "theme/app_theme.h"

#include <QColor>
#include <QFont>

namespace quillmere {

// How a piece of text is set apart: its colour, an optional background and a weight.
struct TextHighlightStyle
{
    QColor color;
    QColor background; // invalid: none
    QFont::Weight weight = QFont::Normal;

    bool operator==(const TextHighlightStyle &) const = default;
};

// The text styles every search of the application shares, computed from the theme's
// colour scheme.
struct ApplicationConstants
{
    // Matches in search results and filtered lists: on-secondary-container text on the
    // secondary-container colour, bold.
    static TextHighlightStyle searchHighlightStyle(const AppTheme &theme);
    // Hint texts of search (and other) fields: on-surface at 0.5 in light, 0.4 in dark.
    static TextHighlightStyle searchHintStyle(const AppTheme &theme);
};

// The colours of every floating panel (popovers, the typing panel): the high surface
// container as fill, black at 40 % (light) or white at 40 % (dark) as border.
struct PopoverColors
{
    QColor background;
    QColor border;
};

PopoverColors popoverColors(const AppTheme &theme);

} // namespace quillmere
