#pragma once

#include "models/pdf_document_type.h"

#include <QString>
#include <QUrl>

namespace quillmere {

// Everything that differs between the two documents: where they come from, where they are
// cached, and the texts shown about them.
struct PdfDocumentConfig
{
    PdfDocumentType type = PdfDocumentType::handbook;
    QString manifestPreferenceKey;
    QString pdfFileName;
    QString manifestFileName;
    QUrl pdfUrl;
    QUrl manifestUrl;
    QString displayName;
    QString loadingTitle;
    QString unavailableTitle;
    QString loadFailureMessage;
    QString downloadFailedMessage;
    QString checksumFailedMessage;
    QString sizeMismatchMessage;
    QString invalidPdfMessage;

    bool operator==(const PdfDocumentConfig &) const = default;

    // The two configurations against the download server of this build (see downloadBaseUrl).
    static const PdfDocumentConfig &handbook();
    static const PdfDocumentConfig &userManual();
    static const PdfDocumentConfig &forType(PdfDocumentType type);

    // A configuration against another server; the documents lie under its "/documents/".
    static PdfDocumentConfig make(PdfDocumentType type, const QUrl &baseUrl);
};

} // namespace quillmere
