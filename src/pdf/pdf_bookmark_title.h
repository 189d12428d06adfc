#pragma once

#include "pdfviewer/pdf_outline_node.h"

#include <QList>
#include <QString>

namespace quillmere {

// The title of the outline entry that covers a page: the entry starting last at or before
// it, the most nested one where several start on the same page. Empty before the first entry.
QString pdfOutlineTitleForPage(const QList<PdfOutlineNode> &outline, int pageNumber);

// The first line of a page's text that holds more than white space, its spaces collapsed.
QString pdfFirstTextLine(const QString &pageText);

} // namespace quillmere
