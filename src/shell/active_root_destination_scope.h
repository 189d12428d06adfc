#pragma once

#include "foundation/observable.h"
#include "navigation/app_destination.h"
#include "views/scope.h"

namespace quillmere {

// The root destination the shell shows. Pages compare it with their own index to
// know whether they are active; listeners hear only real changes.
class ActiveRootDestination : public Observable
{
    Q_OBJECT

public:
    explicit ActiveRootDestination(RootDestination index, QObject *parent = nullptr)
        : Observable(parent)
        , m_index(index)
    {}

    RootDestination index() const { return m_index; }

    void setIndex(RootDestination index)
    {
        if (index == m_index)
            return;
        m_index = index;
        notifyListeners();
    }

private:
    RootDestination m_index;
};

inline constexpr Scope<ActiveRootDestination> ActiveRootDestinationScope{"ActiveRootDestinationScope"};

} // namespace quillmere
