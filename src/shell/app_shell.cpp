#include "shell/app_shell.h"

#include "input/app_action_handlers.h"
#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "navigation/resources_selection.h"
#include "navigation/web_view_navigation_controller.h"
#include "navigation/web_view_navigation_generation_tracker.h"
#include "navigation/web_view_zoom_target.h"
#include "pages/resources_hub_page.h"
#include "pdf/pdf_page_actions.h"
#include "pdf/pdf_text_index_keeper.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "services/app_log_service.h"
#include "services/pdf_download_service.h"
#include "services/support_email_service.h"
#include "services/web_view_cover.h"
#include "services/window_state_service.h"
#include "shell/active_root_destination_scope.h"
#include "shell/shell_pdf_page_histories.h"
#include "shell/startup_notices.h"
#include "theme/theme_notifier.h"
#include "views/deferred_page.h"
#include "views/dialogs/about_app_button.h"
#include "views/first_paint.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/material/app_bar.h"
#include "views/material/icon_button.h"
#include "views/rail/navigation_drawer.h"
#include "views/reader/pdf_bookmarks_scope.h"
#include "views/reader/pdf_navigation_popover_body.h"
#include "views/reset_all_settings_button.h"
#include "views/settings_scopes.h"
#include "views/update/update_available_insert.h"
#include "views/web/web_view_navigation_popover_body.h"

#include "foundation/async.h"

#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillmere {

AppShell::AppShell(DestinationPageBuilder pageBuilder, ShellServices services, QWidget *parent)
    : QWidget(parent)
    , m_history(new NavigationHistoryController(this))
    , m_activeRoot(new ActiveRootDestination(RootDestination::home, this))
    , m_resourcesSelection(new ResourcesSelection(this))
    , m_appBar(new AppBar(this))
    , m_glassArea(new MagnifyingGlassAreaKey(this))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("AppShell"));
    m_services = services;
    // The document the place shown now shows, available or not.
    const auto shownPdfDocument = [this] {
        return activePdfDocumentType(currentRootDestinationIndex(),
                                     effectiveActiveResourcesSubDestinationIndex());
    };
    // The bar's buttons and the tools behind them read what is shown now from the frame.
    ShellBarButtons::State barState;
    barState.pdfAvailable = [this] { return activeAvailablePdfDocument().has_value(); };
    barState.webNavigationAvailable = [this] { return activeWebViewNavigation().has_value(); };
    barState.canGoBack = [this] { return effectiveCanGoBack(); };
    barState.canGoForward = [this] { return effectiveCanGoForward(); };
    m_barButtons = new ShellBarButtons(m_appBar, std::move(barState), this);
    m_pdfTools = new ShellPdfTools(
        m_barButtons->pdfNavigation(), [this] { return activeAvailablePdfDocument(); }, this);
    m_webTools = new ShellWebTools(
        m_barButtons->webNavigation(), [this] { return activeWebViewState(); }, this);
    ShellMagnifyingGlass::Sources glassSources;
    glassSources.button = m_barButtons->magnifyingGlass();
    glassSources.area = m_glassArea;
    glassSources.pages = m_pages;
    glassSources.availablePdfDocument = [this] { return activeAvailablePdfDocument(); };
    glassSources.shownPdfDocument = shownPdfDocument;
    glassSources.webNavigationAvailable = [this] { return activeWebViewNavigation().has_value(); };
    glassSources.webViewState = [this] { return activeWebViewState(); };
    glassSources.subDestination = [this] { return effectiveActiveResourcesSubDestinationIndex(); };
    glassSources.drawer = [this] { return m_drawer; };
    m_glass = new ShellMagnifyingGlass(std::move(glassSources), this);
    // Page histories of the documents (shell_pdf_page_histories): one per document for the
    // shell's life; their changes and the documents' page moves refresh Back and Forward.
    m_pdfHistories = new ShellPdfPageHistories(
        shownPdfDocument, [this] { refreshBarButtons(); }, this);
    // Each cached version of a document gets its text index in the background, so that the
    // first search of a new version usually finds the page texts ready.
    for (PdfDownloadService *downloads : {services.handbookDownloads, services.userManualDownloads}) {
        if (downloads)
            new PdfTextIndexKeeper(*downloads, this);
    }
    // Visits of web resources are numbered, so that a state reported for an earlier visit is
    // told apart and dropped; a page that was left loses its stored state.
    m_generationTracker = new WebViewNavigationGenerationTracker(m_history->currentLocation(), this);
    m_generationTracker->attach(m_history,
                                [this](NavigationLocation location) { m_webViewStates.remove(location); });
    m_appBar->setBackgroundRole(&color::ColorScheme::inversePrimary);
    MagnifyingGlassScope.install(this, m_glassArea);
    connect(m_barButtons->magnifyingGlass(), &IconButton::clicked, m_glass, &ShellMagnifyingGlass::toggle);
    connect(m_barButtons->pdfNavigation(), &IconButton::clicked, m_pdfTools,
            [this] { m_pdfTools->openNavigationAt(m_barButtons->pdfNavigation()); });
    connect(m_barButtons->webNavigation(), &IconButton::clicked, m_webTools,
            [this] { m_webTools->openNavigationAt(m_barButtons->webNavigation()); });
    // Reset all settings: among the bar's actions while Settings is shown.
    m_resetAllSettings = new ResetAllSettingsButton(m_appBar);
    m_appBar->actionRow()->insertWidget(0, m_resetAllSettings);
    // About: the first of the bar's actions, shown on the home destination only.
    m_about = new AboutAppButton(m_appBar);
    m_appBar->actionRow()->insertWidget(0, m_about);
    // A newer release is announced by an insert sliding down over the bar.
    installUpdateAvailableInsertOverlay(m_appBar);
    connect(m_barButtons->back(), &IconButton::clicked, this, [this] { handleInAppBack(); });
    connect(m_barButtons->forward(), &IconButton::clicked, this, [this] { handleForward(); });

    ActiveRootDestinationScope.install(m_pages, m_activeRoot);
    const WebViewPageGenerations noGenerations;
    const WebViewNavigationStateCallback ignoreWebViewState = [](const WebViewDestinationNavigationState &) {
    };
    for (int index = 0; index < kRootDestinationCount; ++index) {
        const auto root = RootDestination(index);
        if (root == RootDestination::resources) {
            m_pages->addWidget(buildResourcesHub());
        } else if (root == RootDestination::home) {
            m_pages->addWidget(pageBuilder(root, RootDestination::home, noGenerations, ignoreWebViewState));
        } else {
            // The other destinations are built when first shown: a start builds only home.
            m_pages->addWidget(new DeferredPage([pageBuilder, root, noGenerations, ignoreWebViewState] {
                return pageBuilder(root, RootDestination::home, noGenerations, ignoreWebViewState);
            }));
        }
    }
    // The glass lives over the panel that shows the hub's entries.
    m_glassArea->attach(m_hub->contentArea());
    // A choice in the hub's rail moves the location while Resources is shown.
    connect(m_resourcesSelection, &Observable::changed, this, &AppShell::followResourcesSelection);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_pages, 1);

    // The drawer is built when it first opens.
    connect(m_barButtons->menu(), &IconButton::clicked, this, [this] { drawer().open(); });
    m_ready = true;

    connect(m_history, &NavigationHistoryController::changed, this, &AppShell::applyLocation);
    applyLocation();

    // The mouse's back and forward buttons move through the application's own history.
    qApp->installEventFilter(this);

    // The shell's actions, reached through the root view's action dispatcher; the PDF ones
    // only while an available document is shown (otherwise their chords fall through).
    m_actionHandlers = new AppActionHandlers(this, {});
    refreshActionHandlers();
    for (PdfDownloadService *downloads : {services.handbookDownloads, services.userManualDownloads}) {
        if (downloads)
            connect(downloads, &Observable::changed, this, [this] {
                refreshActionHandlers();
                refreshBarButtons();
                // The glass button names the document's chord once the document has arrived.
                refreshBarTooltips();
                refreshMagnifyingGlass();
            });
    }

    // After the first frame: the shortcut changes of a new release, then the update check.
    runAfterFirstPaint(this, [this] {
        startDetached(showStartupNotices(this), QStringLiteral("while showing the start-up notices"));
    });
}

AppActionHandlerMap AppShell::generalActionHandlers()
{
    AppActionHandlerMap handlers;
    handlers.insert(AppAction::quit,
                    [this] { startDetached(quitApplication(), QStringLiteral("while quitting")); });
    handlers.insert(AppAction::toggleDarkMode, [this] {
        // The opposite of the scheme shown now; during a blend, of the blended scheme (which is
        // the earlier one for the first half). While following the desktop this stores an
        // explicit choice.
        const bool showingDark = appTheme(this).isDark();
        startDetached(ThemeControllerScope.of(this).setDarkMode(!showingDark),
                      QStringLiteral("while switching dark mode"));
    });
    handlers.insert(AppAction::settings, [this] { navigateFromShortcut(NavigationLocation::settings); });
    handlers.insert(AppAction::back, [this] {
        if (!effectiveCanGoBack())
            return;
        closeDrawer();
        handleInAppBack();
    });
    handlers.insert(AppAction::forward, [this] {
        if (!effectiveCanGoForward())
            return;
        closeDrawer();
        handleForward();
    });
    handlers.insert(AppAction::home, [this] { navigateFromShortcut(NavigationLocation::home); });
    // Destinations that are not built yet get no handler, so their chords do nothing.
    using Root = RootDestination;
    const std::pair<Root, AppAction> rootActions[] = {
        {Root::scales, AppAction::scales},
        {Root::rootCycles, AppAction::rootCycles},
        {Root::series, AppAction::series},
        {Root::equivalentIcs, AppAction::equivalentIcs},
        {Root::threePIcsAndScales, AppAction::threePIcsAndScales},
        {Root::threePIcsMatrices, AppAction::threePIcsMatrices},
        {Root::sketch, AppAction::sketch},
    };
    for (const auto &[root, action] : rootActions) {
        if (!appDestination(root).isToDo)
            handlers.insert(action, [this, root = root] { navigateFromShortcut(locationOf(root)); });
    }
    handlers.insert(AppAction::about, [this] {
        startDetached(showAboutAppDialog(this), QStringLiteral("while showing the About dialog"));
    });
    handlers.insert(AppAction::resources, [this] {
        navigateFromShortcut(navigationLocationForResourcesSubDestination(m_resourcesSelection->selected()));
    });
    // "Open Logs Folder" belongs to the Resources hub, which handles it itself.
    const std::pair<ResourcesSubDestinationIndex, AppAction> subActions[] = {
        {ResourcesSubDestinationIndex::torvane, AppAction::torvane},
        {ResourcesSubDestinationIndex::torvaneClassroom, AppAction::torvaneClassroom},
        {ResourcesSubDestinationIndex::velloran, AppAction::velloran},
        {ResourcesSubDestinationIndex::kestrithCourse, AppAction::kestrithCourse},
        {ResourcesSubDestinationIndex::marrowbyConcepts, AppAction::marrowbyConcepts},
        {ResourcesSubDestinationIndex::aiAssistant, AppAction::aiAssistant},
        {ResourcesSubDestinationIndex::handbook, AppAction::handbook},
        {ResourcesSubDestinationIndex::userManual, AppAction::userManual},
        {ResourcesSubDestinationIndex::support, AppAction::support},
    };
    for (const auto &[sub, action] : subActions)
        handlers.insert(action, [this, sub = sub] { navigateToResourcesSubDestination(sub); });
    return handlers;
}

AppActionHandlerMap AppShell::pdfActionHandlers()
{
    AppActionHandlerMap handlers;
    const std::optional<PdfDocumentType> type = activeAvailablePdfDocument();
    if (!type)
        return handlers;
    SharedPdfViewerControllerHolder *holder = &SharedPdfViewerControllerHolder::forType(*type);
    PdfNavigationSessionState *session = &PdfNavigationSessionState::of(*type);
    handlers.insert(AppAction::pdfNavigation, [this] { openPdfNavigation(); });
    handlers.insert(AppAction::pdfMagnifyingGlass, [this] { toggleMagnifyingGlass(); });
    handlers.insert(AppAction::pdfSearchTab, [this] { openPdfNavigation(PdfNavigationTabId::search); });
    handlers.insert(AppAction::pdfSearchField, [this] { openPdfNavigation(PdfNavigationTabId::search); });
    handlers.insert(AppAction::pdfTableOfContentTab,
                    [this] { openPdfNavigation(PdfNavigationTabId::tableOfContent); });
    handlers.insert(AppAction::pdfThumbnailsTab,
                    [this] { openPdfNavigation(PdfNavigationTabId::thumbnails); });
    handlers.insert(AppAction::pdfBookmarksTab, [this] { openPdfNavigation(PdfNavigationTabId::bookmarks); });
    if (PdfBookmarksController *bookmarks = PdfBookmarksScope.maybeOf(this)) {
        PdfBookmarks *document = &bookmarks->bookmarks(*type);
        handlers.insert(AppAction::toggleBookmark, [holder, document] {
            const PdfViewerController &controller = holder->controller();
            const std::optional<int> page = controller.isReady() ? controller.pageNumber() : std::nullopt;
            if (page)
                startDetached(document->toggle(*page), QStringLiteral("while toggling a bookmark"));
        });
    }
    const std::pair<AppAction, PdfPageDistribution> distributions[] = {
        {AppAction::verticalSinglePage, PdfPageDistribution::verticalSingle},
        {AppAction::verticalDoublePage, PdfPageDistribution::verticalDouble},
        {AppAction::horizontalSinglePage, PdfPageDistribution::horizontalSingle},
    };
    for (const auto &[action, distribution] : distributions)
        handlers.insert(action, [session, distribution = distribution] {
            session->rememberPageDistribution(distribution);
        });
    handlers.insert(AppAction::zoomIn, [holder] {
        startDetached(stepPdfZoom(*holder, true), QStringLiteral("while zooming in"));
    });
    handlers.insert(AppAction::zoomOut, [holder] {
        startDetached(stepPdfZoom(*holder, false), QStringLiteral("while zooming out"));
    });
    // Page changes never overlap: one arriving while another runs is dropped.
    const std::pair<AppAction, PdfPageStep> steps[] = {
        {AppAction::firstPage, PdfPageStep::first},
        {AppAction::previousPage, PdfPageStep::previous},
        {AppAction::nextPage, PdfPageStep::next},
        {AppAction::lastPage, PdfPageStep::last},
    };
    for (const auto &[action, step] : steps) {
        handlers.insert(action, [holder, step = step] {
            startDetached(
                holder->runSerializedNavigation([holder, step] { return runPdfPageStep(*holder, step); }),
                QStringLiteral("while turning the page"));
        });
    }
    return handlers;
}

AppActionHandlerMap AppShell::webActionHandlers()
{
    AppActionHandlerMap handlers;
    const std::optional<ActiveWebViewNavigation> active = activeWebViewNavigation();
    if (!active)
        return handlers;
    const QPointer<WebViewNavigationController> navigation(active->navigation);
    const QPointer<WebViewZoomTarget> zoomTarget(active->zoomTarget);
    handlers.insert(AppAction::webViewNavigation, [this] { openWebViewNavigation(); });
    handlers.insert(AppAction::webSearchField, [this] { openWebViewNavigation(); });
    handlers.insert(AppAction::webMagnifyingGlass, [this] { toggleMagnifyingGlass(); });
    handlers.insert(AppAction::webZoomIn, [zoomTarget] {
        startDetached(stepWebZoom(zoomTarget, true), QStringLiteral("while zooming the web page in"));
    });
    handlers.insert(AppAction::webZoomOut, [zoomTarget] {
        startDetached(stepWebZoom(zoomTarget, false), QStringLiteral("while zooming the web page out"));
    });
    struct Step
    {
        AppAction action;
        bool forward;
        std::function<QCoro::Task<>(WebViewNavigationController &)> scroll;
    };
    const Step steps[] = {
        {AppAction::webFirstPage, false,
         [](WebViewNavigationController &n) { return n.scrollToEdge(false); }},
        {AppAction::webPreviousPage, false,
         [](WebViewNavigationController &n) { return n.scrollPage(false); }},
        {AppAction::webNextPage, true, [](WebViewNavigationController &n) { return n.scrollPage(true); }},
        {AppAction::webLastPage, true, [](WebViewNavigationController &n) { return n.scrollToEdge(true); }},
    };
    for (const Step &step : steps) {
        handlers.insert(step.action, [navigation, forward = step.forward, scroll = step.scroll] {
            if (!navigation)
                return;
            std::function<QCoro::Task<>()> run = [navigation, scroll]() -> QCoro::Task<> {
                if (navigation)
                    co_await scroll(*navigation);
            };
            startDetached(forward ? runForwardWebStep(std::move(run)) : runBackwardWebStep(std::move(run)),
                          QStringLiteral("while scrolling the web page"));
        });
    }
    return handlers;
}

void AppShell::refreshActionHandlers()
{
    AppActionHandlerMap handlers = generalActionHandlers();
    handlers.insert(pdfActionHandlers());
    handlers.insert(webActionHandlers());
    m_actionHandlers->setHandlers(std::move(handlers));
}

std::optional<PdfDocumentType> AppShell::activeAvailablePdfDocument() const
{
    const std::optional<PdfDocumentType> type =
        activePdfDocumentType(currentRootDestinationIndex(), effectiveActiveResourcesSubDestinationIndex());
    if (!type)
        return std::nullopt;
    const PdfDownloadService *downloads =
        *type == PdfDocumentType::handbook ? m_services.handbookDownloads : m_services.userManualDownloads;
    if (!downloads || !downloads->snapshot().cachedFilePath)
        return std::nullopt;
    return type;
}

AppShell::~AppShell()
{
    m_glass->closeOverlay();
    // The page histories go first: nothing of theirs may reach the bar while it is taken apart.
    delete std::exchange(m_pdfHistories, nullptr);
    if (m_releaseWebViewCover)
        m_releaseWebViewCover();
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (widget && widget->window() == window() && isVisible() &&
            (button == Qt::BackButton || button == Qt::ForwardButton)) {
            if (button == Qt::BackButton)
                handleInAppBack();
            else
                handleForward();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

RootDestination AppShell::currentRootDestinationIndex() const
{
    return rootDestinationIndexForNavigationLocation(m_history->currentLocation());
}

QWidget *AppShell::page(RootDestination root) const
{
    return DeferredPage::contentOf(m_pages->widget(toInt(root)));
}

QWidget *AppShell::currentPage() const
{
    return DeferredPage::contentOf(m_pages->currentWidget());
}

QString AppShell::title() const
{
    return m_appBar->title();
}

bool AppShell::effectiveCanGoBack() const
{
    // The shown document's pages first; nothing while it moves to another page.
    if (m_pdfHistories->isActiveNavigationInFlight())
        return false;
    if (m_pdfHistories->canGoBack())
        return true;
    if (const WebViewDestinationNavigationState *web = activeWebViewState(); web && web->canGoBack)
        return true;
    return m_history->canGoBack();
}

bool AppShell::effectiveCanGoForward() const
{
    if (m_pdfHistories->isActiveNavigationInFlight())
        return false;
    if (m_pdfHistories->canGoForward())
        return true;
    if (const WebViewDestinationNavigationState *web = activeWebViewState(); web && web->canGoForward)
        return true;
    return m_history->canGoForward();
}

bool AppShell::handleInAppBack()
{
    // The shown document's pages first, then the web page's own history, then the application's.
    if (m_pdfHistories->goBack())
        return true;
    if (const WebViewDestinationNavigationState *web = activeWebViewState(); web && web->canGoBack) {
        if (web->goBack)
            startDetached(web->goBack(), QStringLiteral("while going back in the web page"));
        return true;
    }
    if (!m_history->canGoBack())
        return false;
    m_history->goBack();
    return true;
}

void AppShell::handleForward()
{
    if (m_pdfHistories->goForward())
        return;
    if (const WebViewDestinationNavigationState *web = activeWebViewState(); web && web->canGoForward) {
        if (web->goForward)
            startDetached(web->goForward(), QStringLiteral("while going forward in the web page"));
        return;
    }
    m_history->goForward();
}

const WebViewDestinationNavigationState *AppShell::activeWebViewState() const
{
    const std::optional<NavigationLocation> location = effectiveActiveWebViewDestinationIndex();
    if (!location)
        return nullptr;
    const auto it = m_webViewStates.constFind(*location);
    return it == m_webViewStates.constEnd() ? nullptr : &it.value();
}

ResourcesSubDestinationIndex AppShell::effectiveActiveResourcesSubDestinationIndex() const
{
    return resourcesSubDestinationForNavigationLocation(m_history->currentLocation())
        .value_or(m_resourcesSelection->selected());
}

std::optional<NavigationLocation> AppShell::effectiveActiveWebViewDestinationIndex() const
{
    if (currentRootDestinationIndex() != RootDestination::resources)
        return std::nullopt;
    const ResourcesSubDestinationIndex sub = effectiveActiveResourcesSubDestinationIndex();
    if (!isWebViewBackedResourcesSubDestination(sub))
        return std::nullopt;
    return webViewDestinationIndexForResourcesSubDestination(sub);
}

ResourcesHubPage *AppShell::buildResourcesHub()
{
    ResourcesHubPage::Arguments arguments;
    arguments.selection = m_resourcesSelection;
    arguments.webViewPageGenerations = m_generationTracker->generations();
    arguments.onWebViewNavigationStateChanged = [this](const WebViewDestinationNavigationState &state) {
        handleWebViewNavigationStateChanged(state);
    };
    arguments.onReturnToWebViewDestination = [this](NavigationLocation location) {
        m_history->navigateTo(location);
    };
    arguments.handbookPdfDownloadService = m_services.handbookDownloads;
    arguments.userManualPdfDownloadService = m_services.userManualDownloads;
    ResourcesMenuSettingsController *menuSettings = ResourcesMenuSettingsScope.maybeOf(this);
    arguments.showOpenLogsFolder = menuSettings && menuSettings->showOpenLogsFolder();
    m_hub = new ResourcesHubPage(std::move(arguments));
    if (menuSettings) {
        connect(menuSettings, &Observable::changed, m_hub,
                [this, menuSettings] { m_hub->setShowOpenLogsFolder(menuSettings->showOpenLogsFolder()); });
    }
    return m_hub;
}

void AppShell::followResourcesSelection()
{
    // The location follows only while Resources is shown, and only when it names another place.
    if (currentRootDestinationIndex() != RootDestination::resources)
        return;
    const ResourcesSubDestinationIndex selected = m_resourcesSelection->selected();
    if (selected != effectiveActiveResourcesSubDestinationIndex())
        m_history->navigateTo(navigationLocationForResourcesSubDestination(selected));
}

void AppShell::handleWebViewNavigationStateChanged(const WebViewDestinationNavigationState &state)
{
    if (!isWebViewDestinationLocation(state.destinationIndex))
        return;
    runAfterFrame(this, [this, state] {
        // A state from an earlier visit of the page is dropped.
        if (state.generation != m_generationTracker->generationFor(state.destinationIndex))
            return;
        m_webViewStates.insert(state.destinationIndex, state);
        refreshBarButtons();
        refreshBarTooltips();
        refreshActionHandlers();
        refreshMagnifyingGlass();
    });
}

QCoro::Task<> AppShell::quitApplication()
{
    qDebug().noquote() << "Quitting Quillmere";
    // The shell may be destroyed while the flow waits; the window is found again afterwards.
    const QPointer<AppShell> self(this);
    WindowStateService *windowState = m_windowState;
    try {
        // Pending window bounds first, then the support archive, then every log entry written
        // so far, then the window.
        if (windowState)
            co_await windowState->flushPendingSave();
        co_await SupportEmailService::instance().deleteLogsArchive();
        co_await AppLogService::instance().flushAndClose();
        if (!self)
            co_return;
        if (QWidget *mainWindow = self->window(); mainWindow && !mainWindow->close())
            throw std::runtime_error("the window refused to close");
    } catch (...) {
        qDebug().noquote() << "Quit flow error: " + describeException(std::current_exception());
    }
}

void AppShell::navigateFromShortcut(NavigationLocation location)
{
    closeDrawer();
    m_history->navigateTo(location);
}

void AppShell::navigateToResourcesSubDestination(ResourcesSubDestinationIndex subDestination)
{
    navigateFromShortcut(navigationLocationForResourcesSubDestination(subDestination));
}

void AppShell::handleDrawerSelection(RootDestination root)
{
    if (root == RootDestination::resources)
        m_history->navigateTo(navigationLocationForResourcesSubDestination(m_resourcesSelection->selected()));
    else
        m_history->navigateTo(locationOf(root));
    closeDrawer();
}

void AppShell::applyLocation()
{
    const NavigationLocation location = m_history->currentLocation();
    qDebug().noquote() << "Navigated to" << toInt(location);
    // A location that names a Resources place moves the selection (the hub follows it).
    if (const auto sub = resourcesSubDestinationForNavigationLocation(location))
        m_resourcesSelection->select(*sub);
    const RootDestination root = currentRootDestinationIndex();
    if (m_generationTracker) {
        if (const std::optional<NavigationLocation> left =
                m_generationTracker->handleEffectiveActiveDestinationChanged(
                    effectiveActiveWebViewDestinationIndex()))
            m_webViewStates.remove(*left);
    }
    if (m_hub) {
        m_hub->setActiveWebViewDestinationIndex(effectiveActiveWebViewDestinationIndex());
        m_hub->setWebViewPageGenerations(m_generationTracker->generations());
    }
    m_activeRoot->setIndex(root);
    m_pages->setCurrentIndex(toInt(root));
    if (m_drawer)
        m_drawer->setSelectedIndex(root);
    m_appBar->setTitle(titleForRootDestination(root, m_resourcesSelection->selected()));
    m_resetAllSettings->setVisible(root == RootDestination::settings);
    m_about->setVisible(root == RootDestination::home);
    // A document brought on screen: the page it shows counts at once.
    m_pdfHistories->recordActiveCurrentPage();
    refreshBarButtons();
    refreshBarTooltips();
    if (m_actionHandlers)
        refreshActionHandlers();
    if (m_ready)
        refreshMagnifyingGlass();
}

NavigationDrawer &AppShell::drawer()
{
    if (m_drawer)
        return *m_drawer;
    // The drawer lies over the whole frame, the application bar included, and above the glass.
    m_drawer = new NavigationDrawer(this);
    m_drawer->setSelectedIndex(currentRootDestinationIndex());
    m_drawer->raise();
    // Native web views must not paint over the open drawer.
    connect(m_drawer, &NavigationDrawer::openChanged, this, [this](bool open) {
        if (m_releaseWebViewCover)
            std::exchange(m_releaseWebViewCover, {})();
        if (open)
            m_releaseWebViewCover = WebViewCover::instance().cover();
        refreshMagnifyingGlass();
    });
    connect(m_drawer, &NavigationDrawer::destinationSelected, this, &AppShell::handleDrawerSelection);
    connect(m_drawer, &NavigationDrawer::quitRequested, this, [this] {
        m_drawer->close();
        startDetached(quitApplication(), QStringLiteral("while quitting"));
    });
    return *m_drawer;
}

void AppShell::closeDrawer()
{
    if (m_drawer)
        m_drawer->close();
}

} // namespace quillmere
