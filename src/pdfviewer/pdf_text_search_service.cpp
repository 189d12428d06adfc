#include "pdfviewer/pdf_text_search_service.h"

#include "pdfviewer/next_signal.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"
#include "pdfviewer/pdf_text_matcher.h"
#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "pdfviewer/shared_slice.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>

namespace quillmere {

namespace {

// Time one slice of searching may take on the UI thread: short, so that a frame waiting behind
// a slice (and the results list's own slice) still keeps within its budget.
constexpr qint64 kSliceNanoseconds = 3'000'000;
// Matches whose rectangles one engine job computes; a page's matches usually take one job.
constexpr int kRectsPerJob = 256;
constexpr int kPagesAhead = 16;

// An excerpt shares its page's text: a long search's thousands of excerpts would otherwise each
// be a new allocation, most of a search's time in a fresh process. Text without an allocation of
// its own is copied.
QString excerptOf(const QString &text, qsizetype from, qsizetype length)
{
    from = std::clamp<qsizetype>(from, 0, text.size());
    length = std::clamp<qsizetype>(length, 0, text.size() - from);
    if (!text.data_ptr().isMutable() || length == 0)
        return text.mid(from, length);
    return QString(sharedSlice(text.data_ptr(), from, length));
}

quint64 rectKey(int pageIndex, int start, int end)
{
    return (quint64(quint32(pageIndex)) << 42) ^ (quint64(quint32(start)) << 21) ^ quint64(quint32(end));
}

} // namespace

PdfTextSearchService::PdfTextSearchService(PdfViewerController *controller, int contextLength,
                                           QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_contextLength(contextLength)
{
    m_stepTimer.setSingleShot(true);
    // The next slice waits behind what the event loop has to do (a frame asked for during a
    // slice is painted before the next), but not for a clock tick.
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &PdfTextSearchService::step);
    attachDocument();
}

PdfTextSearchService::~PdfTextSearchService() = default;

void PdfTextSearchService::attachDocument()
{
    std::shared_ptr<PdfDocument> document = m_controller ? m_controller->document() : nullptr;
    if (document == m_document)
        return;
    if (m_document)
        disconnect(m_document->textStore(), nullptr, this, nullptr);
    m_document = document;
    m_rectCache.clear();
    if (!m_document)
        return;
    // Extraction starts with the document; the search only reads what it has extracted.
    if (m_document->isReady())
        m_document->textStore()->start();
    connect(m_document->textStore(), &PdfTextStore::pageExtracted, this, [this](int pageIndex) {
        if (m_waitingForPage == pageIndex) {
            m_waitingForPage.reset();
            if (m_active)
                m_stepTimer.start();
        }
    });
}

int PdfTextSearchService::pageCount() const
{
    return m_document && m_document->isReady() ? m_document->pageCount() : 0;
}

std::optional<int> PdfTextSearchService::searchingPageNumber() const
{
    if (!m_searching || m_order.isEmpty())
        return std::nullopt;
    return m_order.first() + 1;
}

void PdfTextSearchService::startSearch(const QRegularExpression &pattern, int startPageNumber,
                                       bool goToFirstMatch)
{
    attachDocument();
    ++m_generation;
    m_stepTimer.stop();
    m_matches.clear();
    m_currentIndex.reset();
    m_rectsRequested.clear();
    m_urgentRectsRequested.clear();
    m_order.clear();
    m_searchedPages = 0;
    m_waitingForPage.reset();
    m_goToFirst = goToFirstMatch;
    if (pattern.pattern().isEmpty() || !pattern.isValid() || !m_document || !m_document->isReady()) {
        m_pattern.reset();
        m_matcher.reset();
        m_startPage.reset();
        m_searching = false;
        Q_EMIT changed();
        return;
    }
    m_pattern = pattern;
    m_matcher = std::make_unique<PdfTextMatcher>(pattern);
    const int count = m_document->pageCount();
    const int start = std::clamp(startPageNumber, 1, std::max(1, count)) - 1;
    m_startPage = start + 1;
    for (int i = start; i < count; ++i)
        m_order.append(i);
    for (int i = 0; i < start; ++i)
        m_order.append(i);
    m_searching = true;
    if (m_active)
        m_stepTimer.start();
    Q_EMIT changed();
}

void PdfTextSearchService::stop()
{
    m_stepTimer.stop();
    const bool changedAnything = m_searching || m_pattern;
    m_searching = false;
    m_goToFirst = false;
    m_order.clear();
    m_waitingForPage.reset();
    m_pattern.reset();
    m_matcher.reset();
    if (changedAnything)
        Q_EMIT changed();
}

void PdfTextSearchService::reset()
{
    stop();
    m_matches.clear();
    m_currentIndex.reset();
    m_startPage.reset();
    m_searchedPages = 0;
    m_rectsRequested.clear();
    m_urgentRectsRequested.clear();
    Q_EMIT changed();
}

void PdfTextSearchService::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active && m_searching && !m_waitingForPage)
        m_stepTimer.start();
    else if (!active)
        m_stepTimer.stop();
}

void PdfTextSearchService::step()
{
    if (!m_searching || !m_document)
        return;
    PdfTextStore *store = m_document->textStore();
    QElapsedTimer clock;
    clock.start();
    bool found = false;
    while (!m_order.isEmpty()) {
        const int pageIndex = m_order.first();
        if (!store->hasPage(pageIndex)) {
            m_waitingForPage = pageIndex;
            // The next few pages too, so that the search does not wait for each in turn.
            for (int i = 0; i < kPagesAhead && i < m_order.size(); ++i)
                store->prioritize(m_order.at(i));
            break;
        }
        found = searchPage(pageIndex) || found;
        m_order.removeFirst();
        ++m_searchedPages;
        if (clock.nsecsElapsed() > kSliceNanoseconds) {
            if (!m_order.isEmpty() && m_active)
                m_stepTimer.start();
            break;
        }
    }
    if (m_order.isEmpty()) {
        finish();
        return;
    }
    Q_UNUSED(found);
    Q_EMIT changed();
}

void PdfTextSearchService::finish()
{
    m_searching = false;
    m_waitingForPage.reset();
    Q_EMIT changed();
}

bool PdfTextSearchService::searchPage(int pageIndex)
{
    const PdfPageText *page = m_document->textStore()->page(pageIndex);
    if (!page || !m_matcher)
        return false;
    const QString &text = page->text;
    QList<PdfTextMatch> found;
    m_matcher->forEachMatch(text, [&](int start, int end) {
        PdfTextMatch result;
        result.pageNumber = pageIndex + 1;
        result.start = start;
        result.end = end;
        result.excerptStart = std::max(0, start - m_contextLength);
        result.excerpt = excerptOf(text, result.excerptStart, end + m_contextLength - result.excerptStart);
        result.rects = m_rectCache.value(rectKey(pageIndex, start, end));
        found.append(std::move(result));
    });
    if (found.isEmpty())
        return false;
    // Document order, whatever order the pages are searched in.
    auto position = std::upper_bound(m_matches.begin(), m_matches.end(), pageIndex + 1,
                                     [](int number, const PdfTextMatch &m) { return number < m.pageNumber; });
    const int at = int(position - m_matches.begin());
    // One move of the matches after them, not one per match.
    m_matches.insert(at, found.size(), PdfTextMatch());
    std::move(found.begin(), found.end(), m_matches.begin() + at);
    if (m_currentIndex && *m_currentIndex >= at)
        *m_currentIndex += int(found.size());
    // Rectangles cost a page load in the engine each: they are asked for only when a page
    // with matches is painted and for the match being shown, never for the whole list.
    if (m_goToFirst) {
        m_goToFirst = false;
        (void)goToMatchOfIndex(at);
    }
    return true;
}

std::pair<int, int> PdfTextSearchService::matchesOfPage(int pageNumber) const
{
    auto first = std::lower_bound(m_matches.begin(), m_matches.end(), pageNumber,
                                  [](const PdfTextMatch &m, int number) { return m.pageNumber < number; });
    auto last = std::upper_bound(first, m_matches.end(), pageNumber,
                                 [](int number, const PdfTextMatch &m) { return number < m.pageNumber; });
    return {int(first - m_matches.begin()), int(last - m_matches.begin())};
}

void PdfTextSearchService::ensureRects(int pageIndex, bool urgent)
{
    if (!m_document)
        return;
    QSet<int> &requested = urgent ? m_urgentRectsRequested : m_rectsRequested;
    if (requested.contains(pageIndex))
        return;
    const auto [first, last] = matchesOfPage(pageIndex + 1);
    QList<std::pair<int, int>> ranges;
    for (int i = first; i < last; ++i) {
        const PdfTextMatch &match = m_matches.at(i);
        if (!m_rectCache.contains(rectKey(pageIndex, match.start, match.end)))
            ranges.append({match.start, match.end});
    }
    if (ranges.isEmpty())
        return;
    requested.insert(pageIndex);
    const int generation = m_generation;
    for (qsizetype from = 0; from < ranges.size(); from += kRectsPerJob) {
        const QList<std::pair<int, int>> chunk = ranges.mid(from, kRectsPerJob);
        onPdfFutureResult(m_document->textStore()->rangeRects(
                              pageIndex, chunk, urgent ? PdfJobPriority::interactive : PdfJobPriority::text),
                          this, [this, generation, pageIndex, chunk](QList<QList<QRectF>> rects) {
                              applyRects(generation, pageIndex, chunk, std::move(rects));
                          });
    }
}

void PdfTextSearchService::applyRects(int generation, int pageIndex, QList<std::pair<int, int>> ranges,
                                      QList<QList<QRectF>> rects)
{
    for (int i = 0; i < ranges.size() && i < rects.size(); ++i)
        m_rectCache.insert(rectKey(pageIndex, ranges[i].first, ranges[i].second), rects[i]);
    if (generation == m_generation) {
        const auto [first, last] = matchesOfPage(pageIndex + 1);
        for (int i = first; i < last; ++i) {
            PdfTextMatch &match = m_matches[i];
            if (match.rects.isEmpty())
                match.rects = m_rectCache.value(rectKey(pageIndex, match.start, match.end));
        }
    }
    // Always: a jump waiting for a range goes on, also when the range has no rectangles or
    // was asked for by an earlier search.
    Q_EMIT changed();
}

QCoro::Task<int> PdfTextSearchService::goToMatchOfIndex(int index)
{
    if (index < 0 || index >= m_matches.size() || !m_controller)
        co_return -1;
    QPointer<PdfTextSearchService> self(this);
    const int generation = m_generation;
    const quint64 jump = ++m_jumps;
    const PdfTextMatch target = m_matches.at(index);
    m_currentIndex = index;
    Q_EMIT changed();
    const int pageIndex = target.pageNumber - 1;
    const quint64 key = rectKey(pageIndex, target.start, target.end);
    ensureRects(pageIndex, true);
    while (!m_rectCache.contains(key)) {
        co_await nextSignal(this, &PdfTextSearchService::changed);
        // A new search, a reset or a later jump while the rectangles were on their way cancels
        // the jump.
        if (!self || m_generation != generation || !m_currentIndex || m_jumps != jump)
            co_return -1;
        ensureRects(pageIndex, true);
    }
    if (!self || !m_controller || !m_currentIndex || m_jumps != jump)
        co_return -1;
    QRectF bounds;
    for (const QRectF &rect : m_rectCache.value(key))
        bounds = bounds.isNull() ? rect : bounds.united(rect);
    if (bounds.isNull())
        m_controller->goToPage(target.pageNumber);
    else
        m_controller->ensureVisible(target.pageNumber, bounds);
    // The list may have grown meanwhile; report where the match stands now.
    co_return *m_currentIndex;
}

void PdfTextSearchService::paintPageMatches(QPainter &painter, const QRectF &pageRect, int pageNumber)
{
    if (!m_document || !m_document->isReady())
        return;
    const auto [first, last] = matchesOfPage(pageNumber);
    if (first == last)
        return;
    const QSizeF size = m_document->pageSize(pageNumber - 1);
    if (size.isEmpty())
        return;
    const double sx = pageRect.width() / size.width();
    const double sy = pageRect.height() / size.height();
    bool missing = false;
    for (int i = first; i < last; ++i) {
        const PdfTextMatch &match = m_matches.at(i);
        missing = missing || match.rects.isEmpty();
        const QColor color = m_currentIndex == i ? m_currentMatchColor : m_matchColor;
        for (const QRectF &rect : match.rects) {
            painter.fillRect(QRectF(pageRect.left() + rect.left() * sx, pageRect.top() + rect.top() * sy,
                                    rect.width() * sx, rect.height() * sy),
                             color);
        }
    }
    if (missing)
        ensureRects(pageNumber - 1, true);
}

} // namespace quillmere
