/*
 * Describes a rail icon as a small value and paints it. The icon holds a symbol code point or an
 * image, set by the two factory functions, and may point to a decoration that paint() calls below
 * and above the artwork. Equality lets a button skip replacing icons that haven't changed.
 */
#include "views/rail/navigation_rail_icon.h"

#include "views/material/bundled_image.h"
#include "views/material/image_view.h"
#include "views/material/symbol_icon.h"

#include <QDebug>
#include <QPainter>

namespace quillmere {

NavigationRailIcon NavigationRailIcon::symbol(SymbolCodePoint codePoint, bool filled,
                                              bool mirrorInRightToLeft)
{
    NavigationRailIcon icon;
    icon.m_codePoint = codePoint;
    icon.m_filled = filled;
    icon.m_mirrorInRightToLeft = mirrorInRightToLeft;
    return icon;
}

NavigationRailIcon NavigationRailIcon::image(const QString &path)
{
    NavigationRailIcon icon;
    icon.m_imagePath = path;
    icon.m_image = bundledImage(path);
    // A failed load only logs a warning. The icon returned keeps its path, but isNull() is true
    // for it.
    if (icon.m_image.isNull())
        qWarning().noquote() << "Unable to load the rail icon" << path;
    return icon;
}

NavigationRailIcon NavigationRailIcon::withDecoration(NavigationRailIconDecoration *decoration) const
{
    // The original stays unchanged. The copy only points to the decoration and doesn't own it.
    NavigationRailIcon copy = *this;
    copy.m_decoration = decoration;
    return copy;
}

void NavigationRailIcon::paint(QPainter &painter, const QRectF &box, const QColor &color,
                               const AppTheme &theme, Qt::LayoutDirection direction) const
{
    // The icon takes only the centre of the box: in a pill spanning 12 to 68 it spans 28 to 52.
    const QRectF iconBox(box.center().x() - kSize / 2, box.center().y() - kSize / 2, kSize, kSize);
    if (m_decoration)
        m_decoration->paintBelow(painter, iconBox, theme);
    // A code point takes precedence; the image is used only when there is none. Mirroring applies
    // to symbols alone.
    if (m_codePoint != 0) {
        paintSymbol(painter, iconBox, m_codePoint, kSize, color, m_filled,
                    m_mirrorInRightToLeft && direction == Qt::RightToLeft);
    } else {
        paintFittedImage(painter, iconBox, m_image, color);
    }
    if (m_decoration)
        m_decoration->paintAbove(painter, iconBox, theme);
}

bool NavigationRailIcon::operator==(const NavigationRailIcon &other) const
{
    // Images are compared by path, which spares comparing pixels.
    return m_codePoint == other.m_codePoint && m_filled == other.m_filled &&
           m_mirrorInRightToLeft == other.m_mirrorInRightToLeft && m_imagePath == other.m_imagePath &&
           m_decoration == other.m_decoration;
}

} // namespace quillmere
