#include "pdfviewer/pdf_text_store.h"

#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QPointer>

namespace quillmere {

namespace {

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

void PdfTextStore::start()
{
    if (m_started)
        return;
    m_started = true;
    const int count = m_document->pageCount();
    m_pages.resize(count);
    m_queued.fill(false, count);
    m_done = std::make_shared<std::vector<std::atomic_bool>>(size_t(count));
    for (int i = 0; i < count; ++i)
        queuePage(i, false);
    if (count == 0)
        Q_EMIT completed();
}

void PdfTextStore::prioritize(int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= m_pages.size() || m_pages[pageIndex] || m_queued[pageIndex])
        return;
    m_queued[pageIndex] = true;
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
    if (m_extracted == m_pages.size())
        Q_EMIT completed();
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
    return m_document->engine().submit<QList<QList<QRectF>>>(
        priority, [pageIndex, ranges](QPdfDocument &document) {
            QList<QList<QRectF>> result;
            for (const auto &[start, end] : ranges) {
                if (pageIndex < 0 || pageIndex >= document.pageCount() || end <= start) {
                    result.append(QList<QRectF>());
                    continue;
                }
                result.append(rectsOf(document.getSelectionAtIndex(pageIndex, start, end - start)));
            }
            return result;
        });
}

} // namespace quillmere
