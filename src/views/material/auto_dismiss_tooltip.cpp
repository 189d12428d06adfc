/*
 * Gives a widget a tooltip and hides it after a set time. The object is a child of the widget and
 * filters its events: Enter starts a single-shot timer, Leave or Hide stops it, and its expiry
 * hides the tooltip on screen. Showing the tooltip is left to Qt.
 */
#include "views/material/auto_dismiss_tooltip.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QToolTip>

namespace quillmere {

TooltipTimings TooltipTimings::application()
{
    return {std::chrono::milliseconds(kTooltipWaitMs), std::chrono::milliseconds(kTooltipShowMs)};
}

std::optional<std::chrono::milliseconds> TooltipTimings::dismissDelay() const
{
    // A show time that is unset or not above zero means no dismissal, while an unset wait counts
    // as 0. For example, 2000 ms and 5000 ms give 7000 ms.
    if (!show || *show <= std::chrono::milliseconds::zero())
        return std::nullopt;
    return wait.value_or(std::chrono::milliseconds::zero()) + *show;
}

AutoDismissTooltip::AutoDismissTooltip(QWidget *child, const QString &message, TooltipTimings timings)
    : QObject(child)
    , m_child(child)
    , m_timings(timings)
{
    setObjectName(QStringLiteral("quillmere.autoDismissTooltip"));
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [] {
        if (QToolTip::isVisible())
            QToolTip::hideText();
    });
    setMessage(message);
    child->installEventFilter(this);
}

AutoDismissTooltip *AutoDismissTooltip::of(const QWidget *child)
{
    // Only direct children are searched, so the tooltip of a nested control is not taken for this
    // widget's own.
    return child ? child->findChild<AutoDismissTooltip *>(QStringLiteral("quillmere.autoDismissTooltip"),
                                                          Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void AutoDismissTooltip::setMessage(const QString &message)
{
    m_message = message;
    if (!m_child)
        return;
    m_child->setToolTip(message);
    // The tooltip names the control for assistive technology too.
    m_child->setAccessibleName(message);
}

bool AutoDismissTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_child) {
        switch (event->type()) {
        case QEvent::Enter:
            if (const auto delay = m_timings.dismissDelay())
                m_timer.start(*delay);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            m_timer.stop();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillmere
