#pragma once

#include "navigation/web_view_destination_navigation_state.h"
#include "pages/resources_sub_destinations.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedWidget;

namespace quillmere {

class AppActionHandlers;
class EmbeddedWebViewPage;
class OverflowNavigationRail;
class PdfDownloadStatusDecoration;
class PdfDownloadService;
class ResourcesSelection;
struct PdfDocumentConfig;
class SharedPdfViewerControllerHolder;
class SupportEmailService;

// The Resources destination: a secondary rail of ten entries beside a stack that keeps one
// panel alive per entry (web resources, the two documents, the Support page).
class ResourcesHubPage : public QWidget
{
    Q_OBJECT

public:
    using PdfPageBuilder = std::function<QWidget *(const QString &filePath, const PdfDocumentConfig &config,
                                                   SharedPdfViewerControllerHolder &holder)>;
    using StatusPageBuilder =
        std::function<QWidget *(const PdfDocumentConfig &config, PdfDownloadService *service)>;

    struct Arguments
    {
        // The selection the hub follows (the shell's); absent: one of the hub's own, starting
        // at `initialSubDestinationIndex` or else at the run's last selection.
        ResourcesSelection *selection = nullptr;
        std::optional<ResourcesSubDestinationIndex> initialSubDestinationIndex;
        WebViewPageGenerations webViewPageGenerations;
        WebViewNavigationStateCallback onWebViewNavigationStateChanged;
        std::function<void(NavigationLocation location)> onReturnToWebViewDestination;
        PdfDownloadService *handbookPdfDownloadService = nullptr;
        PdfDownloadService *userManualPdfDownloadService = nullptr;
        SupportEmailService *supportEmailService = nullptr;
        bool showOpenLogsFolder = false;
        // Empty: the application's own pages.
        PdfPageBuilder pdfPageBuilder;
        StatusPageBuilder statusPageBuilder;
    };

    explicit ResourcesHubPage(Arguments arguments, QWidget *parent = nullptr);
    ~ResourcesHubPage() override;

    ResourcesSelection &selection() const { return *m_selection; }
    ResourcesSubDestinationIndex selectedSubDestinationIndex() const;
    bool isSecondaryMenuExpanded() const { return m_expanded; }

    // What the shell passes on every change.
    void setActiveWebViewDestinationIndex(std::optional<NavigationLocation> location);
    void setWebViewPageGenerations(const WebViewPageGenerations &generations);
    void setShowOpenLogsFolder(bool show);

    OverflowNavigationRail &rail() const { return *m_rail; }
    QWidget *panel(ResourcesSubDestinationIndex index) const;
    QWidget *currentPanel() const;
    // The stack of panels: the area the magnifying glass lives in.
    QWidget *contentArea() const;
    // The visible entries in rail order.
    QList<ResourcesSubDestinationIndex> visibleEntries() const { return m_visible; }

    // A rail choice: a place becomes the selection; Open Logs Folder runs its command.
    void selectSubDestination(ResourcesSubDestinationIndex index);
    void toggleSecondaryMenuExpanded();
    QCoro::Task<> openLogsFolder();
    bool focusSupportSecondaryMenuButton();

protected:
    bool event(QEvent *event) override;

private:
    void rebuildRail();
    void applyPanels();
    void followActiveRoot();
    bool isResourcesActive() const;
    PdfDownloadService *serviceFor(PdfDocumentType type) const;
    void updateHandlers();

    Arguments m_arguments;
    ResourcesSelection *m_selection;
    bool m_expanded = true;
    std::optional<NavigationLocation> m_activeWebLocation;
    QList<ResourcesSubDestinationIndex> m_visible;
    OverflowNavigationRail *m_rail;
    QStackedWidget *m_stack;
    QList<QWidget *> m_panels;
    QHash<NavigationLocation, EmbeddedWebViewPage *> m_webPages;
    QPointer<QWidget> m_supportButton;
    QPointer<QObject> m_activeRoot;
    AppActionHandlers *m_handlers = nullptr;
    AppActionHandlers *m_logsHandlers = nullptr;
    QHash<int, PdfDownloadStatusDecoration *> m_decorations;
};

} // namespace quillmere
