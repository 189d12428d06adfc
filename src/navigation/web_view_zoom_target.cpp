/*
 * Holds the chosen zoom of a web page and gives it to the engine again when a page arrives.
 * setZoom() asks the platform and stores what was really applied. The navigation controller's
 * changes show when a page has loaded, which leads to an immediate correction and, for a zoom
 * other than 1.0, a second one by timer. A pending zoom lives only until it is given again, the
 * page goes or the user picks another.
 */
#include "navigation/web_view_zoom_target.h"

#include "foundation/async.h"
#include "navigation/web_view_navigation_controller.h"
#include "platform/core/web_view_controller.h"
#include "services/platform_web_view_zoom_controller.h"

#include <algorithm>

namespace quillmere {

namespace {

// Must stay in ascending order: the search up takes the first hit from the front, the search down
// the first from the back. From 1.2 that gives 1.25 and 1.1; from 1.1 it gives 1.25 and 1.0.
constexpr double kSteps[] = {1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
constexpr double kOnStep = 0.005;

} // namespace

std::optional<double> steppedWebZoom(bool zoomIn, double current)
{
    if (zoomIn) {
        for (double step : kSteps) {
            if (step > current + kOnStep)
                return step;
        }
        return std::nullopt;
    }
    for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
        if (*it < current - kOnStep)
            return *it;
    }
    return std::nullopt;
}

WebViewZoomTarget::WebViewZoomTarget(WebViewController *webView, WebViewNavigationController *navigation,
                                     PlatformWebViewZoomController &platform, QObject *parent)
    : ZoomTarget(parent)
    , m_webView(webView)
    , m_navigation(navigation)
    , m_platform(platform)
{
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(kReapplyMs);
    connect(&m_pendingTimer, &QTimer::timeout, this, &WebViewZoomTarget::reapply);
    if (navigation)
        connect(navigation, &Observable::changed, this, &WebViewZoomTarget::followNavigation);
}

WebViewZoomTarget::~WebViewZoomTarget()
{
    dispose();
}

void WebViewZoomTarget::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_pendingTimer.stop();
    if (m_navigation)
        disconnect(m_navigation, nullptr, this, nullptr);
}

bool WebViewZoomTarget::isReady() const
{
    return !m_disposed && m_webView && m_navigation && m_navigation->isPageLoaded();
}

void WebViewZoomTarget::notify()
{
    if (!m_disposed)
        notifyListeners();
}

void WebViewZoomTarget::followNavigation()
{
    // The navigation controller also reports search changes, so m_wasLoaded is needed to act once
    // per arrival and not on every signal.
    const bool loaded = isReady();
    if (loaded && !m_wasLoaded && m_webView) {
        // A page arrived: it shows the chosen zoom, now and once the engine has settled.
        const std::optional<double> engine = m_webView->zoomFactor();
        if (engine && *engine != m_zoom) {
            m_pending = m_zoom;
            reapply();
        }
        if (m_zoom != 1.0) {
            // Set anew because the reapply() above clears m_pending while the timer is not
            // running.
            m_pending = m_zoom;
            m_pendingTimer.start();
        }
    } else if (!loaded && m_pending) {
        // A page going away takes the pending zoom with it; the next one gets it on arrival.
        m_pendingTimer.stop();
        m_pending.reset();
    }
    m_wasLoaded = loaded;
    notify();
}

void WebViewZoomTarget::reapply()
{
    if (!m_pending || !m_webView)
        return;
    const std::optional<double> engine = m_webView->zoomFactor();
    if (engine && *engine != *m_pending)
        m_webView->setZoomFactor(*m_pending);
    // A single-shot timer is no longer active when it fires, so the last attempt ends the pending
    // state.
    if (!m_pendingTimer.isActive())
        m_pending.reset();
}

QCoro::Task<> WebViewZoomTarget::setZoom(double zoom)
{
    if (!isReady())
        co_return;
    const double clamped = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The user's choice replaces whatever was waiting to be given again.
    m_pendingTimer.stop();
    m_pending.reset();
    const QPointer<WebViewZoomTarget> self(this);
    const std::optional<double> applied = co_await m_platform.setZoom(m_webView, clamped, m_zoom);
    // The target may be destroyed or disposed during the wait, and an empty result means no zoom
    // to store; m_zoom then keeps its value.
    if (!self || m_disposed || !applied)
        co_return;
    if (*applied != m_zoom) {
        m_zoom = *applied;
        notify();
    }
}

} // namespace quillmere
