/*
 * Tracks hover and visible focus for the buttons built on it and turns them into one state-layer
 * opacity. It also makes the activation keys click, passing other keys on to QAbstractButton.
 */
#include "views/material/material_button_base.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace quillmere {

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

MaterialButtonBase::MaterialButtonBase(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

qreal MaterialButtonBase::stateLayerOpacity() const
{
    if (!isEnabled())
        return 0;
    // States do not add up: a button both hovered and focused gets 0.12, not 0.20.
    if (isDown() || isFocusVisible())
        return 0.12;
    return m_hovered ? 0.08 : 0;
}

void MaterialButtonBase::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MaterialButtonBase::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MaterialButtonBase::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Focus from a mouse click shows no ring, but a plain setFocus() call does, as its default
    // reason is OtherFocusReason.
    m_focusVisible = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    QAbstractButton::focusInEvent(event);
}

void MaterialButtonBase::focusOutEvent(QFocusEvent *event)
{
    m_focusVisible = false;
    QAbstractButton::focusOutEvent(event);
}

void MaterialButtonBase::keyPressEvent(QKeyEvent *event)
{
    // Holding the key down clicks once, because repeats are not treated as new presses.
    if (isActivationKey(event->key()) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace quillmere
