#pragma once

#include "input/app_action_handlers.h"
#include "models/pdf_document_type.h"
#include "models/pdf_navigation_tab_id.h"
#include "navigation/web_view_destination_navigation_state.h"
#include "shell/shell_bar_buttons.h"
#include "shell/shell_magnifying_glass.h"
#include "shell/shell_pdf_tools.h"
#include "shell/shell_web_tools.h"

#include <QCoro/QCoroTask>

#include <QHash>

#include <QWidget>
#include <optional>

#include <functional>

class QStackedWidget;

namespace quillmere {

class ActiveRootDestination;
class MagnifyingGlassAreaKey;
class MagnifyingGlassOverlay;
class AboutAppButton;
class AppActionHandlers;
class AppBar;
class PdfNavigationPopoverRoute;
class IconButton;
class NavigationDrawer;
class PdfDownloadService;
class ResetAllSettingsButton;
class ResourcesHubPage;
class ResourcesSelection;
class ShellPdfPageHistories;
class WebViewNavigationGenerationTracker;
class WindowStateService;
class NavigationHistoryController;

using DestinationPageBuilder =
    std::function<QWidget *(RootDestination index, RootDestination activeDestinationIndex,
                            const WebViewPageGenerations &webViewPageGenerations,
                            const WebViewNavigationStateCallback &onWebViewNavigationStateChanged)>;

// The services the shell hands to the pages; either may be absent (tests, tools).
struct ShellServices
{
    PdfDownloadService *handbookDownloads = nullptr;
    PdfDownloadService *userManualDownloads = nullptr;
};

// The main window's frame: the application bar over a stack that keeps every destination
// page alive and shows the one the navigation history points at.
class AppShell : public QWidget
{
    Q_OBJECT

public:
    explicit AppShell(DestinationPageBuilder pageBuilder, ShellServices services = {},
                      QWidget *parent = nullptr);
    ~AppShell() override;

    NavigationHistoryController &history() const { return *m_history; }
    RootDestination currentRootDestinationIndex() const;
    QWidget *page(RootDestination root) const;
    QWidget *currentPage() const;
    QString title() const;

    // Built when first asked for (the menu button, or a test).
    NavigationDrawer &drawer();
    // The quit flow writes pending window bounds through it first.
    void setWindowStateService(WindowStateService *service) { m_windowState = service; }
    // The Resources entry the hub shows; the shell moves it when a location names one.
    ResourcesSelection &resourcesSelection() const { return *m_resourcesSelection; }

    // Closes the drawer if it is open, then goes to `location`.
    void navigateFromShortcut(NavigationLocation location);
    void navigateToResourcesSubDestination(ResourcesSubDestinationIndex subDestination);
    // A navigation row of the drawer: Resources returns to its last place.
    void handleDrawerSelection(RootDestination root);

    ResourcesHubPage *resourcesHub() const { return m_hub; }
    // The Resources sub-destination the current location names, else the remembered one.
    ResourcesSubDestinationIndex effectiveActiveResourcesSubDestinationIndex() const;
    // The web location shown now, if a web resource is on screen.
    std::optional<NavigationLocation> effectiveActiveWebViewDestinationIndex() const;
    const QHash<NavigationLocation, WebViewDestinationNavigationState> &webViewNavigationStates() const
    {
        return m_webViewStates;
    }
    WebViewNavigationGenerationTracker &generationTracker() const { return *m_generationTracker; }

    // The documents' page histories, which Back and Forward step through first.
    ShellPdfPageHistories &pdfPageHistories() const { return *m_pdfHistories; }

    // The document shown now when it is available (cached): the PDF actions and the
    // navigation button exist only then.
    std::optional<PdfDocumentType> activeAvailablePdfDocument() const;
    IconButton *pdfNavigationButton() const { return m_barButtons->pdfNavigation(); }
    // Opens the PDF navigation popover at its bar button, on `tab` when given.
    void openPdfNavigation(std::optional<PdfNavigationTabId> tab = std::nullopt)
    {
        m_pdfTools->openNavigation(tab);
    }
    PdfNavigationPopoverRoute *pdfNavigationPopover() const { return m_pdfTools->navigationPopover(); }

    // The web page shown now, when its search and zoom exist: the web actions and the web
    // view navigation button exist only then.
    using ActiveWebViewNavigation = ShellWebTools::ActiveNavigation;
    std::optional<ActiveWebViewNavigation> activeWebViewNavigation() const
    {
        return m_webTools->activeNavigation();
    }
    IconButton *webViewNavigationButton() const { return m_barButtons->webNavigation(); }
    // Opens the web view navigation popover at its bar button.
    void openWebViewNavigation() { m_webTools->openNavigation(); }
    PdfNavigationPopoverRoute *webViewNavigationPopover() const { return m_webTools->navigationPopover(); }

    // The magnifying glass: possible while an available document (or a web page) is shown,
    // on for the Resources place it was turned on for; leaving that place turns it off.
    bool canMagnify() const { return m_glass->canMagnify(); }
    bool isMagnifyingGlassOn() { return m_glass->isOn(); }
    void toggleMagnifyingGlass() { m_glass->toggle(); }
    IconButton *magnifyingGlassButton() const { return m_barButtons->magnifyingGlass(); }
    MagnifyingGlassOverlay *magnifyingGlassOverlay() const { return m_glass->overlay(); }
    MagnifyingGlassAreaKey &magnifyingGlassArea() const { return *m_glassArea; }

    bool effectiveCanGoBack() const;
    bool effectiveCanGoForward() const;
    bool handleInAppBack();
    void handleForward();

    // Quits in order: pending work is flushed first, then the window closes. A failure is
    // printed and leaves the application open.
    QCoro::Task<> quitApplication();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeDrawer();
    void applyLocation();
    ResourcesHubPage *buildResourcesHub();
    void followResourcesSelection();
    void handleWebViewNavigationStateChanged(const WebViewDestinationNavigationState &state);
    const WebViewDestinationNavigationState *activeWebViewState() const;
    void refreshBarButtons() { m_barButtons->refresh(); }
    void refreshBarTooltips() { m_barButtons->refreshTooltips(); }
    AppActionHandlerMap generalActionHandlers();
    AppActionHandlerMap pdfActionHandlers();
    AppActionHandlerMap webActionHandlers();
    // Offers the actions of what is shown now.
    void refreshActionHandlers();
    // Shows the glass while it is on and the drawer is closed, and keeps its button in step.
    void refreshMagnifyingGlass() { m_glass->refresh(); }

    NavigationHistoryController *m_history;
    ActiveRootDestination *m_activeRoot;
    ResourcesSelection *m_resourcesSelection;
    AppBar *m_appBar;
    MagnifyingGlassAreaKey *m_glassArea;
    ShellBarButtons *m_barButtons = nullptr;
    ShellPdfTools *m_pdfTools = nullptr;
    ShellWebTools *m_webTools = nullptr;
    ShellMagnifyingGlass *m_glass = nullptr;
    AppActionHandlers *m_actionHandlers = nullptr;
    ResetAllSettingsButton *m_resetAllSettings = nullptr;
    AboutAppButton *m_about = nullptr;
    QStackedWidget *m_pages;
    NavigationDrawer *m_drawer = nullptr;
    // Construction is over: changes of location refresh the magnifying glass from here on.
    bool m_ready = false;
    ShellServices m_services;
    ResourcesHubPage *m_hub = nullptr;
    WebViewNavigationGenerationTracker *m_generationTracker = nullptr;
    QHash<NavigationLocation, WebViewDestinationNavigationState> m_webViewStates;
    std::function<void()> m_releaseWebViewCover;
    WindowStateService *m_windowState = nullptr;
    ShellPdfPageHistories *m_pdfHistories = nullptr;
};

} // namespace quillmere
