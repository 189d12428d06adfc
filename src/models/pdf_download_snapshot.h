#pragma once

#include "models/pdf_download_failure.h"

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <optional>

namespace quillmere {

// What a document's download service shows: replaced as a whole on every change.
struct PdfDownloadSnapshot
{
    bool hasCachedPdf = false;
    bool isCheckingForUpdates = false; // a refresh runs (also while downloading)
    bool isDownloading = false;
    std::optional<QString> cachedFilePath; // absolute path of the verified cached PDF
    std::optional<QString> errorMessage;
    std::optional<PdfDownloadFailure> failure;
    qint64 downloadedBytes = 0;       // received in the current attempt
    std::optional<qint64> totalBytes; // manifest size of the file being downloaded

    // The changes of `copyWith`: a field left empty keeps its value. The clear flags win over
    // given values.
    struct Changes
    {
        std::optional<bool> hasCachedPdf;
        std::optional<bool> isCheckingForUpdates;
        std::optional<bool> isDownloading;
        std::optional<QString> cachedFilePath;
        std::optional<QString> errorMessage;
        std::optional<PdfDownloadFailure> failure;
        std::optional<qint64> downloadedBytes;
        std::optional<qint64> totalBytes;
        bool clearCachedFilePath = false;
        bool clearErrorMessage = false; // clears the message and the failure
        bool clearProgress = false;     // 0 bytes, no total
    };

    PdfDownloadSnapshot copyWith(const Changes &changes) const;
    // copyWith([](Changes &c) { c.isDownloading = true; }): names only what changes.
    template<typename Edit>
    requires std::invocable<Edit, Changes &> PdfDownloadSnapshot copyWith(Edit &&edit)
    const
    {
        Changes changes;
        edit(changes);
        return copyWith(changes);
    }

    // downloadedBytes / totalBytes within 0..1 while downloading with a known positive total;
    // otherwise none (the views show indeterminate progress).
    std::optional<double> downloadProgress() const;

    bool operator==(const PdfDownloadSnapshot &) const = default;
};

} // namespace quillmere
