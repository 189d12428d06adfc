/*
 * Turns a `TransferError` into the three parts of a `TransferFailure`: a technical text with the
 * error's own message, a text for the user taken from or built with the document's configuration,
 * and a failure category. It keeps no state, and the stage changes only the wording, not the
 * category.
 */
#include "services/transfer_failure.h"

namespace quillmere {

TransferFailure transferFailureFor(const TransferError &error, TransferStage stage,
                                   const PdfDocumentConfig &config)
{
    const bool attempt = stage == TransferStage::downloadAttempt;
    const QString detail = error.message();
    switch (error.kind()) {
    // With the display name "Guide", a timeout during a download attempt tells the user "Guide
    // download timed out. Please retry."; at another stage it says "request" instead.
    case TransferError::Kind::timeout:
        return {(attempt ? QStringLiteral("download timed out: ") : QStringLiteral("request timed out: ")) +
                    detail,
                config.displayName + (attempt ? QStringLiteral(" download timed out. Please retry.")
                                              : QStringLiteral(" request timed out. Please retry.")),
                PdfDownloadFailure::noConnection};
    case TransferError::Kind::socket:
    case TransferError::Kind::protocol:
        return {(attempt ? QStringLiteral("download failed: ") : QStringLiteral("connection failed: ")) +
                    detail,
                config.downloadFailedMessage, PdfDownloadFailure::noConnection};
    case TransferError::Kind::tls:
        return {
            (attempt ? QStringLiteral("download failed: ") : QStringLiteral("secure connection failed: ")) +
                detail,
            config.downloadFailedMessage, PdfDownloadFailure::certificate};
    // Leaves the switch for the return below, which also gives the function a result for a value
    // outside the enumerators.
    case TransferError::Kind::fileSystem:
        break;
    }
    return {QStringLiteral("save failed: ") + detail,
            config.displayName + QStringLiteral(" could not be saved locally. Please retry."),
            PdfDownloadFailure::storage};
}

} // namespace quillmere
