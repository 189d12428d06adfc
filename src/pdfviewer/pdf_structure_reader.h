#pragma once

#include "pdfviewer/pdf_link.h"
#include "pdfviewer/pdf_outline_node.h"

#include <QList>
#include <QString>

namespace quillmere {

// What QPDF reads of a document's structure. Broken structure leaves parts empty and sets
// `error`; it never throws.
struct PdfDocumentStructure
{
    QList<PdfOutlineNode> outline;
    QList<QList<PdfLink>> linksPerPage;
    QString error;
};

// Reads the outline and the link annotations of every page (blocking; run it off the UI thread).
PdfDocumentStructure readPdfStructure(const QString &filePath, const QByteArray &password = {});

} // namespace quillmere
