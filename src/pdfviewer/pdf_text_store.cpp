#include "pdfviewer/pdf_text_store.h"

#include "pdfviewer/pdf_backend.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"
#include "pdfviewer/pdf_text_index.h"
#include "pdfviewer/pdf_worker_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace quillmere {

namespace {

// Pages of the index handed to the UI thread at a time.
constexpr int kIndexBatchPages = 64;

// A run of index pages, from `firstPage` on.
struct IndexBatch
{
    int firstPage = 0;
    QList<PdfPageText> pages;
};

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

// Qt PDF runs every PDFium call of a process behind one lock, so a second thread extracts
// nothing faster; a second process does. A long document's first extraction hands the back
// part of its pages to a worker: this same executable, started with the variable below set
// to "file, first page, end page, output stem" (one per line). It extracts those pages in
// chunks, each written as a partial index and announced on its standard output as a line
// "first end path", and ends before the program's own main() runs. Meanwhile the engine
// thread works through the same pages from the other end and skips what has arrived, so the
// two meet wherever their speeds take them. The worker runs niced, so the rendering of the
// pages on screen stays first in line.
constexpr char kWorkerVariable[] = "QUILLMERE_PDF_TEXT_WORKER";
constexpr int kWorkerMinPages = 64;
constexpr int kWorkerChunkPages = 48;

int runTextWorker(const QString &task)
{
    const QStringList fields = task.split(QLatin1Char('\n'));
    if (fields.size() != 4)
        return 2;
    const QString path = fields[0];
    const int from = fields[1].toInt();
    const int to = fields[2].toInt();
    const PdfBackend *backend = pdfBackend();
    if (!backend)
        return 1;
    const std::unique_ptr<PdfEngineDocument> document = backend->createDocument();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly) || document->load(std::move(file)) != PdfLoadError::none ||
        from < 0 || to > document->pageCount() || from >= to)
        return 1;
    const qint64 size = QFileInfo(path).size();
    for (int first = from; first < to; first += kWorkerChunkPages) {
        const int end = std::min(to, first + kWorkerChunkPages);
        QList<PdfPageText> pages;
        pages.reserve(end - first);
        for (int i = first; i < end; ++i)
            pages.append(document->pageText(i));
        const QString output = fields[3] + QStringLiteral(".%1-%2.tmp").arg(first).arg(end);
        if (!pdftextindex::write(output, pages, size))
            return 1;
        std::printf("%d %d %s\n", first, end, output.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    return 0;
}

// Runs at load time in every program that links the viewer; does nothing unless asked.
const bool runsAsTextWorker = runPdfWorkerIfAsked(kWorkerVariable, "pdf-text-worker", runTextWorker);

} // namespace

QList<QRectF> mergePdfTextBoxes(const QList<QRectF> &boxes)
{
    QList<QRectF> merged;
    for (const QRectF &box : boxes) {
        if (box.isEmpty())
            continue;
        if (!merged.isEmpty()) {
            QRectF &last = merged.last();
            // Glyph boxes are tight: a capital reaches higher than an x-height letter beside
            // it. Boxes that share most of the smaller one's height stand on one line.
            const double smaller = std::min(last.height(), box.height());
            const double tolerance = std::max(1.0, smaller * 0.3);
            const double shared = std::min(last.bottom(), box.bottom()) - std::max(last.top(), box.top());
            const bool sameLine = shared >= smaller * 0.5;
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
    // Off the engine thread, which goes on rendering meanwhile. The file is checked whole, then
    // its pages arrive a batch at a time, so that a search begins on the first pages while the
    // rest are being copied.
    m_loadingIndex = true;
    const QString path = m_indexPath;
    const int count = int(m_pages.size());
    const qint64 size = m_document->fileSize();
    QFuture<IndexBatch> reading = QtConcurrent::run([path, count, size](QPromise<IndexBatch> &promise) {
        pdftextindex::readInBatches(path, count, size, kIndexBatchPages,
                                    [&promise](int firstPage, QList<PdfPageText> pages) {
                                        promise.addResult(IndexBatch{firstPage, std::move(pages)});
                                    });
    });
    auto *watcher = new QFutureWatcher<IndexBatch>(this);
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, watcher, path](int begin, int end) {
        if (path != m_indexPath)
            return;
        for (int r = begin; r < end; ++r) {
            const IndexBatch batch = watcher->resultAt(r);
            m_fromIndex = true;
            m_indexWritten = true;
            for (int i = 0; i < batch.pages.size(); ++i)
                store(batch.firstPage + i, batch.pages.at(i));
        }
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        m_loadingIndex = false;
        if (m_fromIndex)
            return;
        // Missing, damaged or another document's: extracted afresh and written anew, never
        // trusted.
        QFile::remove(path);
        queueExtraction();
    });
    watcher->setFuture(reading);
}

void PdfTextStore::queueExtraction()
{
    Q_UNUSED(runsAsTextWorker);
    // Pages asked for while the index was being read go first.
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_queued[i])
            queuePage(i, true);
    }
    // A first extraction that will be kept shares the pages with a worker process; the engine
    // thread takes the front part and, should the worker fail, the rest after it.
    const int count = int(m_pages.size());
    const bool shared = !m_indexPath.isEmpty() && count >= kWorkerMinPages;
    const int half = shared ? count / 2 : count;
    if (shared)
        startWorker(half, count);
    for (int i = 0; i < half; ++i)
        queuePage(i, false);
    for (int i = count - 1; i >= half; --i)
        queuePage(i, false);
}

void PdfTextStore::startWorker(int from, int to)
{
    const QString stem = m_indexPath + QStringLiteral(".part");
    auto *worker = new QProcess(this);
    m_worker = worker;
    const qint64 size = m_document->fileSize();
    connect(worker, &QProcess::readyReadStandardOutput, this, [this, worker, size] {
        while (worker->canReadLine()) {
            const QList<QByteArray> fields = worker->readLine().trimmed().split(' ');
            if (fields.size() != 3)
                continue;
            const int first = fields[0].toInt();
            const int end = fields[1].toInt();
            const QString path = QString::fromLocal8Bit(fields[2]);
            if (first < 0 || end > m_pages.size() || first >= end)
                continue;
            onPdfFutureResult(QtConcurrent::run([path, first, end, size] {
                                  std::optional<QList<PdfPageText>> pages =
                                      pdftextindex::read(path, end - first, size);
                                  QFile::remove(path);
                                  return pages;
                              }),
                              this, [this, first](std::optional<QList<PdfPageText>> pages) {
                                  if (!pages)
                                      return;
                                  for (int i = 0; i < pages->size(); ++i) {
                                      const int pageIndex = first + i;
                                      // The engine thread skips what the worker brought.
                                      if (m_done && !m_done->at(size_t(pageIndex)).exchange(true))
                                          store(pageIndex, std::move((*pages)[i]));
                                  }
                              });
        }
    });
    connect(worker, &QProcess::finished, worker, &QObject::deleteLater);
    connect(worker, &QProcess::errorOccurred, worker, [worker](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            worker->deleteLater();
    });
    startPdfWorker(*worker, kWorkerVariable,
                   QStringList{m_document->filePath(), QString::number(from), QString::number(to), stem}.join(
                       QLatin1Char('\n')),
                   5);
}

void PdfTextStore::stopWorker()
{
    // Every page is there: what the worker still does is not needed.
    if (QProcess *worker = m_worker) {
        worker->disconnect(this);
        worker->kill();
        worker->waitForFinished(1000);
        worker->deleteLater();
    }
    const QFileInfo index(m_indexPath);
    const QStringList leftOver =
        index.absoluteDir().entryList({index.fileName() + QStringLiteral(".part.*.tmp")}, QDir::Files);
    for (const QString &name : leftOver)
        QFile::remove(index.absoluteDir().filePath(name));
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
        [pageIndex, done = m_done](PdfEngineDocument &document) -> std::optional<PdfPageText> {
            if (done->at(size_t(pageIndex)).exchange(true))
                return std::nullopt;
            return document.pageText(pageIndex);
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
        stopWorker();
        Q_EMIT completed();
        writeIndex();
    }
}

QFuture<PdfTextRange> PdfTextStore::selectionBetween(int pageIndex, QPointF from, QPointF to)
{
    return m_document->engine().submit<PdfTextRange>(
        PdfJobPriority::interactive, [pageIndex, from, to](PdfEngineDocument &document) {
            if (pageIndex < 0 || pageIndex >= document.pageCount()) {
                PdfTextRange range;
                range.pageIndex = pageIndex;
                return range;
            }
            return document.selectionBetween(pageIndex, from, to);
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
    return m_document->engine().submit<QList<QList<QRectF>>>(priority, [pageIndex, queries](
                                                                           PdfEngineDocument &document) {
        QList<QList<QRectF>> result(queries.size());
        if (pageIndex < 0 || pageIndex >= document.pageCount())
            return result;
        QHash<QString, std::optional<QList<QList<QRectF>>>> found;
        for (int i = 0; i < queries.size(); ++i) {
            const Query &query = queries[i];
            if (query.end <= query.start)
                continue;
            if (query.occurrence >= 0) {
                auto links = found.find(query.literal);
                if (links == found.end()) {
                    const QList<QList<QRectF>> onPage = document.literalOccurrences(pageIndex, query.literal);
                    links = found.insert(query.literal, onPage.size() == query.occurrences
                                                            ? std::optional<QList<QList<QRectF>>>(onPage)
                                                            : std::nullopt);
                }
                if (*links) {
                    result[i] = mergePdfTextBoxes((**links)[query.occurrence]);
                    continue;
                }
            }
            result[i] = document.rangeRects(pageIndex, query.start, query.end - query.start);
        }
        return result;
    });
}

} // namespace quillmere
