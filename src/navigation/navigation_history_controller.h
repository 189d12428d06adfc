#pragma once

#include "foundation/observable.h"
#include "navigation/app_destination.h"

#include <QList>

namespace quillmere {

// Back/forward history of navigation locations. Never empty; starts at home.
class NavigationHistoryController : public Observable
{
    Q_OBJECT

public:
    explicit NavigationHistoryController(QObject *parent = nullptr);

    const QList<NavigationLocation> &entries() const { return m_entries; }
    int index() const { return m_index; }
    NavigationLocation currentLocation() const { return m_entries.at(m_index); }

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index < m_entries.size() - 1; }

    // Drops the forward entries and appends `location`, unless it is already current.
    void navigateTo(NavigationLocation location);
    void goBack();
    void goForward();

private:
    QList<NavigationLocation> m_entries{NavigationLocation::home};
    int m_index = 0;
};

} // namespace quillmere
