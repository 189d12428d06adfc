#pragma once

#include "foundation/observable.h"

namespace quillmere {

// A one-shot request to focus a search field. The view owning the field listens and, when
// consume() answers true, focuses it after the current frame. A request made while nobody
// listens waits for the next consumer.
class FocusRequest : public Observable
{
    Q_OBJECT

public:
    using Observable::Observable;

    bool isPending() const { return m_pending; }

    void request()
    {
        m_pending = true;
        notifyListeners();
    }

    bool consume()
    {
        const bool pending = m_pending;
        m_pending = false;
        return pending;
    }

private:
    bool m_pending = false;
};

} // namespace quillmere
