#pragma once

#include "models/pdf_document_config.h"
#include "models/pdf_download_failure.h"
#include "services/transfer_error.h"

#include <QString>

namespace quillmere {

// Where a transfer error ended a document refresh: inside one download attempt, or anywhere
// else (the manifest, the cache). The log texts and the time-out message differ.
enum class TransferStage { downloadAttempt, refresh };

// What the log and the user are told about a transfer error.
struct TransferFailure
{
    QString logText; // the error line after "[PdfDownload] PdfDownload error: "
    QString message; // the snapshot's message
    PdfDownloadFailure failure;
};

// The one mapping from a network or file-system error to its log line, message and kind.
TransferFailure transferFailureFor(const TransferError &error, TransferStage stage,
                                   const PdfDocumentConfig &config);

} // namespace quillmere
