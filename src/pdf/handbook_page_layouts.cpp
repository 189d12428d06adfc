/*
 * Turns a list of page sizes into one rectangle per page plus the size of the whole document, for
 * a two-column and a single-row arrangement. Both geometry functions move a cursor along by the
 * page extent plus the gap. The cursor starts at one gap and ends one gap past the last page, so
 * its final value is also the document's extent. The two viewer callbacks forward to them and
 * ignore the parameters.
 */
#include "pdf/handbook_page_layouts.h"

#include <algorithm>

namespace quillmere {

namespace {
constexpr double kGap = 8;
} // namespace

PdfPageLayout handbookVerticalDoublePageLayoutGeometry(const QList<QSizeF> &pages)
{
    PdfPageLayout layout;
    if (pages.isEmpty())
        return layout;
    double widest = 0;
    for (const QSizeF &page : pages)
        widest = std::max(widest, page.width());

    layout.pageRects.resize(pages.size());
    double rowTop = kGap;
    double rowHeight = 0;
    // Rows: {0}, {1, 2}, {3, 4}, ...
    for (qsizetype first = 0; first < pages.size(); first = first == 0 ? 1 : first + 2) {
        // With an even page count the last row holds one page: for 4 pages the rows are {0}, {1,
        // 2}, {3}, and the limit keeps `last` at 3.
        const qsizetype last = first == 0 ? 0 : std::min(first + 1, pages.size() - 1);
        rowHeight = 0;
        for (qsizetype i = first; i <= last; ++i)
            rowHeight = std::max(rowHeight, pages.at(i).height());
        for (qsizetype i = first; i <= last; ++i) {
            const QSizeF &size = pages.at(i);
            const bool leftColumn = i % 2 == 1;
            // Both columns are as wide as the widest page, and pages hug the middle gap. With
            // `widest` 100, an odd page 80 wide starts at 100 + 8 - 80 = 28 and ends at 108; each
            // even page, page 0 included, starts at 116.
            const double left = leftColumn ? widest + kGap - size.width() : widest + 2 * kGap;
            const double top = rowTop + (rowHeight - size.height()) / 2;
            layout.pageRects[i] = QRectF(left, top, size.width(), size.height());
        }
        rowTop += rowHeight + kGap;
    }
    // Two columns and three gaps across: 2 * 100 + 24 = 224 for a widest page of 100.
    layout.documentSize = QSizeF(2 * widest + 3 * kGap, rowTop);
    return layout;
}

PdfPageLayout handbookHorizontalPageLayoutGeometry(const QList<QSizeF> &pages)
{
    PdfPageLayout layout;
    if (pages.isEmpty())
        return layout;
    double tallest = 0;
    for (const QSizeF &page : pages)
        tallest = std::max(tallest, page.height());
    const double band = tallest + 2 * kGap;

    double left = kGap;
    layout.pageRects.reserve(pages.size());
    for (const QSizeF &size : pages) {
        layout.pageRects.append(QRectF(left, (band - size.height()) / 2, size.width(), size.height()));
        left += size.width() + kGap;
    }
    layout.documentSize = QSizeF(left, band);
    return layout;
}

PdfPageLayout handbookVerticalDoublePageLayout(const QList<QSizeF> &pages, const PdfViewerParams &)
{
    return handbookVerticalDoublePageLayoutGeometry(pages);
}

PdfPageLayout handbookHorizontalPageLayout(const QList<QSizeF> &pages, const PdfViewerParams &)
{
    return handbookHorizontalPageLayoutGeometry(pages);
}

} // namespace quillmere
