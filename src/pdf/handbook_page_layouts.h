#pragma once

#include "pdfviewer/pdf_page_layout.h"
#include "pdfviewer/pdf_viewer_params.h"

#include <QList>
#include <QSizeF>

namespace quillmere {

// Two columns: page 0 alone on the right, then pairs (odd page left, even page right), each
// page centred vertically in its row; 8 between everything.
PdfPageLayout handbookVerticalDoublePageLayoutGeometry(const QList<QSizeF> &pages);
// One row of pages centred on a common horizontal middle line; 8 between everything.
PdfPageLayout handbookHorizontalPageLayoutGeometry(const QList<QSizeF> &pages);

// The same as viewer layout callbacks.
PdfPageLayout handbookVerticalDoublePageLayout(const QList<QSizeF> &pages, const PdfViewerParams &params);
PdfPageLayout handbookHorizontalPageLayout(const QList<QSizeF> &pages, const PdfViewerParams &params);

} // namespace quillmere
