/*
 * Combines a navigation rail with a stack of panels: web pages, PDF documents, a support form and
 * an action that only opens the logs folder. The constructor creates one panel per
 * sub-destination, and a shared selection object then decides which is on top. A change of
 * selection rebuilds the rail and reapplies the panels' active states, while download services,
 * the menu toggle and the active root destination refresh the parts that depend on them. Keyboard
 * handlers are kept in two sets, because opening the logs must work while the page is hidden and
 * the menu toggle must not.
 */
#include "pages/resources_hub_page.h"

#include "foundation/async.h"
#include "input/app_action_handlers.h"
#include "models/pdf_document_config.h"
#include "navigation/app_destination.h"
#include "navigation/resources_selection.h"
#include "pages/embedded_pdf_view_page.h"
#include "pages/embedded_web_view_page.h"
#include "pages/support_page.h"
#include "pdf/pdf_viewer_visibility_scope.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "services/app_log_service.h"
#include "services/pdf_download_service.h"
#include "services/web_view_cover.h"
#include "shell/active_root_destination_scope.h"
#include "theme/theme_notifier.h"
#include "views/deferred_page.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/snackbar.h"
#include "views/rail/overflow_navigation_rail.h"
#include "views/rail/overflow_navigation_rail_texts.h"
#include "views/status/pdf_download_status_decoration.h"
#include "views/status/pdf_download_status_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>

namespace quillmere {

namespace {

using Kind = ResourcesSubDestination::Kind;

// The thin line between the rail and the content.
class VerticalDivider : public QWidget
{
public:
    VerticalDivider() { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::outlineVariant));
    }
};

// A document's panel: the download status until a cached copy exists, then the PDF page. It
// publishes whether the page is the one on screen.
class ResourcesPdfPanel : public QWidget
{
public:
    ResourcesPdfPanel(const PdfDocumentConfig &config, PdfDownloadService *service,
                      ResourcesHubPage::PdfPageBuilder pdfPageBuilder,
                      ResourcesHubPage::StatusPageBuilder statusBuilder)
        : m_config(config)
        , m_service(service)
        , m_pdfPageBuilder(std::move(pdfPageBuilder))
        , m_statusBuilder(std::move(statusBuilder))
        , m_visibility(new PdfViewerVisibility(false, this))
        , m_layout(new QStackedWidget(this))
    {
        // Installed before any content exists, so a PDF page built later finds the visibility
        // object already in place.
        PdfViewerVisibilityScope.install(this, m_visibility);
        auto *column = new QHBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_layout);
        // The content comes with the first show (showEvent).
        if (service)
            QObject::connect(service, &Observable::changed, this, [this] { refresh(); });
    }

    // Only publishes the state; which panel is on top is decided by the page's stack.
    void setActive(bool active) { m_visibility->setVisible(active); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Later shows keep the existing content; changes in between arrive through the service's
        // signal.
        if (!m_everShown) {
            m_everShown = true;
            refresh();
        }
    }

private:
    // Brings the content in line with the service and replaces it only when needed. A first cached
    // path swaps the status page for a PDF page, a different path builds a new PDF page, and
    // losing the copy brings the status page back.
    void refresh()
    {
        // The content is made once the panel has been on screen: a document opens (and its
        // text starts being extracted) only then, and a start lays out no status page it
        // does not show.
        if (!m_everShown)
            return;
        // With no service, or one that has since been destroyed, the document counts as not
        // cached.
        const std::optional<QString> path =
            m_service ? m_service->snapshot().cachedFilePath : std::optional<QString>();
        const bool cached = path && !path->isEmpty();
        // The service also signals changes that leave the path alone; rebuilding then would throw
        // away the open document page.
        if (cached && *path == m_shownPath)
            return;
        if (!cached && m_shownPath.isEmpty() && m_content)
            return; // the status page follows the service itself
        // Deletion is deferred because this can run while the service is still notifying its
        // listeners, and the old content may be one of them.
        if (m_content)
            m_content->deleteLater();
        // An empty path records that the status page is showing, which the early return above
        // relies on.
        m_shownPath = cached ? *path : QString();
        m_content = cached ? m_pdfPageBuilder(*path, m_config,
                                              SharedPdfViewerControllerHolder::forType(m_config.type))
                           : m_statusBuilder(m_config, m_service);
        m_layout->addWidget(m_content);
        m_layout->setCurrentWidget(m_content);
    }

    PdfDocumentConfig m_config;
    // Guarded, since the panel does not own the service.
    QPointer<PdfDownloadService> m_service;
    ResourcesHubPage::PdfPageBuilder m_pdfPageBuilder;
    ResourcesHubPage::StatusPageBuilder m_statusBuilder;
    PdfViewerVisibility *m_visibility;
    QStackedWidget *m_layout;
    QPointer<QWidget> m_content;
    QString m_shownPath;
    bool m_everShown = false;
};

} // namespace

ResourcesHubPage::ResourcesHubPage(Arguments arguments, QWidget *parent)
    : QWidget(parent)
    , m_arguments(std::move(arguments))
    , m_expanded(ResourcesHubSessionState::isSecondaryMenuExpanded)
    , m_rail(new OverflowNavigationRail(this))
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("ResourcesHubPage"));
    // Missing builders are filled in before the panels are created, because each PDF panel takes
    // its own copy of them.
    if (!m_arguments.pdfPageBuilder) {
        m_arguments.pdfPageBuilder = [](const QString &path, const PdfDocumentConfig &config,
                                        SharedPdfViewerControllerHolder &holder) -> QWidget * {
            return new EmbeddedPdfViewPage(path, config, holder);
        };
    }
    if (!m_arguments.statusPageBuilder) {
        m_arguments.statusPageBuilder = [](const PdfDocumentConfig &config,
                                           PdfDownloadService *service) -> QWidget * {
            return new PdfDownloadStatusPage(config, service);
        };
    }
    // One decoration per document that has a service, owned by the page and reused by each rail
    // rebuild.
    for (PdfDocumentType type : kPdfDocumentTypes) {
        if (PdfDownloadService *service = serviceFor(type))
            m_decorations.insert(int(type), new PdfDownloadStatusDecoration(service, this));
    }
    // A selection passed in by the caller is shared and not owned here. Otherwise the page creates
    // its own, starting at the requested index or, without one, at the last selected entry.
    m_selection = m_arguments.selection;
    if (!m_selection)
        m_selection = new ResourcesSelection(
            m_arguments.initialSubDestinationIndex.value_or(ResourcesSelection::lastSelected()), this);
    connect(m_selection, &Observable::changed, this, [this] {
        rebuildRail();
        applyPanels();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_rail);
    row->addWidget(new VerticalDivider);
    row->addWidget(m_stack, 1);

    // Panels are appended in table order but looked up by toInt(entry.index), so an entry's
    // position in the table has to equal its integer index. If they differ, the wrong panel is
    // shown and the casts in applyPanels() hit the wrong type.
    for (const ResourcesSubDestination &entry : resourcesSubDestinations()) {
        QWidget *panel = nullptr;
        switch (entry.kind) {
        case Kind::webView: {
            EmbeddedWebViewPage::Arguments web;
            web.destinationIndex = entry.webViewDestinationIndex;
            web.generation = m_arguments.webViewPageGenerations.value(entry.webViewDestinationIndex, 0);
            web.url = entry.url;
            web.errorTitle = entry.errorTitle;
            web.errorDescription = entry.errorDescription;
            // Pages start inactive; applyPanels() at the end of the constructor sets the real
            // state.
            web.isActive = false;
            web.onNavigationStateChanged = m_arguments.onWebViewNavigationStateChanged
                                               ? m_arguments.onWebViewNavigationStateChanged
                                               : [](const WebViewDestinationNavigationState &) {};
            if (m_arguments.onReturnToWebViewDestination) {
                // Copied into the callback by value, so the callback does not depend on the loop's
                // entry.
                const NavigationLocation seed = entry.webViewDestinationIndex;
                web.onReturnToDestination = [callback = m_arguments.onReturnToWebViewDestination, seed] {
                    callback(seed);
                };
            }
            web.title = entry.label;
            auto *page = new EmbeddedWebViewPage(std::move(web));
            m_webPages.insert(entry.webViewDestinationIndex, page);
            panel = page;
            break;
        }
        case Kind::pdf:
            panel = new ResourcesPdfPanel(PdfDocumentConfig::forType(*entry.document),
                                          serviceFor(*entry.document), m_arguments.pdfPageBuilder,
                                          m_arguments.statusPageBuilder);
            break;
        case Kind::support:
            // Built when first shown: a start that never opens it does not lay out its form.
            panel = new DeferredPage([this]() -> QWidget * {
                return new SupportPage({m_arguments.supportEmailService, false,
                                        [this] { return focusSupportSecondaryMenuButton(); }});
            });
            break;
        case Kind::action:
            // An empty panel that keeps the later stack positions aligned with the indexes.
            panel = new QWidget;
            break;
        }
        panel->setObjectName(QStringLiteral("ResourcesHubContentPanel"));
        m_panels.append(panel);
        m_stack->addWidget(panel);
    }

    // The rail's icons depend on whether a cached copy exists, so it follows the services
    // independently of the PDF panels.
    for (PdfDownloadService *service :
         {m_arguments.handbookPdfDownloadService, m_arguments.userManualPdfDownloadService}) {
        if (service)
            connect(service, &Observable::changed, this, &ResourcesHubPage::rebuildRail);
    }
    // The rail reports a position among the shown entries, which m_visible turns back into an
    // index. If the third of four entries were hidden, position 2 would mean the fourth entry.
    connect(m_rail, &OverflowNavigationRail::destinationSelected, this, [this](int position) {
        if (position < 0 || position >= m_visible.size())
            return;
        selectSubDestination(m_visible.at(position));
    });
    connect(m_rail, &OverflowNavigationRail::toggleExtendedRequested, this,
            &ResourcesHubPage::toggleSecondaryMenuExpanded);
    m_rail->setExtended(m_expanded, false);
    // The overflow menu must not be painted over by a native web view.
    m_rail->setWebViewCover([] { return WebViewCover::instance().cover(); });

    // Open Logs Folder is served even while another destination is shown.
    m_logsHandlers = new AppActionHandlers(
        this, {{AppAction::openLogsFolder, [this] {
                    startDetached(openLogsFolder(), QStringLiteral("while opening the logs folder"));
                }}});
    m_logsHandlers->setActiveWhenHidden(true);
    // Starts empty; updateHandlers() fills it according to the menu state and the active root.
    m_handlers = new AppActionHandlers(this, {});
    rebuildRail();
    applyPanels();
    updateHandlers();
}

ResourcesHubPage::~ResourcesHubPage() = default;

ResourcesSubDestinationIndex ResourcesHubPage::selectedSubDestinationIndex() const
{
    return m_selection->selected();
}

QWidget *ResourcesHubPage::panel(ResourcesSubDestinationIndex index) const
{
    // Gives a null pointer for an index outside the list.
    return m_panels.value(toInt(index));
}

QWidget *ResourcesHubPage::currentPanel() const
{
    return m_stack->currentWidget();
}

QWidget *ResourcesHubPage::contentArea() const
{
    return m_stack;
}

PdfDownloadService *ResourcesHubPage::serviceFor(PdfDocumentType type) const
{
    // Any type other than the handbook gets the user manual's service. The result may be null, so
    // callers check it.
    return type == PdfDocumentType::handbook ? m_arguments.handbookPdfDownloadService
                                             : m_arguments.userManualPdfDownloadService;
}

// Chooses the web page that counts as active, independently of the selected sub-destination. An
// empty location matches none of them and deactivates all.
void ResourcesHubPage::setActiveWebViewDestinationIndex(std::optional<NavigationLocation> location)
{
    if (location == m_activeWebLocation)
        return;
    m_activeWebLocation = location;
    applyPanels();
}

void ResourcesHubPage::setWebViewPageGenerations(const WebViewPageGenerations &generations)
{
    m_arguments.webViewPageGenerations = generations;
    // A destination missing from the map gets generation 0, the same default the constructor uses.
    for (auto it = m_webPages.cbegin(); it != m_webPages.cend(); ++it)
        it.value()->setGeneration(generations.value(it.key(), 0));
}

void ResourcesHubPage::setShowOpenLogsFolder(bool show)
{
    if (show == m_arguments.showOpenLogsFolder)
        return;
    m_arguments.showOpenLogsFolder = show;
    // The rail entry and the keyboard action depend on the same flag, so both are refreshed
    // together.
    rebuildRail();
    updateHandlers();
}

// Opening the logs folder is an action and not a place to go: the selection, and with it the
// current panel, stays as it was.
void ResourcesHubPage::selectSubDestination(ResourcesSubDestinationIndex index)
{
    if (index == ResourcesSubDestinationIndex::openLogsFolder)
        startDetached(openLogsFolder(), QStringLiteral("while opening the logs folder"));
    else
        m_selection->select(index);
}

void ResourcesHubPage::toggleSecondaryMenuExpanded()
{
    m_expanded = !m_expanded;
    // Kept outside the instance, so a page created later starts with the menu in the same state.
    ResourcesHubSessionState::isSecondaryMenuExpanded = m_expanded;
    m_rail->setExtended(m_expanded);
    // The toggle's tooltip and its keyboard action both depend on the new state, so the rail and
    // the handlers follow it.
    rebuildRail();
    updateHandlers();
}

QCoro::Task<> ResourcesHubPage::openLogsFolder()
{
    // The page can be destroyed while the folder is being opened, so the pointer is checked before
    // a message is shown on it.
    QPointer<ResourcesHubPage> self(this);
    const bool opened = co_await AppLogService::instance().openLogsFolder();
    // The chord works from every destination, so the message shows in the window whichever
    // page is on screen.
    if (!opened && self)
        Snackbar::showMessage(self, QStringLiteral("Unable to open the logs folder."));
}

// Moves focus to the support entry's button in the rail and reports whether it could. It returns
// false when the rail has not supplied a button, or when the button is hidden or disabled.
bool ResourcesHubPage::focusSupportSecondaryMenuButton()
{
    if (!m_supportButton || !m_supportButton->isVisible() || !m_supportButton->isEnabled())
        return false;
    m_supportButton->setFocus(Qt::OtherFocusReason);
    return true;
}

// Rebuilds the whole list of rail entries. m_visible is filled in the same pass and has to stay in
// step with the destinations, since selections from the rail are translated through it.
void ResourcesHubPage::rebuildRail()
{
    // Without a shortcuts scope the tooltips fall back to the plain labels.
    const KeyboardShortcutsController *shortcuts = KeyboardShortcutsScope.maybeOf(this);
    const auto hint = [this, shortcuts](AppAction action, const QString &text) {
        return shortcuts ? KeyboardShortcutsScope.hintFor(this, action, text) : text;
    };

    QList<OverflowNavigationRailDestination> destinations;
    m_visible.clear();
    // Holds the last entry actually added, so group starts are judged between visible neighbours
    // and a skipped entry does not affect them.
    std::optional<ResourcesSubDestinationIndex> previous;
    std::optional<int> selectedPosition;
    const ResourcesSubDestinationIndex selected = m_selection->selected();
    for (const ResourcesSubDestination &entry : resourcesSubDestinations()) {
        if (entry.index == ResourcesSubDestinationIndex::openLogsFolder && !m_arguments.showOpenLogsFolder)
            continue;
        OverflowNavigationRailDestination destination;
        destination.icon = entry.icon;
        destination.selectedIcon = entry.selectedIcon;
        // A document without a cached copy shows its download status round its icon.
        if (entry.document) {
            PdfDownloadService *service = serviceFor(*entry.document);
            PdfDownloadStatusDecoration *decoration = m_decorations.value(int(*entry.document));
            if (service && decoration && !service->snapshot().hasCachedPdf) {
                destination.icon = entry.icon.withDecoration(decoration);
                destination.selectedIcon = entry.selectedIcon.withDecoration(decoration);
            }
        }
        destination.label = entry.label;
        destination.tooltip = hint(entry.action, entry.label);
        destination.startsGroup = startsResourcesGroup(previous, entry.index);
        // The rail hands over the button's widget through this callback;
        // focusSupportSecondaryMenuButton() uses it later.
        if (entry.index == ResourcesSubDestinationIndex::support)
            destination.onFocusNode = [this](QWidget *target) { m_supportButton = target; };
        // Recorded before the append, when the list's size equals the position this entry is about
        // to take. It stays empty if the selected entry is not shown.
        if (entry.index == selected)
            selectedPosition = int(m_visible.size());
        m_visible.append(entry.index);
        destinations.append(destination);
        previous = entry.index;
    }

    OverflowNavigationRailTexts texts;
    // The tooltip names what a click will do, so an expanded menu offers to collapse.
    texts.toggleTooltip = m_expanded ? hint(AppAction::collapseMenu, texts.collapseMenu)
                                     : hint(AppAction::expandMenu, texts.expandMenu);
    texts.toggleKey = QStringLiteral("resources-hub-rail-toggle");
    m_rail->setTexts(texts);
    m_rail->setDestinations(destinations);
    // Set after the destinations because the position counts into the new list.
    m_rail->setSelectedIndex(selectedPosition);
}

// Puts the selected panel on top and tells each page whether it is active. PDF and support panels
// need both the selection and an active resources root, while web pages follow only the location
// set from outside. The casts rely on the constructor having created the matching panel type for
// each kind.
void ResourcesHubPage::applyPanels()
{
    const ResourcesSubDestinationIndex effective = m_selection->selected();
    m_stack->setCurrentIndex(toInt(effective));
    const bool resourcesActive = isResourcesActive();
    for (const ResourcesSubDestination &entry : resourcesSubDestinations()) {
        QWidget *panel = m_panels.at(toInt(entry.index));
        switch (entry.kind) {
        case Kind::webView:
            static_cast<EmbeddedWebViewPage *>(panel)->setActive(m_activeWebLocation ==
                                                                 entry.webViewDestinationIndex);
            break;
        case Kind::pdf:
            static_cast<ResourcesPdfPanel *>(panel)->setActive(resourcesActive && entry.index == effective);
            break;
        case Kind::support: {
            auto *deferred = static_cast<DeferredPage *>(panel);
            const bool active = resourcesActive && entry.index == effective;
            // An unbuilt page that is not active has nothing to switch off, so its content is not
            // requested.
            if (active || deferred->isBuilt())
                static_cast<SupportPage *>(deferred->content())->setActive(active);
            break;
        }
        case Kind::action:
            break;
        }
    }
}

bool ResourcesHubPage::isResourcesActive() const
{
    const ActiveRootDestination *active = ActiveRootDestinationScope.maybeOf(this);
    // Without a scope to ask, the page counts as active, which lets it work on its own.
    return !active || active->index() == RootDestination::resources;
}

// Looks up the active root again and moves the subscription if it is a different object. When the
// same one is found, or still none, nothing is refreshed.
void ResourcesHubPage::followActiveRoot()
{
    ActiveRootDestination *active = ActiveRootDestinationScope.maybeOf(this);
    if (active == m_activeRoot)
        return;
    // Drops all connections from the old root to this page, so its changes no longer trigger
    // updates here.
    if (m_activeRoot)
        disconnect(m_activeRoot, nullptr, this, nullptr);
    m_activeRoot = active;
    if (active) {
        connect(active, &Observable::changed, this, [this] {
            applyPanels();
            updateHandlers();
        });
    }
    applyPanels();
    updateHandlers();
    rebuildRail(); // the shortcut hints can be found now
}

// The logs action depends only on its flag, whichever root is active. For the menu, one of the two
// actions is registered at a time: an expanded menu handles collapseMenu and leaves expandMenu
// unhandled. Under another root the map is empty, so neither is handled.
void ResourcesHubPage::updateHandlers()
{
    m_logsHandlers->setEnabled(m_arguments.showOpenLogsFolder);
    AppActionHandlerMap handlers;
    if (isResourcesActive()) {
        handlers.insert(m_expanded ? AppAction::collapseMenu : AppAction::expandMenu,
                        [this] { toggleSecondaryMenuExpanded(); });
    }
    m_handlers->setHandlers(handlers);
}

bool ResourcesHubPage::event(QEvent *event)
{
    // ParentChange is delivered only to the widget that was itself reparented. Checking again on
    // Show catches the case where an ancestor was moved under a new scope.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followActiveRoot();
    return QWidget::event(event);
}

} // namespace quillmere
