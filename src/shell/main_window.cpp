#include "shell/main_window.h"

#include "shell/popup_route_observer.h"
#include "views/material/bundled_image.h"
#include "views/route_stack.h"

#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// The sizes window managers and task bars draw: the window carries these, not the whole
// 512-pixel image, which would be a megabyte on the X server for every window.
QIcon windowIconImages()
{
    QIcon icon;
    for (const QString &path : appWindowIconPaths())
        icon.addPixmap(QPixmap::fromImage(bundledImage(path)));
    return icon;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QWidget(parent)
    , m_routes(new RouteStack(this, this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Quillmere"));
    setWindowIcon(windowIconImages());
    RouteStackScope.install(this, m_routes);
    // Native web views stay hidden under every dialog, menu and popover.
    new PopupRouteObserver(*m_routes, {}, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    resize(kDefaultSize);
}

void MainWindow::setContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
    releasePaintingHold();
}

void MainWindow::holdPaintingUntilContent(int maxWaitMs)
{
    if (m_content)
        return;
    m_paintingHeld = true;
    setUpdatesEnabled(false);
    QTimer::singleShot(maxWaitMs, this, &MainWindow::releasePaintingHold);
}

void MainWindow::releasePaintingHold()
{
    if (!m_paintingHeld)
        return;
    m_paintingHeld = false;
    setUpdatesEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    Q_EMIT closeRequested();
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Q_EMIT boundsChanged();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT boundsChanged();
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Q_EMIT boundsChanged();
}

} // namespace quillmere
