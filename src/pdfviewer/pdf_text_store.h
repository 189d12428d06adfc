#pragma once

#include "pdfviewer/pdf_engine.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QProcess>
#include <QRectF>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace quillmere {

class PdfDocument;

// The text of one page as PDFium extracts it, with the outline of its text merged into line
// rectangles (page coordinates: points, origin top-left).
struct PdfPageText
{
    QString text;
    QList<QRectF> lineRects;
};

// A stretch of page text with its geometry, as selections and matches need it.
struct PdfTextRange
{
    int pageIndex = -1;
    int start = 0;
    int end = 0;
    QString text;
    QList<QRectF> rects;

    bool isEmpty() const { return end <= start; }
    bool operator==(const PdfTextRange &) const = default;
};

// Page texts of one document, extracted once in the background at the lowest priority and
// kept, so that every search after the first runs on memory only. With an index file, the
// texts come from it when it holds this document's, and are written to it once extracted.
class PdfTextStore : public QObject
{
    Q_OBJECT

public:
    explicit PdfTextStore(PdfDocument *document);

    // Where the page texts are kept between runs; empty for none. The caller keys the path by
    // the document's version. Given before `start`, a valid index replaces the extraction.
    void setIndexPath(const QString &path);
    QString indexPath() const { return m_indexPath; }
    // The texts came from the index file.
    bool isFromIndex() const { return m_fromIndex; }
    // The index file holds this document's texts (read from it, or written).
    bool isIndexWritten() const { return m_indexWritten; }

    // Reads the index or queues extraction of every page not yet extracted (done once the
    // document is open).
    void start();
    // Moves a page ahead of the remaining background extraction.
    void prioritize(int pageIndex);

    int pageCount() const { return int(m_pages.size()); }
    int extractedCount() const { return m_extracted; }
    bool isComplete() const { return m_extracted == m_pages.size() && !m_pages.isEmpty(); }
    bool hasPage(int pageIndex) const;
    // Null until that page has been extracted.
    const PdfPageText *page(int pageIndex) const;

    // Geometry queries, answered by the engine thread.
    QFuture<PdfTextRange> selectionBetween(int pageIndex, QPointF from, QPointF to);
    QFuture<QList<QList<QRectF>>> rangeRects(int pageIndex, QList<std::pair<int, int>> ranges,
                                             PdfJobPriority priority);

Q_SIGNALS:
    void pageExtracted(int pageIndex);
    void completed();
    // After an attempt to write the index file.
    void indexWritten(bool succeeded);

private:
    void loadIndex();
    void queueExtraction();
    void startWorker(int from, int to);
    void stopWorker();
    void writeIndex();
    void queuePage(int pageIndex, bool urgent);
    void store(int pageIndex, PdfPageText text);

    PdfDocument *m_document;
    QList<std::optional<PdfPageText>> m_pages;
    QList<bool> m_queued; // queued urgently
    // Set by the engine thread once a page is extracted, so that a page queued twice (in the
    // background and again in a hurry) is extracted once.
    std::shared_ptr<std::vector<std::atomic_bool>> m_done;
    int m_extracted = 0;
    bool m_started = false;
    QString m_indexPath;
    bool m_loadingIndex = false;
    bool m_fromIndex = false;
    bool m_indexWritten = false;
    bool m_writingIndex = false;
    QPointer<QProcess> m_worker;
};

// Merges per-glyph or per-word boxes into one rectangle per run on a line.
QList<QRectF> mergePdfTextBoxes(const QList<QRectF> &boxes);

} // namespace quillmere
