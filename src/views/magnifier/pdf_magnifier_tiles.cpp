/*
 * Converts between document coordinates and the whole-pixel regions the lens renders.
 * pdfMagnifierTiles() cuts the visible rectangle into at most one region per page, rounded
 * outward, and pdfMagnifierTileRect() maps such a region back so that its picture can be placed.
 * The two share no state, but the second must get the rectangle of the page the tile came from.
 */
#include "views/magnifier/pdf_magnifier_tiles.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

QList<PdfMagnifierTile> pdfMagnifierTiles(const QRectF &documentRect, const QList<QRectF> &pageRects,
                                          double scale)
{
    QList<PdfMagnifierTile> tiles;
    if (!std::isfinite(scale) || scale <= 0)
        return tiles;
    for (int i = 0; i < pageRects.size(); ++i) {
        const QRectF &page = pageRects.at(i);
        const bool overlaps = page.left() < documentRect.right() && documentRect.left() < page.right() &&
                              page.top() < documentRect.bottom() && documentRect.top() < page.bottom();
        if (!overlaps)
            continue;
        const QRectF part = page.intersected(documentRect);
        // Left and top round down, right and bottom up, so the region covers the whole visible
        // part. For a page at 0, scale 1.5 and a part from 10.5 to 50.2, x is floor(15.75) = 15
        // and right is ceil(75.3) = 76, a width of 61.
        const int x = int(std::floor((part.left() - page.left()) * scale));
        const int y = int(std::floor((part.top() - page.top()) * scale));
        const int maxRight = int(std::ceil(page.width() * scale));
        const int maxBottom = int(std::ceil(page.height() * scale));
        // The upper bound is at least x because std::clamp needs ordered bounds.
        const int right =
            std::clamp(int(std::ceil((part.right() - page.left()) * scale)), x, std::max(x, maxRight));
        const int bottom =
            std::clamp(int(std::ceil((part.bottom() - page.top()) * scale)), y, std::max(y, maxBottom));
        if (right - x <= 0 || bottom - y <= 0)
            continue;
        // The fields are filled by position, and in both pairs height comes before width.
        tiles.append({page.height() * scale, page.width() * scale, bottom - y, right - x, x, y, i});
    }
    return tiles;
}

QRectF pdfMagnifierTileRect(const PdfMagnifierTile &tile, const QRectF &pageRect)
{
    // Dividing by the scale undoes the page-relative pixels: x 15 and width 61 at scale 1.5 give
    // 10 to about 50.67, slightly more than the part asked for.
    const double sx = tile.fullWidth / pageRect.width();
    const double sy = tile.fullHeight / pageRect.height();
    const double left = pageRect.left() + tile.x / sx;
    const double top = pageRect.top() + tile.y / sy;
    return QRectF(QPointF(left, top), QPointF(left + tile.width / sx, top + tile.height / sy));
}

} // namespace quillmere
