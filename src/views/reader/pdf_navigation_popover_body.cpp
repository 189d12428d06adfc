/*
 * Builds the contents of the PDF navigation popover: four tabs and a bottom bar with the page
 * distribution, zoom and paging controls. The bar follows the viewer's signals; each one re-reads
 * the page number and calls refresh(), which sets both the enabled buttons and the matching
 * keyboard chords. Page turns and typed pages go through the holder's serialized navigation, whose
 * in-flight state disables paging meanwhile. Tab and distribution changes travel through callbacks
 * in the arguments to the session, which openPdfNavigationPopover wires up behind guarded
 * pointers.
 */
#include "views/reader/pdf_navigation_popover_body.h"

#include "controllers/pdf_bookmarks_controller.h"
#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "input/focus_request.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/pdf_page_actions.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/dense_outlined_field.h"
#include "views/material/editable_text.h"
#include "views/material/segmented_button_segment.h"
#include "views/material/typing_panel_field.h"
#include "views/popover/navigation_popover_bottom_bar.h"
#include "views/popover/navigation_popover_scaffold.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/popover/zoom_popover.h"
#include "views/reader/pdf_bookmarks_tab.h"
#include "views/reader/pdf_outline_tab.h"
#include "views/reader/pdf_search_tab.h"
#include "views/reader/pdf_thumbnails_tab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace quillmere {

namespace {

// One row of the tab table. The label is a plain char pointer, which lets the table be constexpr;
// the body turns it into a QString.
struct TabEntry
{
    PdfNavigationTabId id;
    SymbolCodePoint icon;
    const char *label;
    bool mirror;
};

// The order here is the tab order of the scaffold: a tab's index is its position in this table,
// and tabIndex, currentTab and the tap callback convert with it. A new id needs an entry here and
// a case in the body's switch.
constexpr TabEntry kTabs[] = {
    {PdfNavigationTabId::search, 0xE880, "Search", false},
    {PdfNavigationTabId::tableOfContent, 0xE8DE, "Table of Content", true},
    {PdfNavigationTabId::thumbnails, 0xE674, "Thumbnails", true},
    {PdfNavigationTabId::bookmarks, 0xE866, "Bookmarks", false},
};

// An id without an entry gives 0, the Search tab.
int tabIndex(PdfNavigationTabId id)
{
    for (int i = 0; i < int(std::size(kTabs)); ++i) {
        if (kTabs[i].id == id)
            return i;
    }
    return 0;
}

struct DistributionEntry
{
    PdfPageDistribution distribution;
    NavigationPopoverAction action;
};

// The one list behind the selector, its tooltips and its chords; its order is that of the
// segments. Each call builds a new list, so no reference to an entry may outlive the list it came
// from.
QList<DistributionEntry> distributionEntries()
{
    return {
        {PdfPageDistribution::verticalSingle,
         {0xE076, QStringLiteral("Vertical Single Page Distribution"), AppAction::verticalSinglePage}},
        {PdfPageDistribution::verticalDouble,
         {0xF51F, QStringLiteral("Vertical Double Page Distribution"), AppAction::verticalDoublePage}},
        {PdfPageDistribution::horizontalSingle,
         {0xE014, QStringLiteral("Horizontal Single Page Distribution"), AppAction::horizontalSinglePage}},
    };
}

const NavigationPopoverAction kZoomIn{0xE8FF, QStringLiteral("Zoom In"), AppAction::zoomIn};
const NavigationPopoverAction kZoomOut{0xE900, QStringLiteral("Zoom Out"), AppAction::zoomOut};
const NavigationPopoverAction kFirstPage{0xE5DC, QStringLiteral("First Page"), AppAction::firstPage};
const NavigationPopoverAction kPreviousPage{0xF46B, QStringLiteral("Previous Page"), AppAction::previousPage};
const NavigationPopoverAction kNextPage{0xF46A, QStringLiteral("Next Page"), AppAction::nextPage};
const NavigationPopoverAction kLastPage{0xE5DD, QStringLiteral("Last Page"), AppAction::lastPage};

const QString kZoomSecondaryHint = QStringLiteral("Hold or right-click to set the zoom.");

// The page number field: digits only, centred, hint "1", in a dense outlined box.
class PageNumberField : public DenseOutlinedField
{
public:
    PageNumberField(EditableText &text, QWidget *parent)
        : DenseOutlinedField(text, QMargins(4, 8, 4, 8), parent)
    {
        setFixedWidth(PdfNavigationBottomBar::kPageFieldWidth);
        input()->setObjectName(QStringLiteral("pdf-page-field"));
        input()->setAccessibleName(QStringLiteral("Current Page"));
        input()->setAlignment(Qt::AlignCenter);
        input()->setPlaceholderText(QStringLiteral("1"));
        // The pattern also accepts an empty field, so Enter on one still reaches submitPageText.
        // The validator does not check the range; the page count comes in there.
        input()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), input()));
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Bottom bar

PdfNavigationBottomBar::PdfNavigationBottomBar(SharedPdfViewerControllerHolder &holder,
                                               PdfNavigationSessionState &session,
                                               PdfNavigationPopoverHandlers handlers,
                                               std::function<void(PdfPageDistribution)> onDistributionChanged,
                                               QWidget *parent)
    : QWidget(parent)
    , m_holder(&holder)
    , m_session(&session)
    , m_handlers(std::move(handlers))
    , m_onDistributionChanged(std::move(onDistributionChanged))
    , m_distribution(session.pageDistribution())
    , m_pageText(new EditableText(QStringLiteral("1"), this))
{
    setObjectName(QStringLiteral("pdf-navigation-bottom-bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Distribution selector: icon-only segments, their chords on the tooltips.
    auto *selector = new QWidget;
    selector->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *segments = new QHBoxLayout(selector);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const QList<DistributionEntry> entries = distributionEntries();
    for (int i = 0; i < entries.size(); ++i) {
        const DistributionEntry &entry = entries.at(i);
        // The position comes from the index: of three entries, 0 is first, 1 middle and 2 last.
        const auto position = i == 0                    ? SegmentedButtonSegment::Position::first
                              : i == entries.size() - 1 ? SegmentedButtonSegment::Position::last
                                                        : SegmentedButtonSegment::Position::middle;
        auto *segment = new SegmentedButtonSegment(entry.action.icon, entry.action.label, position, selector);
        segment->setObjectName(QStringLiteral("pdf-distribution-") +
                               pdfPageDistributionName(entry.distribution));
        // refresh() decides which segment is checked, from m_distribution; a click ends in
        // refresh() too, so clicking the current segment leaves it checked.
        segment->setAutoExclusive(false);
        new AutoDismissTooltip(segment, entry.action.label);
        // The distribution is copied, because entry refers to a list that ends with the
        // constructor.
        connect(segment, &QAbstractButton::clicked, this,
                [this, distribution = entry.distribution] { chooseDistribution(distribution); });
        segments->addWidget(segment);
        m_segments.insert(entry.distribution, segment);
    }

    // Makes a button and files it under its action. Paging buttons run their handler through
    // runPaging and so through the serialized navigation; zoom buttons call theirs directly and
    // have a secondary action that opens the zoom popover. A missing handler leaves the press
    // handler empty.
    const auto makeButton = [this](const NavigationPopoverAction &action,
                                   PdfNavigationPopoverHandlers::Handler handler, bool paging) {
        NavigationPopoverActionButton::SecondaryHandler secondary;
        QString hint;
        if (!paging) {
            secondary = [this](QWidget *button) {
                if (m_holder)
                    openPdfZoomPopover(button, m_holder->controller(), *m_session);
            };
            hint = kZoomSecondaryHint;
        }
        NavigationPopoverActionButton::PressHandler press;
        if (handler) {
            press = paging ? NavigationPopoverActionButton::PressHandler(
                                 [this, handler] { return runPaging(handler); })
                           : handler;
        }
        auto *button =
            new NavigationPopoverActionButton(action, std::move(press), false, std::move(secondary), hint);
        if (action.action == AppAction::previousPage || action.action == AppAction::nextPage ||
            action.action == AppAction::lastPage)
            button->setMirrorInRightToLeft(true);
        // refresh() takes these buttons out of the map without a check, so all six must be in it
        // before refresh() first runs.
        m_buttons.insert(action.action, button);
        return button;
    };

    auto *zoomGroup = new NavigationPopoverButtonGroup(
        {makeButton(kZoomIn, m_handlers.zoomIn, false), makeButton(kZoomOut, m_handlers.zoomOut, false)});
    QWidget *first = makeButton(kFirstPage, m_handlers.firstPage, true);
    QWidget *previous = makeButton(kPreviousPage, m_handlers.previousPage, true);
    QWidget *field = buildPageField();
    QWidget *next = makeButton(kNextPage, m_handlers.nextPage, true);
    QWidget *last = makeButton(kLastPage, m_handlers.lastPage, true);
    auto *pageGroup = new NavigationPopoverButtonGroup({first, previous, field, next, last});

    const auto gap = [] { return NavigationPopoverBottomBar::gap(kGroupGap); };
    m_bar = new NavigationPopoverBottomBar({}, {selector, gap(), zoomGroup, gap(), pageGroup}, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_bar);

    // Every change of the viewer, each settled page and each start or end of a page
    // navigation re-synchronise the field and the enabling states.
    const auto follow = [this] {
        resyncPageField();
        refresh();
    };
    connect(&holder.controller(), &PdfViewerController::changed, this, follow);
    connect(&holder, &SharedPdfViewerControllerHolder::pageSettled, this, follow);
    connect(&holder, &SharedPdfViewerControllerHolder::navigationInFlightChanged, this, follow);
    connect(&session, &PdfNavigationSessionState::pageDistributionChanged, this,
            [this](PdfPageDistribution distribution) {
                // chooseDistribution has already stored its value, so an echo of it from the
                // session ends here; only a change made elsewhere goes on to refresh.
                if (distribution == m_distribution)
                    return;
                m_distribution = distribution;
                refresh();
            });
    // The first run gives the controls their state; it has to come after all of them are built.
    follow();
}

PdfNavigationBottomBar::~PdfNavigationBottomBar() = default;

void PdfNavigationBottomBar::showEvent(QShowEvent *event)
{
    // The chords on the segments' tooltips are known once the bar is in the window, and they
    // follow the user's changes.
    refreshSegmentTooltips();
    // An unset connection counts as false. A show that finds no controller leaves it unset and the
    // next one tries again; once made, it is not made twice.
    if (!m_shortcutsChanged) {
        if (KeyboardShortcutsController *shortcuts = KeyboardShortcutsScope.maybeOf(this))
            m_shortcutsChanged = connect(shortcuts, &Observable::changed, this,
                                         &PdfNavigationBottomBar::refreshSegmentTooltips);
    }
    QWidget::showEvent(event);
}

void PdfNavigationBottomBar::refreshSegmentTooltips()
{
    for (const DistributionEntry &entry : distributionEntries()) {
        SegmentedButtonSegment *segment = m_segments.value(entry.distribution);
        if (!segment)
            continue;
        const QString hint = entry.action.tooltip(segment);
        // The constructor gave each segment its tooltip, so it is there to be updated.
        AutoDismissTooltip::of(segment)->setMessage(hint);
        // A segment is named by its label alone; the chord is its description.
        segment->setAccessibleName(entry.action.label);
        segment->setAccessibleDescription(hint);
    }
}

QWidget *PdfNavigationBottomBar::buildPageField()
{
    // The field is built by a callback that gets its host. Its text lives in m_pageText, a child
    // of the bar, so the value can be read and set without going through the input.
    m_pageField = new TypingPanelField([this](QWidget *host) {
        auto *field = new PageNumberField(*m_pageText, host);
        connect(field->input(), &QLineEdit::returnPressed, this, [this] {
            // The text is read when Enter is pressed and handed over by value, so later typing
            // does not change the target.
            startDetached(submitPageText(m_pageText->text()),
                          QStringLiteral("while going to the typed page"));
        });
        return field;
    });
    m_pageField->setObjectName(QStringLiteral("pdf-page-field-panel"));
    m_pageField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    new AutoDismissTooltip(m_pageField->field(), QStringLiteral("Current Page"));
    return m_pageField;
}

bool PdfNavigationBottomBar::isControllerReady() const
{
    return m_holder && m_holder->controller().isReady();
}

std::optional<int> PdfNavigationBottomBar::currentPageNumber() const
{
    return isControllerReady() ? m_holder->controller().pageNumber() : std::nullopt;
}

std::optional<int> PdfNavigationBottomBar::totalPageCount() const
{
    return isControllerReady() ? std::optional<int>(m_holder->controller().pageCount()) : std::nullopt;
}

bool PdfNavigationBottomBar::canGoBackward() const
{
    const bool inFlight = m_holder && m_holder->isNavigationInFlight();
    // Needs a ready viewer, no navigation under way and a page other than 1. A ready viewer
    // without a page number passes, since an empty optional differs from 1.
    return isControllerReady() && currentPageNumber() != 1 && !inFlight;
}

bool PdfNavigationBottomBar::canGoForward() const
{
    const bool inFlight = m_holder && m_holder->isNavigationInFlight();
    const std::optional<int> current = currentPageNumber();
    // On page 12 of 12 this is true. An unknown current page does not count as the last, so going
    // forward stays possible.
    const bool isLast = current && *current == totalPageCount();
    return isControllerReady() && !isLast && !inFlight;
}

void PdfNavigationBottomBar::chooseDistribution(PdfPageDistribution distribution)
{
    // Stored before the callback, so that a notification from the session finds the value
    // unchanged and is ignored. The selector does not wait for the session.
    m_distribution = distribution;
    refresh();
    if (m_onDistributionChanged)
        m_onDistributionChanged(distribution);
}

QString PdfNavigationBottomBar::pageText() const
{
    return m_pageText->text();
}

QLineEdit *PdfNavigationBottomBar::pageInput() const
{
    // The builder in buildPageField makes a PageNumberField, which this cast relies on.
    return static_cast<PageNumberField *>(m_pageField->field())->input();
}

NavigationPopoverActionButton *PdfNavigationBottomBar::button(AppAction action) const
{
    return m_buttons.value(action);
}

SegmentedButtonSegment *PdfNavigationBottomBar::distributionSegment(PdfPageDistribution distribution) const
{
    return m_segments.value(distribution);
}

AppActionHandlers &PdfNavigationBottomBar::actionHandlers() const
{
    return m_bar->handlers();
}

void PdfNavigationBottomBar::setPageText(const QString &text)
{
    // Runs on each viewer change; equal text is not set again, so the field is not edited for
    // nothing.
    if (m_pageText->text() != text)
        m_pageText->setText(text);
}

bool PdfNavigationBottomBar::isPageFieldFocused() const
{
    const QWidget *focus = QApplication::focusWidget();
    // Asks the panel rather than the input, so focus on anything the panel counts as its own
    // protects the typed text.
    return focus && m_pageField && m_pageField->containsWidget(focus);
}

void PdfNavigationBottomBar::resyncPageField()
{
    // What the user is typing is never overwritten.
    if (isPageFieldFocused())
        return;
    const std::optional<int> current = currentPageNumber();
    setPageText(current ? QString::number(*current) : QStringLiteral("1"));
}

// Goes to the typed page through the serialized navigation, or restores the field when the text
// gives no target. The text is taken by value, so the detached coroutine owns its copy.
QCoro::Task<> PdfNavigationBottomBar::submitPageText(QString text)
{
    const std::optional<int> target =
        isControllerReady() ? pdfPageNumberTarget(text, m_holder->controller().pageCount()) : std::nullopt;
    if (!target) {
        const std::optional<int> current = currentPageNumber();
        // Written directly: resyncPageField would leave the rejected text in place while the field
        // has the focus.
        setPageText(current ? QString::number(*current) : QStringLiteral("1"));
        co_return;
    }
    // The popover may close while the navigation runs, so the bar is watched through a guarded
    // pointer and tested again after the wait.
    const QPointer<PdfNavigationBottomBar> self(this);
    const QPointer<SharedPdfViewerControllerHolder> holder = m_holder;
    // Named before the co_await: g++ 12 destroys a lambda built inside the awaited expression twice.
    std::function<QCoro::Task<>()> go = [self, holder, target = *target]() -> QCoro::Task<> {
        co_await goToPageKeepingZoom(holder->controller(), target);
        if (self) {
            // Giving up the focus ends the typing state, so that resyncPageField may write to the
            // field again.
            if (QWidget *focus = QApplication::focusWidget();
                focus && self->m_pageField->containsWidget(focus))
                focus->clearFocus();
            // Shows the page actually reached, or the target when the viewer names none.
            const std::optional<int> current = self->currentPageNumber();
            self->setPageText(QString::number(current.value_or(target)));
        }
        // Does not depend on the bar: the page is announced as settled even if the popover was
        // closed meanwhile.
        if (holder)
            holder->notifyPageSettled();
    };
    // A target exists only when isControllerReady() held, which includes a holder, and nothing has
    // been awaited since.
    co_await holder->runSerializedNavigation(std::move(go));
}

QCoro::Task<> PdfNavigationBottomBar::runPaging(PdfNavigationPopoverHandlers::Handler handler)
{
    if (!m_holder)
        co_return;
    // Taken before the wait, because the bar can be destroyed during it.
    const QPointer<PdfNavigationBottomBar> self(this);
    co_await m_holder->runSerializedNavigation(handler);
    if (self)
        self->resyncPageField();
}

// Brings the controls and the chords in line with the viewer, the navigation state and
// m_distribution. Both come from the same values, so a chord is not offered for a direction whose
// buttons are disabled.
void PdfNavigationBottomBar::refresh()
{
    const bool ready = isControllerReady();
    const bool inFlight = m_holder && m_holder->isNavigationInFlight();
    const bool backward = canGoBackward();
    const bool forward = canGoForward();
    for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it)
        it.value()->setChecked(it.key() == m_distribution);
    m_buttons.value(AppAction::zoomIn)->setEnabled(ready);
    m_buttons.value(AppAction::zoomOut)->setEnabled(ready);
    m_buttons.value(AppAction::firstPage)->setEnabled(backward);
    m_buttons.value(AppAction::previousPage)->setEnabled(backward);
    m_buttons.value(AppAction::nextPage)->setEnabled(forward);
    m_buttons.value(AppAction::lastPage)->setEnabled(forward);
    // Closed to input while a navigation runs, so no second page can be submitted from it
    // meanwhile.
    m_pageField->setEnabled(!inFlight);

    // The chords: what is not offered here falls through to the rest of the window.
    AppActionHandlerMap map;
    for (const DistributionEntry &entry : distributionEntries()) {
        // The distribution chords do not depend on a ready viewer; zoom and paging below do.
        map.insert(entry.action.action,
                   [this, distribution = entry.distribution] { chooseDistribution(distribution); });
    }
    if (ready) {
        if (m_handlers.zoomIn)
            map.insert(AppAction::zoomIn, [handler = m_handlers.zoomIn] {
                startDetached(handler(), QStringLiteral("while zooming in"));
            });
        if (m_handlers.zoomOut)
            map.insert(AppAction::zoomOut, [handler = m_handlers.zoomOut] {
                startDetached(handler(), QStringLiteral("while zooming out"));
            });
    }
    const std::pair<AppAction, PdfNavigationPopoverHandlers::Handler> paging[] = {
        {AppAction::firstPage, m_handlers.firstPage},
        {AppAction::previousPage, m_handlers.previousPage},
        {AppAction::nextPage, m_handlers.nextPage},
        {AppAction::lastPage, m_handlers.lastPage},
    };
    for (const auto &[action, handler] : paging) {
        const bool backwardAction = action == AppAction::firstPage || action == AppAction::previousPage;
        if (!handler || !(backwardAction ? backward : forward) || inFlight)
            continue;
        // handler names an element of the local array, so the lambda takes its own copy to keep
        // until the chord is used.
        map.insert(action, [this, handler = handler] {
            startDetached(runPaging(handler), QStringLiteral("while turning the page"));
        });
    }
    // The map is built anew each time, so a chord that no longer applies is simply absent from it.
    m_bar->handlers().setHandlers(std::move(map));
}

// ---------------------------------------------------------------------------------------------
// Body

PdfNavigationPopoverBody::PdfNavigationPopoverBody(PdfNavigationPopoverBodyArguments arguments,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
    , m_focusRequest(new FocusRequest(this))
{
    setObjectName(QStringLiteral("pdf-navigation-popover-body"));
    // Both are required and dereferenced at once; the bookmarks may be null, which PdfBookmarksTab
    // handles.
    Q_ASSERT(m_arguments.holder && m_arguments.session);
    SharedPdfViewerControllerHolder &holder = *m_arguments.holder;
    PdfNavigationSessionState &session = *m_arguments.session;

    QList<NavigationPopoverTab> tabs;
    // All bodies are created up front, in table order, so that each lands at the index tabIndex
    // gives for its id. The focus request is shared by the search tab and the chord handler below.
    for (const TabEntry &entry : kTabs) {
        NavigationPopoverTab tab;
        tab.icon = entry.icon;
        tab.label = QString::fromLatin1(entry.label);
        tab.mirrorIconInRightToLeft = entry.mirror;
        switch (entry.id) {
        case PdfNavigationTabId::search:
            tab.body = new PdfSearchTab(holder, *m_focusRequest);
            break;
        case PdfNavigationTabId::tableOfContent:
            tab.body = new PdfOutlineTab(holder);
            break;
        case PdfNavigationTabId::thumbnails:
            tab.body = new PdfThumbnailsTab(holder, session);
            break;
        case PdfNavigationTabId::bookmarks:
            tab.body = new PdfBookmarksTab(holder, m_arguments.bookmarks);
            break;
        }
        tabs.append(tab);
    }

    m_bottomBar =
        new PdfNavigationBottomBar(holder, session, m_arguments.handlers, m_arguments.onDistributionChanged);

    const auto onTabTapped = [this](int index) {
        // An index outside the table is dropped before it reaches the array access.
        if (m_arguments.onTabChanged && index >= 0 && index < int(std::size(kTabs)))
            m_arguments.onTabChanged(kTabs[index].id);
    };
    // The tab chords, the search field's chord and the popover's own chord (which closes it),
    // while the popover is the topmost overlay.
    const auto wrapper = [this](QWidget *, QWidget *page) {
        // The handlers are attached to the page, which is returned as it is. The lambdas touch the
        // scaffold only when a chord is used, so the wrapper may run before m_scaffold is
        // assigned.
        AppActionHandlerMap map;
        map.insert(AppAction::pdfNavigation, [this] { DismissPdfNavigationPopoverAction::invoke(this); });
        map.insert(AppAction::pdfSearchTab, [this] { selectTab(PdfNavigationTabId::search); });
        map.insert(AppAction::pdfTableOfContentTab,
                   [this] { selectTab(PdfNavigationTabId::tableOfContent); });
        map.insert(AppAction::pdfThumbnailsTab, [this] { selectTab(PdfNavigationTabId::thumbnails); });
        map.insert(AppAction::pdfBookmarksTab, [this] { selectTab(PdfNavigationTabId::bookmarks); });
        // The tab is selected first, so that the search field's tab is in front when the focus is
        // asked for.
        map.insert(AppAction::pdfSearchField, [this] {
            selectTab(PdfNavigationTabId::search);
            m_focusRequest->request();
        });
        m_tabActions = new AppActionHandlers(page, std::move(map));
        return page;
    };
    m_scaffold = new NavigationPopoverScaffold(tabs, m_bottomBar, tabIndex(m_arguments.initialTab),
                                               onTabTapped, wrapper, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scaffold);

    connect(&holder, &SharedPdfViewerControllerHolder::textSearcherChanged, this,
            &PdfNavigationPopoverBody::followSearcher);
    // Picks up a searcher that exists already; the signal reports only later changes.
    followSearcher();
}

PdfNavigationPopoverBody::~PdfNavigationPopoverBody() = default;

PdfNavigationTabId PdfNavigationPopoverBody::currentTab() const
{
    const int index = m_scaffold->currentIndex();
    return index >= 0 && index < int(std::size(kTabs)) ? kTabs[index].id : PdfNavigationTabId::search;
}

void PdfNavigationPopoverBody::selectTab(PdfNavigationTabId tab)
{
    // The way in for the chords: moves the selection, then reports the tab, so that the session
    // can remember it as after a tap.
    m_scaffold->selection().setIndex(tabIndex(tab));
    if (m_arguments.onTabChanged)
        m_arguments.onTabChanged(tab);
}

void PdfNavigationPopoverBody::followSearcher()
{
    // The old searcher's connection goes first, so it can no longer drive the badge. When there is
    // no ViewerTextSearcher the cast gives null, no connection is made, and the refresh below
    // passes on an empty count.
    disconnect(m_searcherChanged);
    if (auto *searcher = qobject_cast<ViewerTextSearcher *>(m_arguments.holder->textSearcher()))
        m_searcherChanged = connect(searcher, &ViewerTextSearcher::changed, this,
                                    &PdfNavigationPopoverBody::refreshSearchBadge);
    refreshSearchBadge();
}

QString PdfNavigationPopoverBody::searchTabAccessibleName() const
{
    const auto *searcher = qobject_cast<ViewerTextSearcher *>(m_arguments.holder->textSearcher());
    // Without a pattern there is no search to count, and the name is plain "Search". With one and
    // 7 matches it is "Search, 7 results".
    if (!searcher || !searcher->pattern())
        return QStringLiteral("Search");
    return QStringLiteral("Search, ") + QString::number(searcher->matches().size()) +
           QStringLiteral(" results");
}

void PdfNavigationPopoverBody::refreshSearchBadge()
{
    const auto *searcher = qobject_cast<ViewerTextSearcher *>(m_arguments.holder->textSearcher());
    // No count and a count of 0 differ: empty means no search, 0 a search without matches.
    std::optional<int> count;
    if (searcher && searcher->pattern())
        count = int(searcher->matches().size());
    m_scaffold->setTabBadge(tabIndex(PdfNavigationTabId::search), count, searchTabAccessibleName());
}

// ---------------------------------------------------------------------------------------------

PdfNavigationPopoverRoute *openPdfNavigationPopover(QWidget *anchor, SharedPdfViewerControllerHolder &holder,
                                                    PdfNavigationSessionState &session,
                                                    PdfNavigationPopoverHandlers handlers,
                                                    PdfBookmarks *bookmarks)
{
    const PopoverColors colors = popoverColors(appTheme(anchor));
    // The closures outlive this call, so they hold guarded pointers, which turn null when their
    // object is destroyed, instead of references.
    QPointer<SharedPdfViewerControllerHolder> guard(&holder);
    QPointer<PdfNavigationSessionState> sessionGuard(&session);
    QPointer<PdfBookmarks> bookmarksGuard(bookmarks);
    return PdfNavigationPopoverRoute::open(
        anchor,
        [guard, sessionGuard, bookmarksGuard, handlers](QWidget *) -> QWidget * {
            PdfNavigationPopoverBodyArguments arguments;
            arguments.initialTab = sessionGuard->tab();
            // May be called at any time while the popover is open; a session that is gone by then
            // is skipped.
            arguments.onTabChanged = [sessionGuard](PdfNavigationTabId tab) {
                if (sessionGuard)
                    sessionGuard->rememberTab(tab);
            };
            arguments.onDistributionChanged = [sessionGuard](PdfPageDistribution distribution) {
                if (sessionGuard)
                    sessionGuard->rememberPageDistribution(distribution);
            };
            arguments.handlers = handlers;
            arguments.holder = guard.data();
            arguments.session = sessionGuard.data();
            arguments.bookmarks = bookmarksGuard.data();
            return new PdfNavigationPopoverBody(std::move(arguments));
        },
        colors.background, colors.border, PdfNavigationPopoverSide::bottom);
}

} // namespace quillmere
