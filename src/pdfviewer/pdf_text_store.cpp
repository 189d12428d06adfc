#include "pdfviewer/pdf_text_store.h"

#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"
#include "pdfviewer/pdf_text_index.h"

#include <QFile>
#include <QHash>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QPdfSelection>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace quillmere {

namespace {

QtMessageHandler previousMessageHandler = nullptr;

// QPdfSearchModel warns (uncategorised) about every match whose context it cannot mark up,
// a line per match for searches that only want the rectangles. Everything else passes on.
void dropPdfSearchContextWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("search string ")) &&
        message.contains(QLatin1String(" not found in context")))
        return;
    if (previousMessageHandler) {
        previousMessageHandler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Installed at the first rectangle query, after the application has set up its own handler,
// which it then keeps receiving.
void installSearchWarningFilter()
{
    static const bool installed = [] {
        previousMessageHandler = qInstallMessageHandler(dropPdfSearchContextWarnings);
        return true;
    }();
    Q_UNUSED(installed);
}

QList<QRectF> rectsOf(const QPdfSelection &selection)
{
    QList<QRectF> boxes;
    for (const QPolygonF &polygon : selection.bounds())
        boxes.append(polygon.boundingRect());
    return mergePdfTextBoxes(boxes);
}

} // namespace

QList<QRectF> mergePdfTextBoxes(const QList<QRectF> &boxes)
{
    QList<QRectF> merged;
    for (const QRectF &box : boxes) {
        if (box.isEmpty())
            continue;
        if (!merged.isEmpty()) {
            QRectF &last = merged.last();
            const double tolerance = std::max(1.0, std::min(last.height(), box.height()) * 0.3);
            const bool sameLine = std::abs(last.top() - box.top()) <= tolerance &&
                                  std::abs(last.bottom() - box.bottom()) <= tolerance;
            const bool adjacent = box.left() >= last.left() - tolerance &&
                                  box.left() <= last.right() + std::max(last.height(), box.height());
            if (sameLine && adjacent) {
                last = last.united(box);
                continue;
            }
        }
        merged.append(box);
    }
    return merged;
}

PdfTextStore::PdfTextStore(PdfDocument *document)
    : QObject(document)
    , m_document(document)
{}

void PdfTextStore::setIndexPath(const QString &path)
{
    if (path == m_indexPath)
        return;
    m_indexPath = path;
    m_indexWritten = false;
    if (m_started && isComplete())
        writeIndex();
}

void PdfTextStore::start()
{
    if (m_started)
        return;
    m_started = true;
    const int count = m_document->pageCount();
    m_pages.resize(count);
    m_queued.fill(false, count);
    m_done = std::make_shared<std::vector<std::atomic_bool>>(size_t(count));
    if (count == 0) {
        Q_EMIT completed();
        return;
    }
    if (!m_indexPath.isEmpty())
        loadIndex();
    else
        queueExtraction();
}

void PdfTextStore::loadIndex()
{
    // Off the engine thread, which goes on rendering meanwhile.
    m_loadingIndex = true;
    const QString path = m_indexPath;
    const int count = int(m_pages.size());
    const qint64 size = m_document->fileSize();
    onPdfFutureResult(
        QtConcurrent::run([path, count, size] { return pdftextindex::read(path, count, size); }), this,
        [this, path](std::optional<QList<PdfPageText>> pages) {
            m_loadingIndex = false;
            if (pages && pages->size() == m_pages.size() && path == m_indexPath) {
                m_fromIndex = true;
                m_indexWritten = true;
                for (int i = 0; i < pages->size(); ++i)
                    store(i, std::move((*pages)[i]));
                return;
            }
            // Missing, damaged or another document's: extracted afresh and
            // written anew, never trusted.
            QFile::remove(path);
            queueExtraction();
        });
}

void PdfTextStore::queueExtraction()
{
    // Pages asked for while the index was being read go first.
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_queued[i])
            queuePage(i, true);
    }
    for (int i = 0; i < m_pages.size(); ++i)
        queuePage(i, false);
}

void PdfTextStore::writeIndex()
{
    if (m_indexPath.isEmpty() || m_indexWritten || m_writingIndex || !isComplete())
        return;
    m_writingIndex = true;
    QList<PdfPageText> pages;
    pages.reserve(m_pages.size());
    for (const std::optional<PdfPageText> &page : std::as_const(m_pages))
        pages.append(*page);
    const QString path = m_indexPath;
    const qint64 size = m_document->fileSize();
    onPdfFutureResult(
        QtConcurrent::run([path, pages, size] { return pdftextindex::write(path, pages, size); }), this,
        [this, path](bool written) {
            m_writingIndex = false;
            if (path != m_indexPath) {
                writeIndex();
                return;
            }
            m_indexWritten = written;
            Q_EMIT indexWritten(written);
        });
}

void PdfTextStore::prioritize(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= m_pages.size() || m_pages[pageIndex] || m_queued[pageIndex])
        return;
    m_queued[pageIndex] = true;
    if (!m_loadingIndex)
        queuePage(pageIndex, true);
}

bool PdfTextStore::hasPage(int pageIndex) const
{
    return pageIndex >= 0 && pageIndex < m_pages.size() && m_pages[pageIndex].has_value();
}

const PdfPageText *PdfTextStore::page(int pageIndex) const
{
    return hasPage(pageIndex) ? &*m_pages[pageIndex] : nullptr;
}

void PdfTextStore::queuePage(int pageIndex, bool urgent)
{
    if (!m_done)
        return;
    QFuture<std::optional<PdfPageText>> future = m_document->engine().submit<std::optional<PdfPageText>>(
        urgent ? PdfJobPriority::interactive : PdfJobPriority::text,
        [pageIndex, done = m_done](QPdfDocument &document) -> std::optional<PdfPageText> {
            if (done->at(size_t(pageIndex)).exchange(true))
                return std::nullopt;
            const QPdfSelection all = document.getAllText(pageIndex);
            return PdfPageText{all.text(), rectsOf(all)};
        });
    onPdfFutureResult(future, this, [this, pageIndex](std::optional<PdfPageText> text) {
        if (text)
            store(pageIndex, std::move(*text));
    });
}

void PdfTextStore::store(int pageIndex, PdfPageText text)
{
    if (pageIndex < 0 || pageIndex >= m_pages.size() || m_pages[pageIndex])
        return;
    m_pages[pageIndex] = std::move(text);
    ++m_extracted;
    Q_EMIT pageExtracted(pageIndex);
    if (m_extracted == m_pages.size()) {
        Q_EMIT completed();
        writeIndex();
    }
}

QFuture<PdfTextRange> PdfTextStore::selectionBetween(int pageIndex, QPointF from, QPointF to)
{
    return m_document->engine().submit<PdfTextRange>(
        PdfJobPriority::interactive, [pageIndex, from, to](QPdfDocument &document) {
            PdfTextRange range;
            range.pageIndex = pageIndex;
            if (pageIndex < 0 || pageIndex >= document.pageCount())
                return range;
            const QPdfSelection selection = document.getSelection(pageIndex, from, to);
            if (!selection.isValid())
                return range;
            range.start = selection.startIndex();
            range.end = selection.endIndex();
            range.text = selection.text();
            range.rects = rectsOf(selection);
            return range;
        });
}

QFuture<QList<QList<QRectF>>> PdfTextStore::rangeRects(int pageIndex, QList<std::pair<int, int>> ranges,
                                                       PdfJobPriority priority)
{
    // Qt PDF answers a range's geometry by loading the page afresh, milliseconds a time. A
    // literal search of the page (QPdfSearchModel) finds every occurrence of a text with its
    // rectangles in one load, so ranges are described as "the n-th of m occurrences of this
    // text"; where PDFium counts a text differently, the range is asked for on its own.
    struct Query
    {
        int start = 0;
        int end = 0;
        QString literal;
        int occurrence = -1;
        int occurrences = 0;
    };
    installSearchWarningFilter();
    QList<Query> queries;
    const PdfPageText *page = this->page(pageIndex);
    QHash<QString, QList<int>> positions;
    for (const auto &[start, end] : ranges) {
        Query query{start, end, {}, -1, 0};
        if (page && end > start && end <= page->text.size()) {
            query.literal = page->text.mid(start, end - start).toLower();
            auto found = positions.find(query.literal);
            if (found == positions.end()) {
                QList<int> at;
                for (qsizetype i = page->text.indexOf(query.literal, 0, Qt::CaseInsensitive); i >= 0;
                     i = page->text.indexOf(query.literal, i + query.literal.size(), Qt::CaseInsensitive))
                    at.append(int(i));
                found = positions.insert(query.literal, at);
            }
            query.occurrence = int(found->indexOf(start));
            query.occurrences = int(found->size());
        }
        queries.append(query);
    }
    return m_document->engine().submit<QList<QList<QRectF>>>(
        priority, [pageIndex, queries](QPdfDocument &document) {
            QList<QList<QRectF>> result(queries.size());
            if (pageIndex < 0 || pageIndex >= document.pageCount())
                return result;
            QHash<QString, std::optional<QList<QPdfLink>>> found;
            QPdfSearchModel search;
            search.setDocument(&document);
            for (int i = 0; i < queries.size(); ++i) {
                const Query &query = queries[i];
                if (query.end <= query.start)
                    continue;
                if (query.occurrence >= 0) {
                    auto links = found.find(query.literal);
                    if (links == found.end()) {
                        search.setSearchString(query.literal);
                        const QList<QPdfLink> onPage = search.resultsOnPage(pageIndex);
                        links = found.insert(query.literal, onPage.size() == query.occurrences
                                                                ? std::optional<QList<QPdfLink>>(onPage)
                                                                : std::nullopt);
                    }
                    if (*links) {
                        result[i] = mergePdfTextBoxes((**links)[query.occurrence].rectangles());
                        continue;
                    }
                }
                result[i] =
                    rectsOf(document.getSelectionAtIndex(pageIndex, query.start, query.end - query.start));
            }
            return result;
        });
}

} // namespace quillmere
