#pragma once

#include "foundation/observable.h"
#include "views/scope.h"

namespace quillmere {

// The root destination (0 to 9) the shell shows. Pages compare it with their own index to
// know whether they are active; listeners hear only real changes.
class ActiveRootDestination : public Observable
{
    Q_OBJECT

public:
    explicit ActiveRootDestination(int index, QObject *parent = nullptr)
        : Observable(parent)
        , m_index(index)
    {}

    int index() const { return m_index; }

    void setIndex(int index)
    {
        if (index == m_index)
            return;
        m_index = index;
        notifyListeners();
    }

private:
    int m_index;
};

inline constexpr Scope<ActiveRootDestination> ActiveRootDestinationScope{"ActiveRootDestinationScope"};

} // namespace quillmere
