#include "shell/popup_route_observer.h"

#include "services/web_view_cover.h"
#include "views/route_stack.h"

namespace quillmere {

PopupRouteObserver::PopupRouteObserver(RouteStack &routes, Cover cover, QObject *parent)
    : QObject(parent)
    , m_cover(cover ? std::move(cover) : Cover([] { return WebViewCover::instance().cover(); }))
{
    connect(&routes, &RouteStack::routePushed, this, [this](QWidget *overlay) {
        if (!m_releases.contains(overlay))
            m_releases.insert(overlay, m_cover());
    });
    // Routes leave the stack once they are closed (hidden) or gone, so the release runs at once.
    connect(&routes, &RouteStack::routeRemoved, this, [this](QObject *overlay) {
        if (const auto release = m_releases.take(overlay))
            release();
    });
}

PopupRouteObserver::~PopupRouteObserver()
{
    for (const auto &release : std::as_const(m_releases))
        release();
}

} // namespace quillmere
