/*
 * Gives each download failure a fixed text name; a value outside the enum is named "unknown" too.
 */
#include "models/pdf_download_failure.h"

namespace quillmere {

QString pdfDownloadFailureName(PdfDownloadFailure failure)
{
    switch (failure) {
    case PdfDownloadFailure::noConnection:
        return QStringLiteral("noConnection");
    case PdfDownloadFailure::certificate:
        return QStringLiteral("certificate");
    case PdfDownloadFailure::server:
        return QStringLiteral("server");
    case PdfDownloadFailure::invalidFile:
        return QStringLiteral("invalidFile");
    case PdfDownloadFailure::storage:
        return QStringLiteral("storage");
    // Leaves the switch for the shared return below. Having no default lets compilers warn about a
    // member not handled here.
    case PdfDownloadFailure::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

} // namespace quillmere
