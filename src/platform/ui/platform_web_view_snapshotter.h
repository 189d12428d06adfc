#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace quillmere {

class WebViewController;

// A picture of part of a web view and where that part lies in the web view.
struct WebViewSnapshot
{
    QImage image;
    QRect region;
};

// Pictures of embedded web views for the magnifying glass. Each web view page tells it which
// widget shows its controller's page; a snapshot is that widget's pixels under a region, at
// the widget's device pixel ratio times the magnification where the engine paints that fine.
class PlatformWebViewSnapshotter
{
public:
    static PlatformWebViewSnapshotter &instance();

    // `webView` shows `controller`'s page; forgotten when either goes.
    void registerWebView(WebViewController *controller, QWidget *webView);
    QWidget *webViewFor(const WebViewController *controller) const;

    // The pixels of the web view under `region` (in the web view's coordinates, whole pixels
    // around it, within the view); a null image when there is no web view, it is hidden, or
    // the region lies outside it.
    QCoro::Task<WebViewSnapshot> snapshot(QPointer<WebViewController> controller, QRectF region);

private:
    QHash<const QObject *, QPointer<QWidget>> m_views;
};

} // namespace quillmere
