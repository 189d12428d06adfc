#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace quillmere {

struct PdfPageText;

// The page texts of one document on disk, so that a later run searches at once instead of
// extracting every page again. Whoever names the file keys it by the document's version; the
// file itself also records the page count and the document's size, and a checksum over
// everything, so that a truncated, damaged or foreign file is never taken for the document's.
namespace pdftextindex {

// The page texts, or none when the file is missing, damaged or not this document's.
std::optional<QList<PdfPageText>> read(const QString &path, int pageCount, qint64 documentSize);
// The same, handed over `batchPages` pages at a time from the first, so that a reader can use
// the first pages while the rest are copied. The whole file is checked before the first batch:
// false, and no batch, when it is missing, damaged or not this document's.
bool readInBatches(const QString &path, int pageCount, qint64 documentSize, int batchPages,
                   const std::function<void(int firstPage, QList<PdfPageText> pages)> &batch);
// Writes atomically (a reader sees the old file or the whole new one); false on failure.
bool write(const QString &path, const QList<PdfPageText> &pages, qint64 documentSize);

} // namespace pdftextindex

} // namespace quillmere
