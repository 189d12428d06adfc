/*
 * Shows the web page under the lens by taking pictures of the web view and drawing the latest one
 * enlarged. The timer, a moved view and a new web view all lead to take(), which starts the
 * takeSnapshots() coroutine or, if one is running, asks it for another round. Each picture is
 * stored with the host rectangle it covers, so paintEvent() can place it correctly after the lens
 * has moved on. m_taking and m_takeAgain keep the requests to one at a time.
 */
#include "views/magnifier/web_view_magnifier_content.h"

#include "foundation/async.h"
#include "platform/core/web_view_controller.h"
#include "platform/ui/platform_web_view_snapshotter.h"
#include "services/web_view_cover.h"
#include "theme/theme_notifier.h"

#include <QGuiApplication>
#include <QPainter>

namespace quillmere {

WebViewMagnifierContent::WebViewMagnifierContent(WebViewController *webView, QWidget *parent)
    : MagnifyingGlassContent(parent)
    , m_webView(webView)
{
    setObjectName(QStringLiteral("web-view-magnifier-content"));
    m_timer.setInterval(kSnapshotIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &WebViewMagnifierContent::tick);
    m_timer.start();
    // The first picture is asked for now instead of after the first timer interval; with an empty
    // source rectangle the pass ends without one.
    take();
}

WebViewMagnifierContent::~WebViewMagnifierContent()
{
    m_disposed = true;
    m_timer.stop();
}

void WebViewMagnifierContent::setWebView(WebViewController *webView)
{
    if (m_webView == webView)
        return;
    m_webView = webView;
    // The former page's picture stays until the new web view delivers one.
    take();
}

void WebViewMagnifierContent::tick()
{
    // Only while the application is in the foreground: not while another application has the
    // focus, nor while the window is minimised.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || window()->isMinimized())
        return;
    if (WebViewCover::instance().isCovered() || !isVisible())
        return;
    take();
}

void WebViewMagnifierContent::viewChanged(const MagnifyingGlassView &previous)
{
    updateLens(previous);
    if (previous.sourceRect != view().sourceRect || previous.magnification != view().magnification)
        take();
}

void WebViewMagnifierContent::take()
{
    if (m_taking) {
        // Many requests during one snapshot collapse into a single further round, which reads the
        // view as it is then.
        m_takeAgain = true;
        return;
    }
    startDetached(takeSnapshots(), QStringLiteral("while taking a picture of the web page"));
}

QCoro::Task<> WebViewMagnifierContent::takeSnapshots()
{
    const QPointer<WebViewMagnifierContent> self(this);
    m_taking = true;
    do {
        m_takeAgain = false;
        // Looked up in each round, since setWebView() may have changed the controller during the
        // previous wait.
        QWidget *webView = PlatformWebViewSnapshotter::instance().webViewFor(m_webView);
        const QRectF source = view().sourceRect;
        if (!webView || source.isEmpty())
            break;
        // The source rectangle from the glass's host into the web view's own coordinates.
        const QPointF windowPoint = source.topLeft() + view().windowOffset;
        // Mapping the window's origin gives the web view's position negated. For a web view at
        // (40, 60) and a window point of (110, 100), inView is (70, 40); with a source corner of
        // (100, 100), offset is (-30, -60).
        const QPointF inView = QPointF(webView->mapFrom(webView->window(), QPoint(0, 0))) + windowPoint;
        const QPointF offset = inView - source.topLeft(); // host -> web view
        const WebViewSnapshot shot = co_await PlatformWebViewSnapshotter::instance().snapshot(
            m_webView, QRectF(inView, source.size()));
        // The object may be gone after the wait, so self is tested before m_disposed is read.
        if (!self || m_disposed)
            co_return;
        // A null picture leaves the last good one in place.
        if (!shot.image.isNull()) {
            m_image = shot.image;
            // Translated back with the offset from before the wait, so the picture is tied to
            // where it was taken: (70, 40) becomes (100, 100) again.
            m_imageRect = QRectF(shot.region).translated(-offset);
            ++m_snapshots;
            update(view().layout.lensRect().toAlignedRect().adjusted(-1, -1, 1, 1));
            Q_EMIT snapshotTaken();
        }
    } while (m_takeAgain);
    m_taking = false;
}

void WebViewMagnifierContent::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(lensPath());
    const QRectF lens = view().layout.lensRect();
    // Fills the parts of the lens that the picture does not reach after a move.
    painter.fillRect(lens, appTheme(this).color(&color::ColorScheme::surface));
    const double scale = view().magnification;
    // The picture is placed by its distance from the current source corner: taken at 100 with the
    // source now at 110 and magnification 2, it starts 20 pixels left of the lens.
    const QRectF target(lens.topLeft() + (m_imageRect.topLeft() - view().sourceRect.topLeft()) * scale,
                        m_imageRect.size() * scale);
    painter.drawImage(target, m_image, QRectF(m_image.rect()));
}

} // namespace quillmere
