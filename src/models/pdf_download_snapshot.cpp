/*
 * Derives a changed copy of a download state and computes its progress fraction; the snapshot
 * itself is never modified.
 */
#include "models/pdf_download_snapshot.h"

#include <algorithm>

namespace quillmere {

PdfDownloadSnapshot PdfDownloadSnapshot::copyWith(const Changes &changes) const
{
    PdfDownloadSnapshot next = *this;
    next.hasCachedPdf = changes.hasCachedPdf.value_or(hasCachedPdf);
    next.isCheckingForUpdates = changes.isCheckingForUpdates.value_or(isCheckingForUpdates);
    next.isDownloading = changes.isDownloading.value_or(isDownloading);
    // An empty optional means "keep", so only the flag can remove a path.
    if (changes.clearCachedFilePath)
        next.cachedFilePath.reset();
    else if (changes.cachedFilePath)
        next.cachedFilePath = changes.cachedFilePath;
    // Message and failure are cleared together but set separately: giving only a new message
    // leaves the old failure in place.
    if (changes.clearErrorMessage) {
        next.errorMessage.reset();
        next.failure.reset();
    } else {
        if (changes.errorMessage)
            next.errorMessage = changes.errorMessage;
        if (changes.failure)
            next.failure = changes.failure;
    }
    if (changes.clearProgress) {
        next.downloadedBytes = 0;
        next.totalBytes.reset();
    } else {
        next.downloadedBytes = changes.downloadedBytes.value_or(downloadedBytes);
        if (changes.totalBytes)
            next.totalBytes = changes.totalBytes;
    }
    return next;
}

std::optional<double> PdfDownloadSnapshot::downloadProgress() const
{
    if (!isDownloading || !totalBytes || *totalBytes <= 0)
        return std::nullopt;
    // Clamped because the received count may pass the expected size: 120 of 100 bytes gives 1.0,
    // not 1.2.
    return std::clamp(double(downloadedBytes) / double(*totalBytes), 0.0, 1.0);
}

} // namespace quillmere
