/*
 * Runs a text search over the open document and brings its matches into view. The search service
 * holds the matches; each change it reports may trigger the one automatic jump of a new query and
 * is then passed on to listeners. Automatic and manual jumps both end in one coroutine that waits
 * for the holder's navigation gate, finds the match again and moves the viewer. The searcher or
 * the holder can be destroyed during such a wait, so guarded pointers are checked after resuming.
 * Disposing stops the search and turns later jumps into no-ops.
 */
#include "pdf/viewer_text_searcher.h"

#include "foundation/async.h"
#include "pdf/pdf_search_pattern.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/next_signal.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace quillmere {

namespace {

int indexOfMatch(const QList<PdfTextMatch> &matches, const PdfTextMatch &match)
{
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const PdfTextMatch &m = matches.at(i);
        if (m.pageNumber == match.pageNumber && m.start == match.start && m.end == match.end)
            return int(i);
    }
    return -1;
}

} // namespace

ViewerTextSearcher::ViewerTextSearcher(PdfTextSearchService *service, SharedPdfViewerControllerHolder &holder,
                                       QObject *parent)
    : PdfTextSearcherHandle(parent)
    , m_service(service)
    , m_holder(&holder)
{
    m_service->setParent(this);
    connect(m_service, &PdfTextSearchService::changed, this, [this] {
        considerFirstJump();
        Q_EMIT changed();
    });
}

ViewerTextSearcher::~ViewerTextSearcher() = default;

void ViewerTextSearcher::startTextSearch(const QString &text)
{
    if (m_disposed)
        return;
    m_rememberedPattern.reset();
    m_query = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    std::optional<int> start;
    // If a search begun on page 5 shows its match on page 7, a refined query starts at 5 again,
    // not at 7.
    if (m_query) {
        // While the user looks at a match of the previous query, refining it keeps the start.
        if (m_startPage && isCurrentMatchVisible())
            start = m_startPage;
        else if (m_holder && m_holder->controller().isReady())
            start = m_holder->controller().pageNumber();
    }
    m_startPage = start;
    m_pendingJump = true;
    // startSearch is relied on to raise the generation by one: from 4 the new search is 5. The
    // first jump waits for that number, so changes reported under another generation cause none.
    m_expectedGeneration = m_service->generation() + 1;
    m_service->startSearch(m_query ? pdfSearchPattern(*m_query) : QRegularExpression(), start.value_or(1),
                           false);
    m_service->notifyListeners();
}

void ViewerTextSearcher::resetTextSearch()
{
    m_query.reset();
    m_rememberedPattern.reset();
    m_startPage.reset();
    m_pendingJump = false;
    m_service->reset();
}

void ViewerTextSearcher::stopTextSearch()
{
    // Read first, because pattern() depends on the search condition that stop() may take away.
    const std::optional<QString> shown = pattern();
    m_pendingJump = false;
    m_service->stop();
    if (!m_service->hasSearchCondition())
        m_rememberedPattern = shown;
}

std::optional<QString> ViewerTextSearcher::pattern() const
{
    if (m_service->hasSearchCondition()) {
        // The typed text is preferred, as the service's expression is the pattern built from it.
        if (m_query)
            return m_query;
        return m_service->pattern()->pattern();
    }
    return hasMatches() ? m_rememberedPattern : std::nullopt;
}

std::optional<double> ViewerTextSearcher::searchProgress() const
{
    const int count = m_service->pageCount();
    if (count <= 0 || !m_service->searchingPageNumber())
        return std::nullopt;
    return double(m_service->searchedPageCount()) / count;
}

bool ViewerTextSearcher::isCurrentMatchVisible() const
{
    const std::optional<int> current = m_service->currentIndex();
    if (!current || !m_holder || !m_holder->controller().isReady())
        return false;
    const PdfViewerController &controller = m_holder->controller();
    const PdfTextMatch &match = m_service->matches().at(*current);
    const QRectF visible = controller.visibleRect();
    for (const QRectF &rect : match.rects) {
        const QRectF overlap = controller.pageRectToDocument(match.pageNumber, rect).intersected(visible);
        if (overlap.width() > 0 && overlap.height() > 0)
            return true;
    }
    return false;
}

void ViewerTextSearcher::considerFirstJump()
{
    // The request stays pending when one of these checks fails, so setActive(true) can act on
    // matches found while the search was inactive.
    if (!m_pendingJump || m_disposed || m_service->generation() != m_expectedGeneration ||
        !m_service->isActive())
        return;
    const QList<PdfTextMatch> &matches = m_service->matches();
    if (matches.isEmpty() && !m_service->isSearching())
        return;
    const int start = m_startPage.value_or(1);
    const auto atOrAfterStart = std::find_if(
        matches.begin(), matches.end(), [start](const PdfTextMatch &m) { return m.pageNumber >= start; });
    std::optional<PdfTextMatch> target;
    if (atOrAfterStart != matches.end()) {
        target = *atOrAfterStart;
    } else {
        // Start 5, one match on page 2: while page 6 is searched this waits; once the search has
        // wrapped to page 3, page 2 is taken.
        const std::optional<int> searching = m_service->searchingPageNumber();
        // Pages from the start onwards are still coming: one of them may hold the match.
        if (m_service->isSearching() && searching && *searching >= start)
            return;
        if (!matches.isEmpty())
            target = matches.first();
    }
    if (!target)
        return;
    // Cleared before the jump starts, or the next change would start another.
    m_pendingJump = false;
    // The lambda captures nothing: its arguments live in the coroutine frame, while captures would
    // die with the temporary lambda at the end of this statement.
    startDetached(
        [](QPointer<ViewerTextSearcher> self, PdfTextMatch match) -> QCoro::Task<> {
            if (self)
                co_await self->navigateTo(std::move(match));
        }(this, *target),
        QStringLiteral("while showing the first search match"));
}

QCoro::Task<int> ViewerTextSearcher::goToMatchOfIndex(int index)
{
    if (m_disposed || index < 0 || index >= m_service->matches().size())
        co_return -1;
    co_return co_await navigateTo(m_service->matches().at(index));
}

QCoro::Task<int> ViewerTextSearcher::goToPrevMatch()
{
    // Without a current match the count stands in: of 5 matches the last, index 4, is chosen. From
    // index 0 the result is -1, which goToMatchOfIndex refuses.
    const int index = m_service->currentIndex().value_or(int(m_service->matches().size())) - 1;
    co_return co_await goToMatchOfIndex(index);
}

QCoro::Task<int> ViewerTextSearcher::goToNextMatch()
{
    const int index = m_service->currentIndex().value_or(-1) + 1;
    co_return co_await goToMatchOfIndex(index);
}

QCoro::Task<int> ViewerTextSearcher::navigateTo(PdfTextMatch match)
{
    using namespace std::chrono_literals;
    QPointer<ViewerTextSearcher> self(this);
    const QPointer<SharedPdfViewerControllerHolder> holder = m_holder;
    for (;;) {
        // A jump never overlaps a running navigation: it waits for it.
        while (holder && holder->isNavigationInFlight()) {
            co_await nextSignal(holder.data(), &SharedPdfViewerControllerHolder::navigationInFlightChanged);
            if (!self || self->m_disposed)
                co_return -1;
        }
        if (!self || self->m_disposed || !holder)
            co_return -1;
        // The list may have changed during the wait, so the match is looked up by page and offsets
        // instead of relying on an old index.
        const int index = indexOfMatch(self->m_service->matches(), match);
        if (index < 0)
            co_return -1;
        // The action writes to these two by reference; that holds because this frame stays
        // suspended until the action ends. If the gate drops it, ran stays false and the loop
        // waits again.
        bool ran = false;
        int reached = -1;
        // A named action: g++ 12 destroys a lambda temporary inside a co_await expression twice.
        std::function<QCoro::Task<>()> action = [self, holder, index, &ran, &reached]() -> QCoro::Task<> {
            ran = true;
            if (!self)
                co_return;
            reached = co_await self->m_service->goToMatchOfIndex(index);
            if (reached < 0 || !self || !holder)
                co_return;
            // The viewer has moved; the page counts as settled once this frame is out.
            co_await QCoro::sleepFor(0ms);
            if (holder)
                holder->notifyPageSettled();
        };
        co_await holder->runSerializedNavigation(std::move(action));
        // Another navigation may have started in the same turn that ended the last one.
        if (ran)
            co_return reached;
    }
}

void ViewerTextSearcher::setActive(bool active)
{
    m_service->setActive(active);
    if (active)
        considerFirstJump();
}

bool ViewerTextSearcher::isActive() const
{
    return m_service->isActive();
}

void ViewerTextSearcher::paintPageMatches(QPainter &painter, const QRectF &pageRect, int pageNumber)
{
    m_service->paintPageMatches(painter, pageRect, pageNumber);
}

void ViewerTextSearcher::dispose()
{
    if (m_disposed)
        return;
    // Set before stop(), so a change reported from there cannot start a jump.
    m_disposed = true;
    m_pendingJump = false;
    m_service->stop();
}

} // namespace quillmere
