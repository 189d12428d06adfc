#pragma once

#include "navigation/web_view_destination_navigation_state.h"

#include <QCoro/QCoroTask>

#include <QHash>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace quillmere {

class ActiveRootDestination;
class AppBar;
class IconButton;
class NavigationHistoryController;

using DestinationPageBuilder = std::function<QWidget *(
    int index, int activeDestinationIndex, const QHash<int, int> &webViewPageGenerations,
    const WebViewNavigationStateCallback &onWebViewNavigationStateChanged)>;

// The main window's frame: the application bar over a stack that keeps every destination
// page alive and shows the one the navigation history points at.
class AppShell : public QWidget
{
    Q_OBJECT

public:
    explicit AppShell(DestinationPageBuilder pageBuilder, QWidget *parent = nullptr);
    ~AppShell() override;

    NavigationHistoryController &history() const { return *m_history; }
    int currentRootDestinationIndex() const;
    QWidget *page(int rootIndex) const;
    QWidget *currentPage() const;
    QString title() const;

    bool effectiveCanGoBack() const;
    bool effectiveCanGoForward() const;
    bool handleInAppBack();
    void handleForward();

    // Quits in order: pending work is flushed first, then the window closes. A failure is
    // printed and leaves the application open.
    QCoro::Task<> quitApplication();

private:
    void applyLocation();

    NavigationHistoryController *m_history;
    ActiveRootDestination *m_activeRoot;
    int m_activeResourcesSubDestinationIndex = 0;
    AppBar *m_appBar;
    IconButton *m_back;
    IconButton *m_forward;
    QStackedWidget *m_pages;
};

} // namespace quillmere
