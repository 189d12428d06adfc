/*
 * Paints a fixed-height bar with its children centred in one row, and supplies the buttons that go
 * in it. A button runs its primary handler on a click and its secondary one on a right click or a
 * long press, so the mouse handlers and the long-press timer depend on the same down state. Its
 * tooltip is built from the action's shortcut hint and rebuilt when the shortcuts, the parent or
 * the enabled state change.
 */
#include "views/navigation_popover_bottom_bar.h"

#include "foundation/async.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/auto_dismiss_tooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace quillmere {

QString NavigationPopoverAction::tooltip(const QWidget *context) const
{
    return KeyboardShortcutsScope.hintFor(context, action, label);
}

NavigationPopoverBottomBar::NavigationPopoverBottomBar(AppActionHandlerMap handlers,
                                                       const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigation-popover-bottom-bar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(0);
    // Equal stretches at both ends keep the children centred: with 100 to spare, 50 goes to each
    // side.
    row->addStretch(1);
    for (QWidget *child : children)
        row->addWidget(child);
    row->addStretch(1);
    m_handlers = new AppActionHandlers(this, std::move(handlers));
}

void NavigationPopoverBottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::surfaceContainerHigh));
}

NavigationPopoverButtonGroup::NavigationPopoverButtonGroup(const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (QWidget *child : children)
        row->addWidget(child);
}

// The base class reads the icon and label before the member initialiser moves the action away,
// since bases are initialised first. From then on m_action is the one to read, as the parameter
// has been moved from.
NavigationPopoverActionButton::NavigationPopoverActionButton(NavigationPopoverAction action,
                                                             PressHandler onPressed, bool enabled,
                                                             SecondaryHandler onSecondary,
                                                             QString secondaryHint, QWidget *parent)
    : IconButton(action.icon, action.label, parent)
    , m_action(std::move(action))
    , m_onPressed(std::move(onPressed))
    , m_onSecondary(std::move(onSecondary))
    , m_secondaryHint(std::move(secondaryHint))
{
    setObjectName(QStringLiteral("navigation-popover-action-") + actionName(m_action.action));
    setEnabled(enabled);
    m_tooltip = new AutoDismissTooltip(this, m_action.label);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // A press dragged off the button is no longer down, so a timeout then does nothing.
        if (!isDown() || !hasSecondary())
            return;
        // The held press becomes the secondary action; letting go then presses nothing.
        setDown(false);
        m_onSecondary(this);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed)
            startDetached(m_onPressed(), QStringLiteral("while running ") + m_action.label);
    });
    refreshTooltip();
}

QString NavigationPopoverActionButton::tooltipText() const
{
    QString text = m_action.tooltip(this);
    if (hasSecondary() && !m_secondaryHint.isEmpty())
        text += QLatin1Char('\n') + m_secondaryHint;
    return text;
}

void NavigationPopoverActionButton::refreshTooltip()
{
    m_tooltip->setMessage(tooltipText());
    // The chord in the tooltip follows the user's changes.
    KeyboardShortcutsController *controller = KeyboardShortcutsScope.maybeOf(this);
    // Drops the old connection first: this runs on each show and parent change, so connections
    // would otherwise pile up, and the controller found now may be a different one.
    disconnect(m_shortcutsChanged);
    if (controller)
        m_shortcutsChanged = connect(controller, &Observable::changed, this, [this] { refreshTooltip(); });
}

bool NavigationPopoverActionButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::EnabledChange:
        if (m_tooltip) // not while the constructor sets the button up
            refreshTooltip();
        break;
    default:
        break;
    }
    return IconButton::event(event);
}

void NavigationPopoverActionButton::mousePressEvent(QMouseEvent *event)
{
    // The right button acts on the press itself and does not reach the base class.
    if (event->button() == Qt::RightButton && hasSecondary()) {
        event->accept();
        m_onSecondary(this);
        return;
    }
    IconButton::mousePressEvent(event);
    // Started after the base class has handled the press, which is what sets the down state the
    // timeout checks.
    if (event->button() == Qt::LeftButton && hasSecondary())
        m_longPress.start();
}

void NavigationPopoverActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Stopped before the base class handles the release, because clicked can be emitted from
    // inside that call.
    m_longPress.stop();
    IconButton::mouseReleaseEvent(event);
}

} // namespace quillmere
