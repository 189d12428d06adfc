/*
 * Tags widgets with a dynamic property, then walks up the parents of a field giving up the focus
 * to find the nearest visible tagged one.
 */
#include "views/material/focus_scope.h"

#include <QVariant>
#include <QWidget>

namespace quillmere {

namespace {
constexpr const char *kFocusScopeProperty = "quillmere.focusScope";
} // namespace

void markAsFocusScope(QWidget *widget)
{
    widget->setProperty(kFocusScopeProperty, true);
    if (widget->focusPolicy() == Qt::NoFocus)
        widget->setFocusPolicy(Qt::ClickFocus);
}

void releaseFocus(QWidget *widget)
{
    for (QWidget *scope = widget ? widget->parentWidget() : nullptr; scope; scope = scope->parentWidget()) {
        if (scope->property(kFocusScopeProperty).toBool() && scope->isVisible()) {
            scope->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The window itself is tested before the walk stops, so a marked window still counts.
        if (scope->isWindow())
            break;
    }
    if (widget)
        widget->clearFocus();
}

} // namespace quillmere
