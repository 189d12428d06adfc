/*
 * Derives the search text styles and the floating panels' colours from a theme, so that both
 * follow its scheme and brightness; AppTheme::palette() reuses the hint colour for placeholder
 * text.
 */
#include "theme/application_constants.h"

namespace quillmere {

TextHighlightStyle ApplicationConstants::searchHighlightStyle(const AppTheme &theme)
{
    return TextHighlightStyle{theme.color(&color::ColorScheme::onSecondaryContainer),
                              theme.color(&color::ColorScheme::secondaryContainer), QFont::Bold};
}

TextHighlightStyle ApplicationConstants::searchHintStyle(const AppTheme &theme)
{
    return TextHighlightStyle{
        theme.color(&color::ColorScheme::onSurface, theme.isDark() ? 0.4 : 0.5), {}, QFont::Normal};
}

PopoverColors popoverColors(const AppTheme &theme)
{
    // The last argument is alpha out of 255: 102 / 255 = 0.4.
    const QColor border = theme.isDark() ? QColor(255, 255, 255, 102) : QColor(0, 0, 0, 102);
    return PopoverColors{theme.color(&color::ColorScheme::surfaceContainerHigh), border};
}

} // namespace quillmere
