/*
 * Assembles the navigation popover of a web page from a scaffold with a single Search tab and a
 * bottom bar for zooming and paging. The buttons act through guarded pointers on the navigation
 * controller and the zoom target; both signal their changes back, and the bar's refresh() then
 * sets which buttons are enabled and which key actions have a handler. Closing the popover and
 * focusing the search field are actions attached to the tab page instead.
 * openWebViewNavigationPopover() is the way in and hands the popover route a builder for the body.
 */
#include "views/web/web_view_navigation_popover_body.h"

#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "input/focus_request.h"
#include "navigation/web_view_navigation_controller.h"
#include "navigation/web_view_zoom_target.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/segmented_button_segment.h"
#include "views/popover/navigation_popover_bottom_bar.h"
#include "views/popover/navigation_popover_scaffold.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/popover/zoom_popover.h"
#include "views/web/web_search_tab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kSearchIcon = 0xE8B6;

// The action in each entry is also the key of its button in m_buttons, through which refresh()
// finds the buttons again. Each entry therefore needs an action of its own; a second insert under
// the same key would replace the first.
const NavigationPopoverAction kZoomIn{0xE8FF, QStringLiteral("Zoom In"), AppAction::webZoomIn};
const NavigationPopoverAction kZoomOut{0xE900, QStringLiteral("Zoom Out"), AppAction::webZoomOut};
const NavigationPopoverAction kFirstPage{0xE5DC, QStringLiteral("First Page"), AppAction::webFirstPage};
const NavigationPopoverAction kPreviousPage{0xF46B, QStringLiteral("Previous Page"),
                                            AppAction::webPreviousPage};
const NavigationPopoverAction kNextPage{0xF46A, QStringLiteral("Next Page"), AppAction::webNextPage};
const NavigationPopoverAction kLastPage{0xE5DD, QStringLiteral("Last Page"), AppAction::webLastPage};

const QString kZoomSecondaryHint = QStringLiteral("Hold or right-click to set the zoom.");

// The PDF bar's distribution selector, built the same way but never shown, so that the two
// bars line up.
QWidget *buildDistributionPlace()
{
    auto *place = new QWidget;
    place->setObjectName(QStringLiteral("web-distribution-place"));
    place->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *segments = new QHBoxLayout(place);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const std::pair<SymbolCodePoint, const char *> entries[] = {
        {0xE076, "Vertical Single Page Distribution"},
        {0xF51F, "Vertical Double Page Distribution"},
        {0xE014, "Horizontal Single Page Distribution"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto position = i == 0   ? SegmentedButtonSegment::Position::first
                              : i == 2 ? SegmentedButtonSegment::Position::last
                                       : SegmentedButtonSegment::Position::middle;
        auto *segment = new SegmentedButtonSegment(entries[i].first, QString::fromLatin1(entries[i].second),
                                                   position, place);
        segment->setChecked(i == 0);
        segment->setFocusPolicy(Qt::NoFocus);
        segments->addWidget(segment);
    }
    // A hidden widget normally gives up its room in a layout; retaining the size is what leaves
    // the gap. sizePolicy() returns a copy, so the changed policy has to be set again.
    QSizePolicy policy = place->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    place->setSizePolicy(policy);
    place->setAttribute(Qt::WA_TransparentForMouseEvents);
    place->hide();
    return place;
}

// The zoom popover keeps the target it is given for its own life; the page keeps its own, so
// the popover gets this stand-in.
class ForwardedZoomTarget : public ZoomTarget
{
public:
    explicit ForwardedZoomTarget(ZoomTarget *target)
        : m_target(target)
    {
        if (target)
            connect(target, &Observable::changed, this, &ForwardedZoomTarget::notifyListeners);
    }

    bool isReady() const override { return m_target && m_target->isReady(); }
    double zoom() const override { return m_target ? m_target->zoom() : 1.0; }
    double minZoom() const override { return m_target ? m_target->minZoom() : 1.0; }
    double maxZoom() const override { return m_target ? m_target->maxZoom() : 1.0; }
    QList<ZoomFit> fits() override { return m_target ? m_target->fits() : QList<ZoomFit>(); }
    QCoro::Task<> setZoom(double zoom) override
    {
        if (m_target)
            co_await m_target->setZoom(zoom);
    }

private:
    QPointer<ZoomTarget> m_target;
};

} // namespace

// The guard is taken by value and so lives in the coroutine's own frame. The new zoom is worked
// out from the zoom at the time of the press; with no value from steppedWebZoom() nothing is set.
QCoro::Task<> stepWebZoom(QPointer<WebViewZoomTarget> target, bool zoomIn)
{
    if (!target || !target->isReady())
        co_return;
    const std::optional<double> step = steppedWebZoom(zoomIn, target->zoom());
    if (step)
        co_await target->setZoom(*step);
}

// ---------------------------------------------------------------------------------------------
// Bottom bar

WebViewNavigationBottomBar::WebViewNavigationBottomBar(WebViewNavigationController *navigation,
                                                       WebViewZoomTarget *zoomTarget, QWidget *parent)
    : QWidget(parent)
    , m_navigation(navigation)
    , m_zoomTarget(zoomTarget)
{
    setObjectName(QStringLiteral("web-navigation-bottom-bar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The button callbacks run later and capture these instead of the raw pointers, which could
    // dangle once the page has gone.
    const QPointer<WebViewNavigationController> guardedNavigation(navigation);
    const QPointer<WebViewZoomTarget> guardedZoom(zoomTarget);
    const auto zoomButton = [this, guardedZoom](const NavigationPopoverAction &action, bool zoomIn) {
        auto *button = new NavigationPopoverActionButton(
            action, [guardedZoom, zoomIn] { return stepWebZoom(guardedZoom, zoomIn); }, false,
            [guardedZoom](QWidget *anchor) {
                if (guardedZoom)
                    openZoomPopover(anchor, new ForwardedZoomTarget(guardedZoom));
            },
            kZoomSecondaryHint);
        m_buttons.insert(action.action, button);
        return button;
    };
    using Scroll = std::function<QCoro::Task<>(WebViewNavigationController &)>;
    const auto scrollButton = [this, guardedNavigation](const NavigationPopoverAction &action,
                                                        Scroll scroll) {
        // The inner lambda is a coroutine, so its return type has to be written out; it cannot be
        // deduced.
        auto *button =
            new NavigationPopoverActionButton(action, [guardedNavigation, scroll]() -> QCoro::Task<> {
                if (guardedNavigation)
                    co_await scroll(*guardedNavigation);
            });
        if (action.action != AppAction::webFirstPage)
            button->setMirrorInRightToLeft(true);
        m_buttons.insert(action.action, button);
        return button;
    };

    m_distributionPlace = buildDistributionPlace();
    auto *zoomGroup =
        new NavigationPopoverButtonGroup({zoomButton(kZoomIn, true), zoomButton(kZoomOut, false)});
    // For both scroll calls, false means towards the start of the page and true towards its end.
    auto *pageGroup = new NavigationPopoverButtonGroup({
        scrollButton(kFirstPage, [](WebViewNavigationController &n) { return n.scrollToEdge(false); }),
        scrollButton(kPreviousPage, [](WebViewNavigationController &n) { return n.scrollPage(false); }),
        scrollButton(kNextPage, [](WebViewNavigationController &n) { return n.scrollPage(true); }),
        scrollButton(kLastPage, [](WebViewNavigationController &n) { return n.scrollToEdge(true); }),
    });
    m_bar = new NavigationPopoverBottomBar({},
                                           {m_distributionPlace, NavigationPopoverBottomBar::gap(kGroupGap),
                                            zoomGroup, NavigationPopoverBottomBar::gap(kGroupGap), pageGroup,
                                            NavigationPopoverBottomBar::gap(kTrailingGap)},
                                           this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_bar);

    if (navigation)
        connect(navigation, &Observable::changed, this, &WebViewNavigationBottomBar::refresh);
    if (zoomTarget)
        connect(zoomTarget, &Observable::changed, this, &WebViewNavigationBottomBar::refresh);
    // Comes last, as refresh() needs all six buttons in the map and the bar in place. It sets the
    // first state without waiting for a signal.
    refresh();
}

AppActionHandlers &WebViewNavigationBottomBar::actionHandlers() const
{
    return m_bar->handlers();
}

// Sets the enabled states first, since the handler map is built from them. value() gives a null
// pointer for a missing key, so each action named here must have got its button in the
// constructor.
void WebViewNavigationBottomBar::refresh()
{
    const bool zoomReady = m_zoomTarget && m_zoomTarget->isReady();
    const bool loaded = m_navigation && !m_navigation->isDisposed() && m_navigation->isPageLoaded();
    // At either end a press does nothing, but the button still opens the zoom popover.
    m_buttons.value(AppAction::webZoomIn)->setEnabled(zoomReady);
    m_buttons.value(AppAction::webZoomOut)->setEnabled(zoomReady);
    for (AppAction action : {AppAction::webFirstPage, AppAction::webPreviousPage, AppAction::webNextPage,
                             AppAction::webLastPage})
        m_buttons.value(action)->setEnabled(loaded);

    // The chords of the buttons that can act now; the others fall through to the shell.
    AppActionHandlerMap map;
    // With a loaded page and a zoom target that is not ready, just the four page actions get a
    // handler. click() takes a key press down the same path as the pointer.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        NavigationPopoverActionButton *button = it.value();
        if (!button->isEnabled())
            continue;
        map.insert(it.key(), [button] { button->click(); });
    }
    // Replaces the whole map, so the handler of a button that was just disabled goes too.
    m_bar->handlers().setHandlers(std::move(map));
}

// ---------------------------------------------------------------------------------------------
// Body

WebViewNavigationPopoverBody::WebViewNavigationPopoverBody(WebViewNavigationController *navigation,
                                                           WebViewZoomTarget *zoomTarget, QWidget *parent)
    : QWidget(parent)
    , m_focusRequest(new FocusRequest(this))
{
    setObjectName(QStringLiteral("web-navigation-popover-body"));
    // The tab and the bar are made without a parent and passed to the scaffold below. The tab gets
    // the body's own focus request, so a request made here reaches it.
    m_searchTab = new WebSearchTab(navigation, m_focusRequest);
    m_bottomBar = new WebViewNavigationBottomBar(navigation, zoomTarget);

    NavigationPopoverTab tab;
    tab.icon = kSearchIcon;
    tab.label = QStringLiteral("Search");
    tab.body = m_searchTab;
    const auto wrapper = [this](QWidget *, QWidget *page) {
        AppActionHandlerMap map;
        map.insert(AppAction::webViewNavigation, [this] { DismissPdfNavigationPopoverAction::invoke(this); });
        // The search tab answers the request by consuming it and focusing its field after a frame.
        map.insert(AppAction::webSearchField, [this] { m_focusRequest->request(); });
        m_tabActions = new AppActionHandlers(page, std::move(map));
        return page;
    };
    m_scaffold = new NavigationPopoverScaffold({tab}, m_bottomBar, 0, {}, wrapper, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scaffold);
}

WebViewNavigationPopoverBody::~WebViewNavigationPopoverBody() = default;

PdfNavigationPopoverRoute *openWebViewNavigationPopover(QWidget *anchor,
                                                        WebViewNavigationController *navigation,
                                                        WebViewZoomTarget *zoomTarget)
{
    // The colours are read once, at opening, from the theme that applies to the anchor.
    const PopoverColors colors = popoverColors(appTheme(anchor));
    const QPointer<WebViewNavigationController> guardedNavigation(navigation);
    const QPointer<WebViewZoomTarget> guardedZoom(zoomTarget);
    return PdfNavigationPopoverRoute::open(
        anchor,
        [guardedNavigation, guardedZoom](QWidget *) -> QWidget * {
            // Either guard may be null by now. The body copes with that: without a controller the
            // tab shows its note and the page buttons are disabled, without a zoom target the zoom
            // buttons are.
            return new WebViewNavigationPopoverBody(guardedNavigation, guardedZoom);
        },
        colors.background, colors.border, PdfNavigationPopoverSide::bottom);
}

} // namespace quillmere
