#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

namespace quillmere {

// Where the pages stand in the document, in layout units (one unit is one logical pixel at
// zoom 1), and the size of the whole document.
struct PdfPageLayout
{
    QList<QRectF> pageRects;
    QSizeF documentSize;

    bool operator==(const PdfPageLayout &) const = default;
};

// The viewer's own layout: one column, each page centred in the width of the widest page plus
// a margin on both sides, `margin` above the first page, between pages and below the last.
PdfPageLayout singleColumnPdfPageLayout(const QList<QSizeF> &pageSizes, double margin);

} // namespace quillmere
