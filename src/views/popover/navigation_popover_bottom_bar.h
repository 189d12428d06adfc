#pragma once

#include "input/app_action_handlers.h"
#include "navigation/app_destination.h"
#include "shortcuts/app_action.h"
#include "views/material/icon_button.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quillmere {

class AutoDismissTooltip;

// What a bottom bar button stands for: its icon, its label and the action it runs.
struct NavigationPopoverAction
{
    SymbolCodePoint icon = 0;
    QString label;
    AppAction action{};

    // The label with the action's chord ("Zoom In (Ctrl+=)"), or the bare label where no
    // shortcuts controller is published above `context`.
    QString tooltip(const QWidget *context) const;
};

// The bar at the bottom of a navigation popover: 64 high, its buttons centred in one row.
// Where the row does not fit, it wraps at its gaps (groups stay whole and the gaps keep their
// width) and the bar grows by a row. While its popover is the topmost overlay and the bar is
// shown, the chords of its actions run the bar's handlers.
class NavigationPopoverBottomBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64;
    static constexpr int kRowGap = 8;

    // `children` in one row; the gaps between groups come from gap().
    NavigationPopoverBottomBar(AppActionHandlerMap handlers, const QList<QWidget *> &children,
                               QWidget *parent = nullptr);

    // A gap of `width` between two groups of the row, where the row may wrap.
    static QWidget *gap(int width);
    // The rows the children take now.
    int rowCount() const;

    AppActionHandlers &handlers() const { return *m_handlers; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    AppActionHandlers *m_handlers;
};

// Buttons that belong together, 4 apart.
class NavigationPopoverButtonGroup : public QWidget
{
    Q_OBJECT

public:
    explicit NavigationPopoverButtonGroup(const QList<QWidget *> &children, QWidget *parent = nullptr);
};

// An icon button of the bottom bar. Its tooltip is the action's hint; a secondary handler
// (given the button, e.g. to open a further popover at it) runs on a right click and on a
// press held down, and its hint goes on the tooltip's second line.
class NavigationPopoverActionButton : public IconButton
{
    Q_OBJECT

public:
    using PressHandler = std::function<QCoro::Task<>()>;
    using SecondaryHandler = std::function<void(QWidget *button)>;

    // Held this long, a press runs the secondary handler instead.
    static constexpr int kLongPressMs = 500;

    NavigationPopoverActionButton(NavigationPopoverAction action, PressHandler onPressed, bool enabled = true,
                                  SecondaryHandler onSecondary = {}, QString secondaryHint = {},
                                  QWidget *parent = nullptr);

    const NavigationPopoverAction &action() const { return m_action; }
    bool hasSecondary() const { return isEnabled() && bool(m_onSecondary); }
    QString tooltipText() const;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refreshTooltip();

    NavigationPopoverAction m_action;
    PressHandler m_onPressed;
    SecondaryHandler m_onSecondary;
    QString m_secondaryHint;
    AutoDismissTooltip *m_tooltip = nullptr;
    QTimer m_longPress;
    QMetaObject::Connection m_shortcutsChanged;
};

} // namespace quillmere
