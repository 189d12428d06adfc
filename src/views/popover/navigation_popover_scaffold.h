#pragma once

#include "navigation/app_destination.h"
#include "theme/app_theme.h"
#include "views/scope.h"

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <functional>

class QStackedWidget;

namespace quillmere {

// The insets around a tab's body: 16 at the sides and the top, 12 at the bottom adjusted by
// the density (12 + 2 x vertical density).
QMarginsF navigationPopoverTabPadding(const VisualDensity &density);

// One tab of a navigation popover: its icon and label in the strip, its body below.
struct NavigationPopoverTab
{
    SymbolCodePoint icon = 0;
    QString label;
    QWidget *body = nullptr;
    bool mirrorIconInRightToLeft = false;
};

// Which tab of a popover is selected. Published to the views under the scaffold so they can
// switch tabs (a search chord while the popover is open selects the search tab).
class NavigationPopoverTabSelection : public QObject
{
    Q_OBJECT

public:
    // `initialIndex` is clamped to the tabs there are.
    NavigationPopoverTabSelection(int length, int initialIndex, QObject *parent = nullptr);

    int length() const { return m_length; }
    int index() const { return m_index; }
    void setIndex(int index);

Q_SIGNALS:
    void indexChanged(int index);

private:
    int m_length;
    int m_index;
};

inline constexpr Scope<NavigationPopoverTabSelection> NavigationPopoverTabSelectionScope{
    "NavigationPopoverTabSelectionScope"};

// The tabbed page the navigation popovers share: a 660 x 520 box with the tab strip (icon
// above label) at the top, the selected tab's body below it and the bottom bar at the bottom,
// on the high surface container colour.
class NavigationPopoverScaffold : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{660, 520};
    static constexpr int kTabStripHeight = 64;

    // Receives a view under the tab selection and the assembled page; returns what to show.
    using Wrapper = std::function<QWidget *(QWidget *context, QWidget *page)>;

    NavigationPopoverScaffold(QList<NavigationPopoverTab> tabs, QWidget *bottomBar, int initialIndex,
                              std::function<void(int index)> onTabTapped = {}, Wrapper wrapper = {},
                              QWidget *parent = nullptr);

    NavigationPopoverTabSelection &selection() const { return *m_selection; }
    int currentIndex() const { return m_selection->index(); }
    // The strip's button of tab `index`, for tests and focus.
    QWidget *tabButton(int index) const;
    QWidget *tabBody(int index) const;
    // A count badge on tab `index`'s icon (none when absent or 0) and the tab's accessible name.
    void setTabBadge(int index, std::optional<int> count, const QString &accessibleName);
    std::optional<int> tabBadge(int index) const;
    QWidget *bottomBar() const { return m_bottomBar; }
    // Where the selection indicator is drawn now, in the strip's coordinates: it slides from the
    // tab left to the tab selected.
    QRectF selectionIndicatorRect() const;
    static constexpr int kIndicatorSlideMs = 250;

    QSize sizeHint() const override { return kSize; }
    QSize minimumSizeHint() const override { return {0, 0}; }
    // The page keeps its size whatever a tab shows (a wrapped note, a bar that wraps).
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NavigationPopoverTabSelection *m_selection;
    QWidget *m_strip = nullptr;
    QStackedWidget *m_bodies;
    QList<QWidget *> m_tabButtons;
    QList<QWidget *> m_tabBodies;
    QWidget *m_bottomBar;
};

} // namespace quillmere
