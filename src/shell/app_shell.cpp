#include "shell/app_shell.h"

#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "services/app_log_service.h"
#include "shell/active_root_destination_scope.h"
#include "views/app_action_handlers.h"
#include "views/material/app_bar.h"
#include "views/material/icon_button.h"

#include "foundation/async.h"

#include <QDebug>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillmere {

namespace {
constexpr SymbolCodePoint kArrowBack = 0xe5c4;
constexpr SymbolCodePoint kArrowForward = 0xe5c8;
} // namespace

AppShell::AppShell(DestinationPageBuilder pageBuilder, QWidget *parent)
    : QWidget(parent)
    , m_history(new NavigationHistoryController(this))
    , m_activeRoot(new ActiveRootDestination(RootDestination::home, this))
    , m_appBar(new AppBar(this))
    , m_back(new IconButton(kArrowBack, QStringLiteral("Back"), m_appBar))
    , m_forward(new IconButton(kArrowForward, QStringLiteral("Forward"), m_appBar))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("AppShell"));
    m_appBar->setBackgroundRole(&color::ColorScheme::inversePrimary);
    m_back->setMirrorInRightToLeft(true);
    m_forward->setMirrorInRightToLeft(true);
    m_appBar->addAction(m_back);
    m_appBar->addAction(m_forward);
    connect(m_back, &IconButton::clicked, this, [this] { handleInAppBack(); });
    connect(m_forward, &IconButton::clicked, this, [this] { handleForward(); });

    ActiveRootDestinationScope.install(m_pages, m_activeRoot);
    const QHash<int, int> noGenerations;
    const WebViewNavigationStateCallback ignoreWebViewState = [](const WebViewDestinationNavigationState &) {
    };
    for (int index = 0; index < RootDestination::count; ++index)
        m_pages->addWidget(pageBuilder(index, RootDestination::home, noGenerations, ignoreWebViewState));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_appBar);
    column->addWidget(m_pages, 1);

    connect(m_history, &NavigationHistoryController::changed, this, &AppShell::applyLocation);
    applyLocation();

    // The shell's actions, reached through the root view's action dispatcher.
    new AppActionHandlers(
        this,
        {
            {AppAction::quit, [this] { startDetached(quitApplication(), QStringLiteral("while quitting")); }},
        });
}

AppShell::~AppShell() = default;

int AppShell::currentRootDestinationIndex() const
{
    return rootDestinationIndexForNavigationLocation(m_history->currentLocation());
}

QWidget *AppShell::page(int rootIndex) const
{
    return m_pages->widget(rootIndex);
}

QWidget *AppShell::currentPage() const
{
    return m_pages->currentWidget();
}

QString AppShell::title() const
{
    return m_appBar->title();
}

bool AppShell::effectiveCanGoBack() const
{
    return m_history->canGoBack();
}

bool AppShell::effectiveCanGoForward() const
{
    return m_history->canGoForward();
}

bool AppShell::handleInAppBack()
{
    if (!m_history->canGoBack())
        return false;
    m_history->goBack();
    return true;
}

void AppShell::handleForward()
{
    m_history->goForward();
}

QCoro::Task<> AppShell::quitApplication()
{
    try {
        // Every log entry written so far is on disk before the window goes.
        co_await AppLogService::instance().flushAndClose();
        if (QWidget *mainWindow = window(); mainWindow && !mainWindow->close())
            throw std::runtime_error("the window refused to close");
    } catch (...) {
        qDebug().noquote() << "Quit flow error: " + describeException(std::current_exception());
    }
    co_return;
}

void AppShell::applyLocation()
{
    const int location = m_history->currentLocation();
    if (const auto sub = resourcesSubDestinationForNavigationLocation(location))
        m_activeResourcesSubDestinationIndex = *sub;
    const int root = currentRootDestinationIndex();
    m_activeRoot->setIndex(root);
    m_pages->setCurrentIndex(root);
    m_appBar->setTitle(titleForRootDestination(root, m_activeResourcesSubDestinationIndex));
    m_back->setEnabled(effectiveCanGoBack());
    m_forward->setEnabled(effectiveCanGoForward());
}

} // namespace quillmere
