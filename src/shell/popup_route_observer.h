#pragma once

#include <QHash>
#include <QObject>

#include <functional>

namespace quillmere {

class RouteStack;

// Keeps native web views hidden under every overlay of the window's routes (dialogs, menus,
// popovers): an overlay pushed on the stack covers them until it leaves it again.
class PopupRouteObserver : public QObject
{
    Q_OBJECT

public:
    using Cover = std::function<std::function<void()>()>;

    // `cover` defaults to the process-wide web view cover.
    explicit PopupRouteObserver(RouteStack &routes, Cover cover = {}, QObject *parent = nullptr);
    ~PopupRouteObserver() override;

    int coveringRoutes() const { return int(m_releases.size()); }

private:
    Cover m_cover;
    QHash<QObject *, std::function<void()>> m_releases;
};

} // namespace quillmere
