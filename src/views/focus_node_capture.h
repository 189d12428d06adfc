#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillmere {

// Called with the widget that takes the keyboard focus for a destination, so that its owner
// can move the focus there later.
using FocusTargetCallback = std::function<void(QWidget *target)>;

// Reports the focus target enclosing a widget to the callbacks of the destinations it
// stands for (one rail button may stand for several, like "More"). After each change of the
// callbacks, once the current event is done, every callback whose remembered target differs
// from the current one is told.
class FocusNodeCapture : public QObject
{
    Q_OBJECT

public:
    explicit FocusNodeCapture(QWidget *child);

    // Replaces the callbacks, by destination index, and schedules a report.
    void setCallbacks(QHash<int, FocusTargetCallback> callbacks);
    const QHash<int, FocusTargetCallback> &callbacks() const { return m_callbacks; }

    // The nearest widget at or above the child that can take the focus, or null.
    QWidget *focusTarget() const;

private:
    void report();

    QPointer<QWidget> m_child;
    QHash<int, FocusTargetCallback> m_callbacks;
    QHash<int, QPointer<QWidget>> m_reported;
    bool m_reportScheduled = false;
};

} // namespace quillmere
