/*
 * Builds the set of addresses, file names, preference key and messages for each of the two PDF
 * documents. make() fills a fresh configuration for any base address, with under() composing the
 * two URLs. handbook() and userManual() each keep one result of make() for the address from
 * downloadBaseUrl(), and forType() picks between them. Code that needs another server calls make()
 * directly and owns the copy it gets.
 */
#include "models/pdf_document_config.h"

#include "constants/download_base_url.h"
#include "platform/core/preference_keys.h"

namespace quillmere {

namespace {

// Appends `path`, which must start with a slash, to the path of the base address. Trailing slashes
// of the base are dropped first, so "/files/" and "/files" both lead to
// "/files/documents/user-manual.pdf". Other parts of the base, such as host and port, are kept.
QUrl under(const QUrl &baseUrl, const QString &path)
{
    QUrl url = baseUrl;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url;
}

} // namespace

// Both branches set the same members. A new member has to be set in each of them, or it stays
// empty for one document without any error from the compiler.
PdfDocumentConfig PdfDocumentConfig::make(PdfDocumentType type, const QUrl &baseUrl)
{
    PdfDocumentConfig c;
    c.type = type;
    if (type == PdfDocumentType::handbook) {
        c.manifestPreferenceKey = prefkeys::handbookManifest;
        // The local names use underscores and the server's use hyphens, so one cannot be derived
        // from the other by adding a folder.
        c.pdfFileName = QStringLiteral("the_vantorel.pdf");
        c.manifestFileName = QStringLiteral("the_vantorel.manifest.json");
        c.pdfUrl = under(baseUrl, QStringLiteral("/documents/the-vantorel.pdf"));
        c.manifestUrl = under(baseUrl, QStringLiteral("/documents/the-vantorel.manifest.json"));
        c.displayName = QStringLiteral("The Vantorel Handbook");
        c.loadingTitle = QStringLiteral("Loading Handbook…");
        c.unavailableTitle = QStringLiteral("Handbook unavailable");
        c.loadFailureMessage = QStringLiteral("Quillmere couldn't load the Handbook PDF.");
        c.downloadFailedMessage = QStringLiteral("The Vantorel Handbook download failed. Please retry.");
        c.checksumFailedMessage = QStringLiteral("The downloaded Handbook PDF failed checksum validation.");
        c.sizeMismatchMessage =
            QStringLiteral("The downloaded Handbook PDF size did not match the manifest.");
        c.invalidPdfMessage = QStringLiteral("The downloaded Handbook file was not a valid PDF.");
    } else {
        // Reached for every type other than handbook, so a third document type would silently get
        // the manual's settings here and in forType().
        c.manifestPreferenceKey = prefkeys::userManualManifest;
        c.pdfFileName = QStringLiteral("user_manual.pdf");
        c.manifestFileName = QStringLiteral("user_manual.manifest.json");
        c.pdfUrl = under(baseUrl, QStringLiteral("/documents/user-manual.pdf"));
        c.manifestUrl = under(baseUrl, QStringLiteral("/documents/user-manual.manifest.json"));
        c.displayName = QStringLiteral("User's Manual");
        c.loadingTitle = QStringLiteral("Loading User's Manual…");
        c.unavailableTitle = QStringLiteral("User's Manual unavailable");
        c.loadFailureMessage = QStringLiteral("Quillmere couldn't load the User's Manual PDF.");
        c.downloadFailedMessage = QStringLiteral("The User's Manual download failed. Please retry.");
        c.checksumFailedMessage =
            QStringLiteral("The downloaded User's Manual PDF failed checksum validation.");
        c.sizeMismatchMessage =
            QStringLiteral("The downloaded User's Manual PDF size did not match the manifest.");
        c.invalidPdfMessage = QStringLiteral("The downloaded User's Manual file was not a valid PDF.");
    }
    return c;
}

const PdfDocumentConfig &PdfDocumentConfig::handbook()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The base address is read only that once.
    static const PdfDocumentConfig config = make(PdfDocumentType::handbook, downloadBaseUrl());
    return config;
}

const PdfDocumentConfig &PdfDocumentConfig::userManual()
{
    static const PdfDocumentConfig config = make(PdfDocumentType::userManual, downloadBaseUrl());
    return config;
}

const PdfDocumentConfig &PdfDocumentConfig::forType(PdfDocumentType type)
{
    return type == PdfDocumentType::handbook ? handbook() : userManual();
}

} // namespace quillmere
