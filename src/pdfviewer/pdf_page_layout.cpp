/*
 * Stacks pages in two passes, since none can be centred before the widest is known.
 */
#include "pdfviewer/pdf_page_layout.h"

#include <algorithm>

namespace quillmere {

PdfPageLayout singleColumnPdfPageLayout(const QList<QSizeF> &pageSizes, double margin)
{
    PdfPageLayout layout;
    double widest = 0;
    for (const QSizeF &size : pageSizes)
        widest = std::max(widest, size.width());
    const double width = widest + margin * 2;
    double top = margin;
    layout.pageRects.reserve(pageSizes.size());
    for (const QSizeF &size : pageSizes) {
        layout.pageRects.append(QRectF((width - size.width()) / 2, top, size.width(), size.height()));
        // Heights 100 and 50 with margin 10 give tops 10 and 120 and a document height of 180.
        top += size.height() + margin;
    }
    layout.documentSize = QSizeF(width, pageSizes.isEmpty() ? margin * 2 : top);
    return layout;
}

} // namespace quillmere
