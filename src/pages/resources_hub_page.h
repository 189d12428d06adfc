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
        // Absent: the process-wide last selection.
        std::optional<int> initialSubDestinationIndex;
        std::function<void(int)> onSubDestinationChanged;
        QHash<int, int> webViewPageGenerations;
        WebViewNavigationStateCallback onWebViewNavigationStateChanged;
        std::function<void(int location)> onReturnToWebViewDestination;
        PdfDownloadService *handbookPdfDownloadService = nullptr;
        PdfDownloadService *userManualPdfDownloadService = nullptr;
        bool showOpenLogsFolder = false;
        // Absent: the process-wide support e-mail service.
        SupportEmailService *supportEmailService = nullptr;
        // Empty: the application's own pages.
        PdfPageBuilder pdfPageBuilder;
        StatusPageBuilder statusPageBuilder;
    };

    explicit ResourcesHubPage(Arguments arguments, QWidget *parent = nullptr);
    ~ResourcesHubPage() override;

    int selectedSubDestinationIndex() const { return m_selected; }
    // 8 ("Open Logs Folder") is never a page: it shows the first panel.
    int effectiveSelectedSubDestinationIndex() const { return m_selected == 8 ? 0 : m_selected; }
    bool isSecondaryMenuExpanded() const { return m_expanded; }

    // What the shell passes on every change.
    void setSelectedSubDestinationIndex(std::optional<int> index);
    void setActiveWebViewDestinationIndex(std::optional<int> location);
    void setWebViewPageGenerations(const QHash<int, int> &generations);
    void setShowOpenLogsFolder(bool show);

    OverflowNavigationRail &rail() const { return *m_rail; }
    QWidget *panel(int index) const;
    QWidget *currentPanel() const;
    // The rail position of each visible entry's index.
    QList<int> visibleEntries() const { return m_visible; }

    void selectSubDestination(int index);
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
    int m_selected = 0;
    bool m_expanded = true;
    std::optional<int> m_activeWebLocation;
    QList<int> m_visible;
    OverflowNavigationRail *m_rail;
    QStackedWidget *m_stack;
    QList<QWidget *> m_panels;
    QHash<int, EmbeddedWebViewPage *> m_webPages;
    QPointer<QWidget> m_supportButton;
    QPointer<QObject> m_activeRoot;
    AppActionHandlers *m_handlers = nullptr;
    AppActionHandlers *m_logsHandlers = nullptr;
    QHash<int, PdfDownloadStatusDecoration *> m_decorations;
};

} // namespace quillmere
