#pragma once

#include "views/rail/navigation_rail_icon.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QVBoxLayout;

namespace quillmere {

class OverflowNavigationRailMenuItem;

// One destination that did not fit into the rail.
struct OverflowNavigationRailMenuEntry
{
    int index = 0;
    NavigationRailIcon icon;
    QString label;
    bool dividerBefore = false;
    bool selected = false;

    bool operator==(const OverflowNavigationRailMenuEntry &) const = default;
};

// The rail's overflow menu: a Material 3 menu panel laid over the window. A press anywhere
// else dismisses it and still goes on to what was pressed, so a click on a rail destination
// closes the menu and selects the destination at once; a press on the anchor (the "More"
// button) is left to the anchor. Arrow keys, Home, End and Tab move between the items and
// never leave the menu; Escape dismisses it.
class OverflowNavigationRailMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 4;
    static constexpr int kVerticalPadding = 8;
    static constexpr int kMinWidth = 112;
    static constexpr int kMaxWidth = 280;

    explicit OverflowNavigationRailMenu(QWidget *window);
    ~OverflowNavigationRailMenu() override;

    void setEntries(const QList<OverflowNavigationRailMenuEntry> &entries);
    const QList<OverflowNavigationRailMenuEntry> &entries() const { return m_entries; }

    // Puts the menu's top start corner at `anchor` (window coordinates), moved as needed to
    // stay inside the window.
    void setAnchor(const QPoint &anchor);
    // Presses on this widget do not dismiss the menu.
    void setAnchorWidget(QWidget *widget) { m_anchorWidget = widget; }

    QList<OverflowNavigationRailMenuItem *> items() const;
    // The item of destination `index`, or null.
    OverflowNavigationRailMenuItem *item(int index) const;

Q_SIGNALS:
    void itemActivated(int index);
    void dismissed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void place();

    QVBoxLayout *m_column;
    QPointer<QWidget> m_shadow;
    QPointer<QWidget> m_anchorWidget;
    QList<OverflowNavigationRailMenuEntry> m_entries;
    QList<QPointer<OverflowNavigationRailMenuItem>> m_items;
    QPoint m_anchor;
};

} // namespace quillmere
