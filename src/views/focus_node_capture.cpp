/*
 * Tells each registered callback which focusable widget encloses the child, and tells it again
 * only when that widget is no longer the one remembered for its key. setCallbacks stores the
 * callbacks and queues one report, which later calls share until it has run.
 */
#include "views/focus_node_capture.h"

#include "foundation/async.h"

namespace quillmere {

FocusNodeCapture::FocusNodeCapture(QWidget *child)
    : QObject(child)
    , m_child(child)
{}

void FocusNodeCapture::setCallbacks(QHash<int, FocusTargetCallback> callbacks)
{
    m_callbacks = std::move(callbacks);
    if (m_reportScheduled)
        return;
    m_reportScheduled = true;
    runAfterFrame(this, [this] {
        m_reportScheduled = false;
        report();
    });
}

QWidget *FocusNodeCapture::focusTarget() const
{
    for (QWidget *widget = m_child; widget; widget = widget->parentWidget()) {
        if (widget->focusPolicy() != Qt::NoFocus)
            return widget;
    }
    return nullptr;
}

void FocusNodeCapture::report()
{
    if (!m_child)
        return;
    QWidget *target = focusTarget();
    // Forgetting removed keys means that a key registered again later is told its target afresh.
    for (auto it = m_reported.begin(); it != m_reported.end();) {
        if (m_callbacks.contains(it.key()))
            ++it;
        else
            it = m_reported.erase(it);
    }
    // Copied: a callback may change the rail, and with it these callbacks.
    const QHash<int, FocusTargetCallback> callbacks = m_callbacks;
    for (auto it = callbacks.cbegin(); it != callbacks.cend(); ++it) {
        // A key without an entry is told even a null target; a remembered null is not repeated.
        const auto remembered = m_reported.constFind(it.key());
        if (remembered != m_reported.cend() && remembered.value() == target)
            continue;
        m_reported.insert(it.key(), target);
        if (it.value())
            it.value()(target);
    }
}

} // namespace quillmere
