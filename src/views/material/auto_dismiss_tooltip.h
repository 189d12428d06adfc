#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace quillmere {

// How long a tooltip waits for the pointer to rest and how long it then stays.
struct TooltipTimings
{
    std::optional<std::chrono::milliseconds> wait;
    std::optional<std::chrono::milliseconds> show;

    // The application's: wait 2 s, stay 5 s.
    static TooltipTimings application();

    // Time from the pointer's arrival to the dismissal, or none when the tooltip does not
    // go away by itself (no show time).
    std::optional<std::chrono::milliseconds> dismissDelay() const;
};

// A tooltip that goes away by itself: the tooltip of `child`, dismissed (wait + show) after
// the pointer entered the control even while the pointer still rests there. Attached to the
// child and lives as long as it.
class AutoDismissTooltip : public QObject
{
    Q_OBJECT

public:
    AutoDismissTooltip(QWidget *child, const QString &message,
                       TooltipTimings timings = TooltipTimings::application());

    // The tooltip attached to `child`, if any.
    static AutoDismissTooltip *of(const QWidget *child);

    QString message() const { return m_message; }
    void setMessage(const QString &message);
    bool isDismissPending() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_child;
    QString m_message;
    TooltipTimings m_timings;
    QTimer m_timer;
};

} // namespace quillmere
