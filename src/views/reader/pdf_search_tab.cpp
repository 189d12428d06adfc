/*
 * Puts a PDF text search on screen and keeps it in step with a searcher that owns the query and
 * the matches. PdfSearchTab is the host: after each change of the holder's searcher it waits a
 * frame, then swaps in a new LoadedPdfSearchTab or a placeholder. Inside the loaded tab, typing
 * goes to the searcher, and the searcher's change signal comes back through refresh, which copies
 * its state into the field, the progress bar and the list. The list is updated less often than the
 * counter, so a row in it is matched against the searcher's present results before use. Moves
 * between matches run as detached coroutines that may outlive the tab, hence the guarded pointers.
 */
#include "views/reader/pdf_search_tab.h"

#include "foundation/async.h"
#include "input/focus_request.h"
#include "pdf/pdf_search_pattern.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "views/material/app_search_field.h"
#include "views/material/editable_text.h"
#include "views/material/linear_progress_indicator.h"
#include "views/material/text_view.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/reader/search_result_list.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// The query to show again: the searcher's, unless its condition is a pattern nobody typed.
QString initialQuery(const ViewerTextSearcher &searcher)
{
    const std::optional<QString> pattern = searcher.pattern();
    if (!pattern)
        return {};
    // Only the expression text is compared. If building a pattern from the query gives another
    // expression than the one in use, the search was not started from typed text and the field
    // stays empty.
    const std::optional<QRegularExpression> condition = searcher.service().pattern();
    if (condition && pdfSearchPattern(*pattern).pattern() != condition->pattern())
        return {};
    return *pattern;
}

// Finds a match by page, start and end, since positions in two lists taken at different times need
// not agree. Gives -1 when the match is no longer there.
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

// m_lastSearched is read from m_text, so m_text has to stay declared before it. Starting it with
// the query shown keeps a reopened tab from running again the search its searcher already holds.
LoadedPdfSearchTab::LoadedPdfSearchTab(ViewerTextSearcher &searcher, FocusRequest &focusRequest,
                                       QWidget *parent)
    : QWidget(parent)
    , m_searcher(&searcher)
    , m_focusRequest(&focusRequest)
    , m_text(new EditableText(initialQuery(searcher), this))
    , m_lastSearched(m_text->text())
{
    setObjectName(QStringLiteral("pdf-search-tab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The strip keeps its 4 whether or not the bar shows, so nothing below moves.
    m_progressStrip = new QWidget(this);
    m_progressStrip->setFixedHeight(LinearProgressIndicator::kHeight);
    auto *stripLayout = new QVBoxLayout(m_progressStrip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new LinearProgressIndicator(m_progressStrip);
    m_progress->setObjectName(QStringLiteral("pdf-search-progress"));
    m_progress->setAccessibleName(QStringLiteral("Searching"));
    m_progress->hide();
    stripLayout->addWidget(m_progress);
    layout->addWidget(m_progressStrip);

    m_field = new AppSearchField(m_text, QStringLiteral("Search PDF"), this);
    m_field->setObjectName(QStringLiteral("pdf-search-field"));
    m_field->setAutofocus(true);
    // The handler uses m_list, which is created further down; that works because it reads the
    // member when a key arrives, not now.
    m_field->setKeyHandler([this](QKeyEvent *event) {
        if (event->key() == Qt::Key_Escape) {
            DismissPdfNavigationPopoverAction::invoke(this);
            return true;
        }
        // Down leaves the field for the results, as in the lists of desktop search boxes.
        if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
            !m_list->items().isEmpty()) {
            m_list->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    });
    m_field->setNextAction([this] { goToNextMatch(); });
    m_field->setPreviousAction([this] { goToPreviousMatch(); });
    m_field->setOnCleared([this] {
        if (m_searcher)
            m_searcher->resetTextSearch();
        focusField();
    });
    auto *fieldRow = new QVBoxLayout;
    fieldRow->setContentsMargins(kFieldInset, 0, kFieldInset, 0);
    fieldRow->addWidget(m_field);
    layout->addLayout(fieldRow);
    layout->addSpacing(kFieldGap);

    m_list = new SearchResultList(this);
    layout->addWidget(m_list, 1);
    connect(m_list, &SearchResultList::matchActivated, this, &LoadedPdfSearchTab::goToShownMatch);

    // The signals are connected once the field, the bar and the list exist, because the slots use
    // all of them.
    connect(m_text, &EditableText::textChanged, this, &LoadedPdfSearchTab::queryChanged);
    connect(&searcher, &ViewerTextSearcher::changed, this, &LoadedPdfSearchTab::refresh);
    m_listUpdate.setSingleShot(true);
    // This is the late update for changes that came too soon after the last one; passing true
    // skips the time check, so it cannot put itself off again.
    connect(&m_listUpdate, &QTimer::timeout, this, [this] { updateList(true); });
    connect(&focusRequest, &FocusRequest::changed, this, &LoadedPdfSearchTab::handleFocusRequest);
    // The searcher may already hold results and a focus request may already be waiting, and
    // neither would signal again, so both are read once here.
    refresh();
    handleFocusRequest();
}

LoadedPdfSearchTab::~LoadedPdfSearchTab() = default;

ViewerTextSearcher *LoadedPdfSearchTab::searcher() const
{
    return m_searcher;
}

QString LoadedPdfSearchTab::query() const
{
    return m_text->text();
}

void LoadedPdfSearchTab::queryChanged(const QString &text)
{
    // Text equal to the last searched text starts nothing, so a signal without a real change
    // leaves the running search and its results alone.
    if (text == m_lastSearched || !m_searcher)
        return;
    m_lastSearched = text;
    m_searcher->startTextSearch(text);
    refresh();
}

void LoadedPdfSearchTab::refresh()
{
    if (!m_searcher)
        return;
    const std::optional<int> current = m_searcher->currentIndex();
    const int count = int(m_searcher->matches().size());
    const bool searching = m_searcher->isSearching();
    // When the search is over the list is brought up to date at once; while it runs the update may
    // be delayed.
    updateList(!searching);

    // Both flags hold a value even without a current match, and are then false. With 5 matches,
    // index 4 gives no next (5 < 5 fails) and index 0 gives no previous.
    const std::optional<bool> hasNext = current && *current + 1 < count;
    const std::optional<bool> hasPrevious = current && *current > 0;
    // No matches is passed on as an absent count, not as 0.
    const std::optional<int> resultCount = count > 0 ? std::optional<int>(count) : std::nullopt;
    const SearchFieldMatchState shown = m_field->matchState();
    // Each setter is called only for a value that differs, as refresh runs on every change of the
    // searcher.
    if (shown.currentIndex != current)
        m_field->setCurrentIndex(current);
    if (shown.resultCount != resultCount)
        m_field->setResultCount(resultCount);
    if (shown.hasNext != hasNext)
        m_field->setHasNext(hasNext);
    if (shown.hasPrevious != hasPrevious)
        m_field->setHasPrevious(hasPrevious);

    // The stop action is replaced only when searching begins or ends; m_stopShown remembers which
    // state the field was last given.
    if (searching != m_stopShown) {
        m_stopShown = searching;
        m_field->setStopAction(searching ? AppSearchField::Action([this] {
            if (m_searcher)
                m_searcher->stopTextSearch();
        })
                                         : AppSearchField::Action());
    }
    m_progress->setVisible(searching);
    if (searching)
        m_progress->setValue(m_searcher->searchProgress());
}

void LoadedPdfSearchTab::updateList(bool now)
{
    if (!m_searcher)
        return;
    // The first call passes because the clock has not been started yet. Later, a change 30 ms
    // after an update starts the timer for the remaining 70 ms, and further changes before then
    // find it active and add nothing.
    if (!now && m_sinceListUpdate.isValid() && m_sinceListUpdate.elapsed() < kListUpdateMs) {
        if (!m_listUpdate.isActive())
            m_listUpdate.start(int(kListUpdateMs - m_sinceListUpdate.elapsed()));
        return;
    }
    // This update covers whatever a waiting timer would have shown, so the timer is dropped and
    // the interval starts afresh.
    m_listUpdate.stop();
    m_sinceListUpdate.start();
    // The matches go in before the index, which refers to a place among them.
    m_list->setMatches(m_searcher->matches());
    m_list->setCurrentIndex(m_searcher->currentIndex());
}

void LoadedPdfSearchTab::handleFocusRequest()
{
    if (!m_focusRequest || !m_focusRequest->consume())
        return;
    // The focus is set a frame later, when a tab still under construction has had time to be
    // placed in its parent and shown.
    runAfterFrame(this, [this] { focusField(); });
}

void LoadedPdfSearchTab::focusField()
{
    m_field->input()->setFocus(Qt::OtherFocusReason);
}

void LoadedPdfSearchTab::goToNextMatch()
{
    step(true);
}

void LoadedPdfSearchTab::goToPreviousMatch()
{
    step(false);
}

void LoadedPdfSearchTab::step(bool forward)
{
    if (!m_searcher)
        return;
    // The pointers travel as parameters, which a coroutine keeps in its own frame. Captures would
    // live in the lambda object, a temporary that is gone once this statement ends, while the
    // coroutine may still be waiting.
    startDetached(
        [](QPointer<LoadedPdfSearchTab> self, QPointer<ViewerTextSearcher> searcher,
           bool next) -> QCoro::Task<> {
            QCoro::Task<int> move = next ? searcher->goToNextMatch() : searcher->goToPrevMatch();
            const int reached = co_await std::move(move);
            // The tab can be deleted during the wait, so it is checked before any use; a negative
            // result means there is no match to scroll to.
            if (!self || reached < 0)
                co_return;
            self->refresh();
            // While results stream in, the list may be a slice behind the searcher: bring it up
            // to date first, so that the row scrolled to is the match reached.
            self->updateList(true);
            self->m_list->bringMatchIntoView(reached);
        }(this, m_searcher, forward),
        QStringLiteral("while moving to another search match"));
    refresh();
}

// The index counts rows of the list's own copy, which may lag behind the searcher. It is turned
// into the match and then into the searcher's index; a match that a new search has dropped is
// ignored.
void LoadedPdfSearchTab::goToShownMatch(int shownIndex)
{
    if (!m_searcher || shownIndex < 0 || shownIndex >= m_list->shownMatches().size())
        return;
    const int index = indexOfMatch(m_searcher->matches(), m_list->shownMatches().at(shownIndex));
    if (index < 0)
        return;
    startDetached(
        [](QPointer<ViewerTextSearcher> searcher, int target) -> QCoro::Task<> {
            if (searcher)
                co_await searcher->goToMatchOfIndex(target);
        }(m_searcher, index),
        QStringLiteral("while showing a search match"));
    refresh();
}

PdfSearchTab::PdfSearchTab(SharedPdfViewerControllerHolder &holder, FocusRequest &focusRequest,
                           QWidget *parent)
    : QWidget(parent)
    , m_holder(&holder)
    , m_focusRequest(focusRequest)
{
    setObjectName(QStringLiteral("pdf-search-tab-host"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The searcher may change while a window takes its widgets apart (the view page closing its
    // document); the tab follows after that event, if it still exists.
    connect(&holder, &SharedPdfViewerControllerHolder::textSearcherChanged, this, [this] {
        // Several changes before the next frame lead to a single call, which reads whatever
        // searcher the holder has by then.
        if (m_followScheduled)
            return;
        m_followScheduled = true;
        runAfterFrame(this, [this] {
            // Cleared before following, so a change signalled during the swap schedules another
            // round.
            m_followScheduled = false;
            followSearcher();
        });
    });
    followSearcher();
}

LoadedPdfSearchTab *PdfSearchTab::loadedTab() const
{
    return m_loaded;
}

TextView *PdfSearchTab::placeholder() const
{
    return m_placeholder;
}

void PdfSearchTab::followSearcher()
{
    auto *searcher = m_holder ? qobject_cast<ViewerTextSearcher *>(m_holder->textSearcher()) : nullptr;
    // A disposed searcher may still be an object the holder returns; it counts as none, and the
    // placeholder is shown.
    if (searcher && searcher->isDisposed())
        searcher = nullptr;
    // Comparing searchers is not enough. On the first call without one, both are null but no
    // placeholder exists yet; and if the old searcher was destroyed, m_searcher is null while its
    // tab still stands. Both cases must go on to build the right widget.
    const bool shown = searcher ? bool(m_loaded) : bool(m_placeholder);
    if (shown && searcher == m_searcher.data())
        return;
    m_searcher = searcher;
    // At most one of the two exists, and deleting null does nothing. The guarded pointers turn
    // null by themselves, which the check above relies on next time.
    delete m_loaded.data();
    delete m_placeholder.data();
    if (searcher) {
        m_loaded = new LoadedPdfSearchTab(*searcher, m_focusRequest, this);
        layout()->addWidget(m_loaded);
        m_loaded->show(); // now, not when the layout gets round to it
        return;
    }
    m_placeholder = new TextView(QStringLiteral("Search becomes available once the PDF loads."),
                                 TextRole::bodyMedium, this);
    m_placeholder->setObjectName(QStringLiteral("pdf-search-placeholder"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    layout()->addWidget(m_placeholder);
    m_placeholder->show();
}

} // namespace quillmere
