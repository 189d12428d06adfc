#pragma once

#include "models/pdf_document_type.h"
#include "models/pdf_page_distribution.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace quillmere {

// Where the reader left a document: the page at the view's leading edge (1-based), where the
// view's top-left corner lies on that page (fractions of its width and height; negative in
// the margin before it), the zoom and the page distribution, for one version of the document.
struct PdfReadingPlace
{
    PdfDocumentType document = PdfDocumentType::handbook;
    QString sha256;
    int page = 1;
    QPointF offset;
    double zoom = 1.0;
    PdfPageDistribution distribution = PdfPageDistribution::verticalSingle;

    bool operator==(const PdfReadingPlace &) const = default;

    // {"document":...,"sha256":...,"page":...,"offset":[x,y],"zoom":...,"distribution":...}
    QString toJson() const;
    // Absent when the text is not such an object or a value is out of range.
    static std::optional<PdfReadingPlace> fromJson(const QString &text);
};

// The document's name in a stored place ("handbook", "userManual").
QString pdfDocumentTypeName(PdfDocumentType type);

// What a stored value gives a document opening now at `sha256`: nothing when the value is
// missing, malformed or of another document (`whyNot` says which, for the log). Another
// version keeps the page (the viewer clamps it to its pages) and drops the offset.
std::optional<PdfReadingPlace> reopenablePdfReadingPlace(const std::optional<QString> &stored,
                                                         PdfDocumentType document, const QString &sha256,
                                                         QString *whyNot = nullptr);

} // namespace quillmere
