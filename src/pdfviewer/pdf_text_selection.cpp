/*
 * Turns two points on a document's pages into text ranges with highlight rectangles, and copies
 * the selected text. A dragged selection is resolved by asynchronous jobs and kept in m_ranges; a
 * whole-document selection stores no ranges and reads the text store at each call. A drag only
 * leaves a request behind: the resolve() coroutine takes it, waits for the jobs, then publishes
 * the ranges and emits changed(). An epoch number, raised when the selection is cleared or becomes
 * the whole document, tells resolve() that its result is stale.
 */
#include "pdfviewer/pdf_text_selection.h"

#include "pdfviewer/pdf_document.h"

#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QGuiApplication>
#include <QPointer>

namespace quillmere {

namespace {

bool before(const PdfPagePoint &a, const PdfPagePoint &b)
{
    if (a.pageIndex != b.pageIndex)
        return a.pageIndex < b.pageIndex;
    // Points up to 2 apart in height count as one line: y 100 and 101.5 are ordered by x, y 100
    // and 103 by y.
    if (std::abs(a.point.y() - b.point.y()) > 2)
        return a.point.y() < b.point.y();
    return a.point.x() <= b.point.x();
}

} // namespace

PdfTextSelection::PdfTextSelection(std::shared_ptr<PdfDocument> document, QObject *parent)
    : QObject(parent)
    , m_document(std::move(document))
{
    connect(m_document->textStore(), &PdfTextStore::pageExtracted, this, [this] {
        if (m_all)
            Q_EMIT changed();
    });
    connect(m_document->textStore(), &PdfTextStore::completed, this, [this] {
        if (m_all && m_copyWhenComplete) {
            // Cleared first, because copyToClipboard() sets it again if the store is still
            // incomplete.
            m_copyWhenComplete = false;
            copyToClipboard();
        }
    });
}

void PdfTextSelection::select(PdfPagePoint anchor, PdfPagePoint focus)
{
    m_all = false;
    m_copyWhenComplete = false;
    if (!before(anchor, focus))
        std::swap(anchor, focus);
    m_request = std::make_pair(anchor, focus);
    // A running resolve() looks at m_request again after its current result, so no second
    // coroutine is started.
    if (!m_resolving)
        (void)resolve();
}

void PdfTextSelection::selectAll()
{
    m_request.reset();
    m_ranges.clear();
    m_all = true;
    ++m_epoch;
    Q_EMIT changed();
}

void PdfTextSelection::clear()
{
    // Taken before the reset below. A request not yet resolved counts as empty, so dropping it
    // emits nothing.
    const bool wasEmpty = isEmpty();
    m_request.reset();
    m_ranges.clear();
    m_all = false;
    m_copyWhenComplete = false;
    ++m_epoch;
    if (!wasEmpty)
        Q_EMIT changed();
}

QList<PdfTextRange> PdfTextSelection::ranges() const
{
    if (!m_all)
        return m_ranges;
    QList<PdfTextRange> all;
    const PdfTextStore *store = m_document->textStore();
    for (int i = 0; i < store->pageCount(); ++i) {
        // An extracted page without text still adds a range, which becomes an empty line in
        // text().
        if (const PdfPageText *page = store->page(i))
            all.append(PdfTextRange{i, 0, int(page->text.size()), page->text, page->lineRects});
    }
    return all;
}

QList<QRectF> PdfTextSelection::rectsOnPage(int pageIndex) const
{
    if (m_all) {
        const PdfPageText *page = m_document->textStore()->page(pageIndex);
        return page ? page->lineRects : QList<QRectF>();
    }
    for (const PdfTextRange &range : m_ranges) {
        if (range.pageIndex == pageIndex)
            return range.rects;
    }
    return {};
}

QString PdfTextSelection::text() const
{
    QStringList parts;
    for (const PdfTextRange &range : ranges())
        parts.append(range.text);
    return parts.join(QLatin1Char('\n'));
}

void PdfTextSelection::copyToClipboard()
{
    if (isEmpty())
        return;
    if (m_all && !m_document->textStore()->isComplete()) {
        m_copyWhenComplete = true;
        return;
    }
    const QString selected = text();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(selected);
    Q_EMIT copied(selected);
}

QCoro::Task<> PdfTextSelection::resolve()
{
    QPointer<PdfTextSelection> self(this);
    m_resolving = true;
    while (self && m_request) {
        const auto [anchor, focus] = *m_request;
        // Taken before the wait, so a request found afterwards is a newer one, and without one the
        // loop ends.
        m_request.reset();
        const quint64 epoch = m_epoch;
        PdfTextStore *store = m_document->textStore();
        QList<PdfTextRange> ranges;
        if (anchor.pageIndex == focus.pageIndex) {
            QFuture<PdfTextRange> range =
                store->selectionBetween(anchor.pageIndex, anchor.point, focus.point);
            co_await range;
            // The selection may be destroyed during the wait; no member may be touched before this
            // check.
            if (!self)
                co_return;
            if (range.resultCount() > 0 && !range.result().isEmpty())
                ranges.append(range.result());
        } else {
            // First page from the anchor to its end, whole pages between, last page up to the focus.
            const QSizeF firstSize = m_document->pageSize(anchor.pageIndex);
            QPointF end(firstSize.width(), firstSize.height());
            // With the text at hand, the end moves half a point inside the last line's rectangle:
            // a corner at (500, 700) gives (499.5, 699.5).
            if (const PdfPageText *page = store->page(anchor.pageIndex); page && !page->lineRects.isEmpty())
                end = page->lineRects.last().bottomRight() - QPointF(0.5, 0.5);
            QFuture<PdfTextRange> head = store->selectionBetween(anchor.pageIndex, anchor.point, end);
            QPointF start;
            if (const PdfPageText *page = store->page(focus.pageIndex); page && !page->lineRects.isEmpty())
                start = page->lineRects.first().topLeft() + QPointF(0.5, 0.5);
            QFuture<PdfTextRange> tail = store->selectionBetween(focus.pageIndex, start, focus.point);
            co_await head;
            co_await tail;
            if (!self)
                co_return;
            if (head.resultCount() > 0 && !head.result().isEmpty())
                ranges.append(head.result());
            for (int i = anchor.pageIndex + 1; i < focus.pageIndex; ++i) {
                if (const PdfPageText *page = store->page(i))
                    ranges.append(PdfTextRange{i, 0, int(page->text.size()), page->text, page->lineRects});
                else
                    store->prioritize(i);
            }
            if (tail.resultCount() > 0 && !tail.result().isEmpty())
                ranges.append(tail.result());
        }
        // Dropped if clear() or selectAll() ran during the wait. select() leaves the epoch alone,
        // so intermediate results still show during a drag.
        if (epoch != m_epoch)
            continue;
        m_ranges = ranges;
        Q_EMIT changed();
    }
    if (self)
        m_resolving = false;
}

} // namespace quillmere
