#include "platform/webengine/qt_web_engine_web_view.h"

#include "services/web_view_click_barrier.h"

#include <QChildEvent>
#include <QEvent>

namespace quillmere {

QtWebEngineWebView::QtWebEngineWebView(QWidget *parent)
    : QWebEngineView(parent)
{}

bool QtWebEngineWebView::event(QEvent *event)
{
    // The page is drawn, and receives the pointer, in a child widget the engine adds later.
    if (event->type() == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool QtWebEngineWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        WebViewClickBarrier::instance().handleWebViewClick();
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace quillmere
