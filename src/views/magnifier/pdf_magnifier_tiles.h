#pragma once

#include <QList>
#include <QRectF>

namespace quillmere {

// The part of one page that the magnifying glass shows: the region x, y, width, height (whole
// pixels) of the page drawn at fullWidth x fullHeight pixels.
struct PdfMagnifierTile
{
    double fullHeight = 0;
    double fullWidth = 0;
    int height = 0;
    int width = 0;
    int x = 0;
    int y = 0;
    int pageIndex = 0;

    bool operator==(const PdfMagnifierTile &) const = default;
};

// One tile per page that strictly overlaps `documentRect` (document coordinates) at `scale`
// pixels per document unit; none for a scale that is not a positive finite number.
QList<PdfMagnifierTile> pdfMagnifierTiles(const QRectF &documentRect, const QList<QRectF> &pageRects,
                                          double scale);

// Where a tile lies in document coordinates, for a page at `pageRect`.
QRectF pdfMagnifierTileRect(const PdfMagnifierTile &tile, const QRectF &pageRect);

} // namespace quillmere
