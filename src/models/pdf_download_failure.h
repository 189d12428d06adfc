#pragma once

#include <QString>

namespace quillmere {

// Why a document could not be refreshed, in the order the status views rely on.
enum class PdfDownloadFailure {
    noConnection, // unreachable server, broken connection or a time limit ran out
    certificate,  // the TLS connection failed to establish or to verify
    server,       // an answer other than status 200 or a valid manifest
    invalidFile,  // the downloaded file failed verification and was discarded
    storage,      // writing the file or the manifest on this device failed
    unknown,
};

// "noConnection", "certificate", ...: the member's name, for logs and test output.
QString pdfDownloadFailureName(PdfDownloadFailure failure);

} // namespace quillmere
