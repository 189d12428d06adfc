#pragma once

#include "views/rail/overflow_navigation_rail_destination.h"
#include "views/rail/overflow_navigation_rail_menu.h"
#include "views/rail/overflow_navigation_rail_texts.h"
#include "views/rail/rail_layout.h"

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillmere {

class FocusNodeCapture;
class NavigationRailDestinationButton;
class NavigationRailToggleButton;

// A vertical Material 3 navigation rail that never scrolls: it shows the destinations that
// fit into its height and puts the rest into a menu opened from a final "More" destination.
// Collapsed it shows icons with tooltips, extended icons with labels; the toggle button at
// its bottom asks the owner to switch. The owner keeps the selection and the extended state:
// the rail reports choices through its signals and shows what it is told.
class OverflowNavigationRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr SymbolCodePoint kMoreIcon = 0xe5d3;     // more_horiz
    static constexpr SymbolCodePoint kExpandIcon = 0xe5d2;   // menu
    static constexpr SymbolCodePoint kCollapseIcon = 0xe9bd; // menu_open
    static constexpr int kExtendAnimationMs = 200;

    // Covers the native web views while the overflow menu is open; returns the release.
    using WebViewCoverFunction = std::function<std::function<void()>()>;

    explicit OverflowNavigationRail(QWidget *parent = nullptr);
    ~OverflowNavigationRail() override;

    void setDestinations(QList<OverflowNavigationRailDestination> destinations);
    const QList<OverflowNavigationRailDestination> &destinations() const { return m_destinations; }

    // An index into the destinations, or none.
    void setSelectedIndex(std::optional<int> index);
    std::optional<int> selectedIndex() const { return m_selectedIndex; }

    void setExtended(bool extended, bool animate = true);
    bool isExtended() const { return m_extended; }
    // 0 collapsed, 1 extended, in between while animating (eased).
    qreal extendProgress() const { return m_extendProgress; }

    void setTexts(const OverflowNavigationRailTexts &texts);
    const OverflowNavigationRailTexts &texts() const { return m_texts; }

    void setWebViewCover(WebViewCoverFunction cover) { m_cover = std::move(cover); }

    const RailMetrics &metrics() const { return m_metrics; }
    const RailLayout &railLayout() const { return m_layout; }
    // The rail item shown as selected: the selected destination's index when it is in the
    // rail, the "More" position (visibleCount) when it lies in the overflow, else none.
    std::optional<int> selectedRailItem() const;

    NavigationRailDestinationButton *destinationButton(int index) const;
    NavigationRailDestinationButton *moreButton() const { return m_moreButton; }
    NavigationRailToggleButton *toggleButton() const { return m_toggle; }

    bool isOverflowMenuOpen() const { return m_menu != nullptr; }
    OverflowNavigationRailMenu *overflowMenu() const { return m_menu; }
    bool isOverflowMenuOpenedFromKeyboard() const { return m_menu && m_menuOpenedFromKeyboard; }
    // From the keyboard, the selected overflowed destination's item (or the first) takes the
    // focus; from the pointer, none does.
    void openOverflowMenu(bool fromKeyboard);
    void closeOverflowMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void destinationSelected(int index);
    void toggleExtendedRequested();
    void overflowMenuOpenChanged(bool open);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncButtons();
    void relayout();
    void applyWidth();
    void onMoreClicked();
    QList<OverflowNavigationRailMenuEntry> menuEntries() const;
    QPoint menuAnchor() const;
    // Vertical shift of the laid-out rail: negative when the height offered is too small.
    qreal layoutOffset() const;
    QList<QWidget *> focusableButtons() const;
    void releaseCover();

    QList<OverflowNavigationRailDestination> m_destinations;
    std::optional<int> m_selectedIndex;
    bool m_extended = false;
    qreal m_extendProgress = 0;
    OverflowNavigationRailTexts m_texts;
    WebViewCoverFunction m_cover;
    std::function<void()> m_coverRelease;

    RailMetrics m_metrics;
    RailLayout m_layout;

    QList<NavigationRailDestinationButton *> m_buttons;
    QList<FocusNodeCapture *> m_captures;
    NavigationRailDestinationButton *m_moreButton;
    FocusNodeCapture *m_moreCapture;
    NavigationRailToggleButton *m_toggle;
    QVariantAnimation m_extendAnimation;

    QPointer<OverflowNavigationRailMenu> m_menu;
    bool m_menuOpenedFromKeyboard = false;
    bool m_closeScheduled = false;
    bool m_inRelayout = false;
};

} // namespace quillmere
