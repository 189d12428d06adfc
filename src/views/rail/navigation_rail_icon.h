#pragma once

#include "navigation/app_destination.h"
#include "theme/app_theme.h"
#include "views/rail/navigation_rail_icon_decoration.h"

#include <QImage>
#include <QPointer>

class QPainter;

namespace quillmere {

// An icon of a rail destination: a Material Symbols glyph, or single-colour artwork from an
// image that is tinted with the icon colour (so it follows light and dark). Either may carry
// a decoration.
class NavigationRailIcon
{
public:
    static constexpr qreal kSize = 24;

    NavigationRailIcon() = default;
    static NavigationRailIcon symbol(SymbolCodePoint codePoint, bool filled = false,
                                     bool mirrorInRightToLeft = false);
    static NavigationRailIcon image(const QString &path);

    NavigationRailIcon withDecoration(NavigationRailIconDecoration *decoration) const;

    bool isNull() const { return m_codePoint == 0 && m_image.isNull(); }
    SymbolCodePoint codePoint() const { return m_codePoint; }
    bool isFilled() const { return m_filled; }
    QString imagePath() const { return m_imagePath; }
    NavigationRailIconDecoration *decoration() const { return m_decoration; }

    // Paints the icon centred in `box` in `color`, with its decoration.
    void paint(QPainter &painter, const QRectF &box, const QColor &color, const AppTheme &theme,
               Qt::LayoutDirection direction) const;

    bool operator==(const NavigationRailIcon &other) const;

private:
    SymbolCodePoint m_codePoint = 0;
    bool m_filled = false;
    bool m_mirrorInRightToLeft = false;
    QString m_imagePath;
    QImage m_image;
    QPointer<NavigationRailIconDecoration> m_decoration;
};

} // namespace quillmere
