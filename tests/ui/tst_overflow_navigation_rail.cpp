/*
 * Tests a navigation rail that moves the destinations it has no room for into a menu behind a
 * "More" button. RailLayout and RailMetrics are checked as plain calculations; the other tests put
 * the rail into a RailHost window, whose height decides how many of the ten destinations overflow,
 * often 340 px, where five remain. They then click, type or resize and read the state of the rail,
 * its menu, the keyboard focus and the route stack. Each of them builds its own host, and those
 * that look at the focus widget wait for an active window first, as Qt reports none otherwise.
 */
#include "views/rail/navigation_rail_destination_button.h"
#include "views/rail/navigation_rail_toggle_button.h"
#include "views/rail/overflow_navigation_rail.h"
#include "views/rail/overflow_navigation_rail_menu_item.h"
#include "views/rail/rail_layout.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

using namespace quillmere;

namespace {

// Ten destinations grouped like the Resources hub: {0, 1}, {2, 3, 4}, {5}, {6, 7}, {8, 9}.
const QList<bool> kGroups{false, false, true, false, false, true, true, false, true, false};

// 10 rows of 44, four group gaps of 16.
constexpr qreal kAllSlots = 10 * 44 + 4 * 16;
// Top margin 8, toggle 44 with 8 below it.
constexpr qreal kReserved = 8 + 8 + 44;

// Label, tooltip and group start follow from the index, so a test can tell a button or a menu item
// by its number alone.
QList<OverflowNavigationRailDestination> tenDestinations()
{
    QList<OverflowNavigationRailDestination> destinations;
    for (int i = 0; i < 10; ++i) {
        OverflowNavigationRailDestination destination;
        destination.icon = NavigationRailIcon::symbol(0xe88a);
        destination.selectedIcon = NavigationRailIcon::symbol(0xe88a, true);
        destination.label = QStringLiteral("Destination %1").arg(i);
        destination.tooltip = QStringLiteral("Destination %1 (Alt+%1)").arg(i);
        destination.startsGroup = kGroups.at(i);
        destinations.append(destination);
    }
    return destinations;
}

// A window holding the rail beside a page, with the main window's route stack.
struct RailHost
{
    QWidget window;
    RouteStack routes{&window};
    QWidget *page = new QWidget;
    OverflowNavigationRail *rail = new OverflowNavigationRail;

    explicit RailHost(int height)
    {
        RouteStackScope.install(&window, &routes);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(rail);
        row->addWidget(page, 1);
        page->setFocusPolicy(Qt::StrongFocus);
        rail->setDestinations(tenDestinations());
        // The height is set before the window is shown, so the first layout already has the
        // overflow a test asked for. The width of 600 leaves room for the menu beside the rail.
        window.resize(600, height);
        window.show();
    }

    QStringList menuItemNames() const
    {
        QStringList names;
        if (OverflowNavigationRailMenu *menu = rail->overflowMenu()) {
            for (OverflowNavigationRailMenuItem *item : menu->items())
                names << item->objectName();
        }
        return names;
    }
};

} // namespace

class TestOverflowNavigationRail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    // The slots of kGroups add up to 44, 88, 148, 192, 236, 296, 356, 400, 460 and 504. If the
    // height less kReserved holds the last sum, nothing overflows. Otherwise "More" takes 44 of
    // it, and the largest sum that still fits gives visibleCount. One pixel short of ten leaves
    // 503 - 44 = 459, just under 460, so eight destinations stay.
    void layoutComputation_data()
    {
        QTest::addColumn<QList<bool>>("groups");
        QTest::addColumn<qreal>("topInset");
        QTest::addColumn<qreal>("bottomInset");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("visibleCount");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<qreal>("moreTop");
        QTest::addColumn<qreal>("minHeight");

        QTest::newRow("room for ten")
            << kGroups << 0.0 << 0.0 << 800.0 << 10 << false << 8 + kAllSlots << kReserved;
        QTest::newRow("exactly room for ten")
            << kGroups << 0.0 << 0.0 << kReserved + kAllSlots << 10 << false << 8 + kAllSlots << kReserved;
        // One pixel short: "More" needs a row of its own, so two destinations give way.
        QTest::newRow("a pixel short of ten")
            << kGroups << 0.0 << 0.0 << kReserved + kAllSlots - 1 << 8 << true << 8.0 + 400 << kReserved + 44;
        // Five slots (44, 44, 60, 44, 44) and "More" fill the room exactly.
        QTest::newRow("room for five")
            << kGroups << 0.0 << 0.0 << kReserved + 236 + 44 << 5 << true << 8.0 + 236 << kReserved + 44;
        // The sixth slot starts a group: 16 more would not be enough for it and "More".
        QTest::newRow("short of six")
            << kGroups << 0.0 << 0.0 << kReserved + 296 + 44 - 1 << 5 << true << 8.0 + 236 << kReserved + 44;
        // 100 less kReserved leaves 40, which is not even enough for "More", so no destination
        // shows. minHeight is 104 here, more than the height passed in: the function reports what
        // it needs and still returns a layout.
        QTest::newRow("very low window")
            << kGroups << 0.0 << 0.0 << 100.0 << 0 << true << 8.0 << kReserved + 44;
        // Both insets take away height, 24 + 10 = 34, but only the top one moves the rows down.
        // Two slots of 44 fit, so "More" starts at 24 + 8 + 88 = 120.
        QTest::newRow("insets") << kGroups << 24.0 << 10.0 << 34 + kReserved + 88 + 44 << 2 << true
                                << 24 + 8.0 + 88 << 34 + kReserved + 44;
        // The first destination never gets the group gap.
        QTest::newRow("first starts a group")
            << QList<bool>{true, false} << 0.0 << 0.0 << 400.0 << 2 << false << 8.0 + 88 << kReserved;
        QTest::newRow("no destinations")
            << QList<bool>{} << 0.0 << 0.0 << 400.0 << 0 << false << 8.0 << kReserved;
    }

    void layoutComputation()
    {
        QFETCH(QList<bool>, groups);
        QFETCH(qreal, topInset);
        QFETCH(qreal, bottomInset);
        QFETCH(qreal, height);
        const RailLayout layout = RailLayout::compute(groups, RailMetrics{}, topInset, bottomInset, height);
        QTEST(layout.visibleCount, "visibleCount");
        QTEST(layout.overflows, "overflows");
        QTEST(layout.moreTop, "moreTop");
        QTEST(layout.minHeight, "minHeight");
    }

    void metricsFollowLabels()
    {
        TextStyle style = buildAppTheme(Brightness::light).text.labelMedium;
        const RailMetrics shortLabels = RailMetrics::of({QStringLiteral("Home")}, style, true);
        QCOMPARE(shortLabels.minWidth, 80.0);
        QCOMPARE(shortLabels.extendedWidth, 256.0);
        QCOMPARE(shortLabels.destinationHeight, 44.0);

        // Sixty wide letters need more than the usual 256, so the width follows the label: its
        // advance plus 89. The short label in the same list makes no difference, as the widest one
        // decides.
        const QString longLabel(60, QLatin1Char('W'));
        const qreal advance = QFontMetricsF(style.font).horizontalAdvance(longLabel);
        QCOMPARE(RailMetrics::of({QStringLiteral("Home"), longLabel}, style, false).extendedWidth,
                 advance + 80 + 8 + 1);

        // Tall labels make extended rows taller; collapsed rows show no label.
        style.lineHeight = 60;
        QCOMPARE(RailMetrics::of({QStringLiteral("Home")}, style, true).destinationHeight, 60.0);
        QCOMPARE(RailMetrics::of({QStringLiteral("Home")}, style, false).destinationHeight, 44.0);
    }

    void railShowsWhatFits_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("visibleCount");
        QTest::addColumn<QStringList>("menuItems");
        QTest::addColumn<int>("dividers");

        QTest::newRow("room for ten") << int(kReserved + kAllSlots) << 10 << QStringList() << 0;
        QStringList fromFive;
        for (int i = 5; i < 10; ++i)
            fromFive << QStringLiteral("overflow-navigation-rail-menu-%1").arg(i);
        // 5 starts a group but is the menu's first item; 6 and 8 get dividers.
        QTest::newRow("room for five") << int(kReserved + 236 + 44) << 5 << fromFive << 2;
        QStringList all;
        for (int i = 0; i < 10; ++i)
            all << QStringLiteral("overflow-navigation-rail-menu-%1").arg(i);
        // Groups start at 2, 5, 6 and 8. With all ten destinations in the menu none of these is
        // the first item, so each of the four gets its divider.
        QTest::newRow("very low window") << 100 << 0 << all << 4;
    }

    void railShowsWhatFits()
    {
        QFETCH(int, height);
        QFETCH(int, visibleCount);
        QFETCH(QStringList, menuItems);
        QFETCH(int, dividers);

        RailHost host(height);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        QCOMPARE(rail.height(), height);
        QCOMPARE(rail.railLayout().visibleCount, visibleCount);
        // Every destination keeps a button even when it has overflowed; the button is only hidden,
        // so all ten can be asked for at any height.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(rail.destinationButton(i)->isVisible(), i < visibleCount);
        const bool overflows = !menuItems.isEmpty();
        QCOMPARE(rail.moreButton()->isVisible(), overflows);

        // The toggle always sits 8 above the bottom edge, however low the window.
        NavigationRailToggleButton *toggle = rail.toggleButton();
        QVERIFY(toggle->isVisible());
        // QRect::bottom() is the last pixel row inside, so the + 1 gives the true edge. At a
        // height of 340 the toggle runs from 288 to 332, and the row of "More", from 244 to 288,
        // ends right where it begins.
        QCOMPARE(toggle->geometry().bottom() + 1, height - 8);
        QCOMPARE(toggle->geometry().top(), height - 8 - 44);

        if (overflows) {
            // "More" comes right after the last destination that fits, in its own row.
            const int moreTop = rail.moreButton()->geometry().top();
            if (visibleCount > 0)
                QCOMPARE(moreTop, rail.destinationButton(visibleCount - 1)->geometry().bottom() + 1);
            QVERIFY(rail.moreButton()->geometry().bottom() < toggle->geometry().top());

            QTest::mouseClick(rail.moreButton(), Qt::LeftButton);
            QVERIFY(rail.isOverflowMenuOpen());
            QCOMPARE(host.menuItemNames(), menuItems);
            OverflowNavigationRailMenu *menu = rail.overflowMenu();
            // Dividers are told from items by their height of 1 px. Only direct children are
            // searched, so nothing inside an item can be counted by mistake.
            const auto lines = menu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            int dividerCount = 0;
            for (QWidget *line : lines)
                dividerCount += line->height() == 1 ? 1 : 0;
            QCOMPARE(dividerCount, dividers);
            // The menu opens beside the rail, level with "More" unless it would leave the window.
            const QPoint menuInRail = rail.mapFrom(&host.window, menu->pos());
            QCOMPARE(menuInRail.x(), rail.width());
            // The inner qMin lifts the menu until it ends 8 above the bottom edge. The outer qMax
            // has the last word: a menu too tall for the window keeps its top at 8.
            QCOMPARE(menuInRail.y(), qMax(8, qMin(moreTop, height - 8 - menu->height())));
        } else {
            QCOMPARE(rail.destinationButton(9)->geometry().bottom() + 1, 8 + int(kAllSlots));
            rail.openOverflowMenu(true);
            QVERIFY(!rail.isOverflowMenuOpen());
        }
    }

    void overflowSelectionStaysOnMore()
    {
        RailHost host(int(kReserved + 236 + 44));
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        QSignalSpy selected(&rail, &OverflowNavigationRail::destinationSelected);
        // Plays the part of the rail's owner: a choice is reported through destinationSelected,
        // and the handler passes it back with setSelectedIndex.
        connect(&rail, &OverflowNavigationRail::destinationSelected, &rail,
                [&rail](int index) { rail.setSelectedIndex(index); });

        rail.setSelectedIndex(7);
        // This 5 is a row of the rail, not destination 5. Destinations 0 to 4 take rows 0 to 4,
        // and "More" in the row after them stands in for the hidden destination 7.
        QCOMPARE(rail.selectedRailItem(), std::optional<int>(5));
        QVERIFY(rail.moreButton()->isSelected());
        for (int i = 0; i < 5; ++i)
            QVERIFY(!rail.destinationButton(i)->isSelected());

        QTest::mouseClick(rail.moreButton(), Qt::LeftButton);
        OverflowNavigationRailMenu *menu = rail.overflowMenu();
        QVERIFY(menu);
        // item() takes the index of a destination, not a position in the menu, which holds 5 to 9
        // here and has 7 as its third entry.
        QVERIFY(menu->item(7)->isSelected());
        QVERIFY(!menu->item(6)->isSelected());
        // Choosing the selected destination again closes the menu and keeps "More" selected.
        QTest::mouseClick(menu->item(7), Qt::LeftButton);
        // A single signal, from the click: the setSelectedIndex(7) before it sent none. The
        // handler depends on this, because a signal for an index set in code would make it call
        // itself again.
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 7);
        QVERIFY(!rail.isOverflowMenuOpen());
        QVERIFY(rail.moreButton()->isSelected());

        // A destination in the rail takes the highlight from "More".
        QTest::mouseClick(rail.destinationButton(2), Qt::LeftButton);
        QCOMPARE(selected.size(), 2);
        QVERIFY(rail.destinationButton(2)->isSelected());
        QVERIFY(!rail.moreButton()->isSelected());

        // An index outside the list selects nothing.
        rail.setSelectedIndex(12);
        QCOMPARE(rail.selectedRailItem(), std::nullopt);
        QVERIFY(!rail.moreButton()->isSelected());
    }

    void keyboardOpenedMenuFocus_data()
    {
        QTest::addColumn<int>("key"); // 0: a mouse click
        QTest::addColumn<int>("selection");
        QTest::addColumn<QString>("focused"); // empty: no item has the focus

        QTest::newRow("Enter, selection in the overflow")
            << int(Qt::Key_Return) << 7 << QStringLiteral("overflow-navigation-rail-menu-7");
        QTest::newRow("Space, selection in the overflow")
            << int(Qt::Key_Space) << 9 << QStringLiteral("overflow-navigation-rail-menu-9");
        QTest::newRow("Numpad Enter, selection in the rail")
            << int(Qt::Key_Enter) << 2 << QStringLiteral("overflow-navigation-rail-menu-5");
        QTest::newRow("mouse click") << 0 << 7 << QString();
    }

    // Opened with a key, the menu gives the focus to the selected item, or to its first item if
    // the selection is in the rail, as with selection 2 and item 5. After a mouse click the menu
    // itself holds the focus, ready for the arrow keys.
    void keyboardOpenedMenuFocus()
    {
        QFETCH(int, key);
        QFETCH(int, selection);
        QFETCH(QString, focused);

        RailHost host(int(kReserved + 236 + 44));
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        rail.setSelectedIndex(selection);
        NavigationRailDestinationButton *more = rail.moreButton();
        if (key == 0) {
            QTest::mouseClick(more, Qt::LeftButton);
        } else {
            more->setFocus(Qt::TabFocusReason);
            QTest::keyClick(more, Qt::Key(key));
        }
        QVERIFY(rail.isOverflowMenuOpen());
        QCOMPARE(rail.isOverflowMenuOpenedFromKeyboard(), key != 0);
        OverflowNavigationRailMenu *menu = rail.overflowMenu();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && (focus == menu || menu->isAncestorOf(focus)));
        // The cast gives null when the menu itself has the focus. That is the expected outcome of
        // the mouse row, which therefore names no item.
        auto *item = qobject_cast<OverflowNavigationRailMenuItem *>(focus);
        QCOMPARE(item ? item->objectName() : QString(), focused);
        if (item)
            QVERIFY(item->isFocusVisible());

        // Down steps through the items and Tab does not leave the menu; Escape closes it and
        // gives the focus back to "More".
        QTest::keyClick(focus, Qt::Key_Down);
        QVERIFY(qobject_cast<OverflowNavigationRailMenuItem *>(QApplication::focusWidget()));
        // Seven presses are more than the menu's five items, so a focus able to leave past the
        // last one would have done so. The focus widget is looked up for each press because the
        // previous one may have moved it.
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(menu->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!rail.isOverflowMenuOpen());
        QCOMPARE(QApplication::focusWidget(), more);
    }

    void menuIsARouteAndCoversWebViews()
    {
        RailHost host(int(kReserved + 236 + 44));
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        int covers = 0;
        // The cover works as a pair of calls: the rail calls this function when the menu opens and
        // the one it returns when the menu goes. covers is therefore 1 while the menu is open and
        // has to be 0 again after every way of closing it.
        rail.setWebViewCover([&covers] {
            ++covers;
            return [&covers] { --covers; };
        });

        QTest::mouseClick(rail.moreButton(), Qt::LeftButton);
        QCOMPARE(covers, 1);
        QCOMPARE(host.routes.depth(), 2);
        QVERIFY(host.routes.isCovered(host.page));
        QVERIFY(host.routes.isCovered(&rail));

        // A press beside the menu closes it and still reaches what was pressed.
        QTest::mouseClick(host.page, Qt::LeftButton);
        QVERIFY(!rail.isOverflowMenuOpen());
        QCOMPARE(covers, 0);
        QCOMPARE(host.routes.depth(), 1);
        QVERIFY(host.page->hasFocus());

        // So does a click on a destination of the rail, which is chosen as well.
        QSignalSpy selected(&rail, &OverflowNavigationRail::destinationSelected);
        QTest::mouseClick(rail.moreButton(), Qt::LeftButton);
        QVERIFY(rail.isOverflowMenuOpen());
        QTest::mouseClick(rail.destinationButton(1), Qt::LeftButton);
        QVERIFY(!rail.isOverflowMenuOpen());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 1);

        // "More" itself toggles the menu.
        QTest::mouseClick(rail.moreButton(), Qt::LeftButton);
        QVERIFY(rail.isOverflowMenuOpen());
        // "More" lies outside the menu, and a press outside closes it. If the same click were then
        // taken as a request to open, the menu would come straight back; the next check rules that
        // out.
        QTest::mouseClick(rail.moreButton(), Qt::LeftButton);
        QVERIFY(!rail.isOverflowMenuOpen());
        QCOMPARE(covers, 0);

        // Disposing the rail with the menu open releases the cover and takes the menu away.
        rail.openOverflowMenu(false);
        QCOMPARE(covers, 1);
        // From here on host.rail and the reference rail must not be used, as their object is gone.
        // The host can still be destroyed as usual, because a deleted widget takes itself out of
        // its parent and layout.
        delete host.rail;
        QCOMPARE(covers, 0);
        QCOMPARE(host.routes.depth(), 1);
    }

    void growingTheWindowClosesTheMenu()
    {
        RailHost host(int(kReserved + 236 + 44));
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        QSignalSpy openChanged(&rail, &OverflowNavigationRail::overflowMenuOpenChanged);
        rail.openOverflowMenu(false);

        // Still overflowing: the menu stays and follows "More".
        host.window.resize(600, int(kReserved + 296 + 44));
        // 60 + 296 + 44 = 400 is exactly enough for six destinations and "More". Destination 5
        // moves from the open menu into the rail, which leaves 6 as the first item.
        QTRY_COMPARE(rail.railLayout().visibleCount, 6);
        QVERIFY(rail.isOverflowMenuOpen());
        QCOMPARE(rail.overflowMenu()->items().constFirst()->index(), 6);

        host.window.resize(600, 700);
        QTRY_VERIFY(!rail.isOverflowMenuOpen());
        // One signal for opening and one for closing. The first resize changed the items but kept
        // the menu open, so it adds none.
        QCOMPARE(openChanged.size(), 2);
        QVERIFY(!rail.moreButton()->isVisible());
    }

    void focusTargetsAreReported()
    {
        RailHost host(int(kReserved + 236 + 44));
        QList<OverflowNavigationRailDestination> destinations = tenDestinations();
        QHash<int, QList<QWidget *>> reported;
        for (int i : {2, 7, 9})
            destinations[i].onFocusNode = [&reported, i](QWidget *target) { reported[i].append(target); };
        // Takes the place of the list set by RailHost, which had no callbacks. With five rows
        // visible, 2 has a button of its own while 7 and 9 share "More".
        host.rail->setDestinations(destinations);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        OverflowNavigationRail &rail = *host.rail;

        // After the frame: a visible destination reports its button, overflowed ones "More".
        QTRY_COMPARE(reported.size(), 3);
        QCOMPARE(reported[2], QList<QWidget *>{rail.destinationButton(2)});
        QCOMPARE(reported[7], QList<QWidget *>{rail.moreButton()});
        QCOMPARE(reported[9], QList<QWidget *>{rail.moreButton()});

        // An unchanged target is not reported again; a moved one is.
        host.window.resize(600, int(kReserved + 236 + 44) + 10);
        // The resize before this one, to 350, still shows five destinations, as a sixth needs 400,
        // and must report nothing. At 700 all ten fit, so 7 and 9 move to their own buttons while
        // 2 keeps the one it had.
        host.window.resize(600, 700);
        QTRY_COMPARE(reported[9].size(), 2);
        QCOMPARE(reported[9].last(), rail.destinationButton(9));
        QCOMPARE(reported[7].last(), rail.destinationButton(7));
        QCOMPARE(reported[2].size(), 1);

        // The owner can move the keyboard focus onto what it was given.
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        reported[9].last()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), rail.destinationButton(9));
    }

    void toggleExtendsAndCollapses()
    {
        RailHost host(700);
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        OverflowNavigationRailTexts texts;
        texts.toggleTooltip = QStringLiteral("Expand Menu (Ctrl+Alt+E)");
        texts.toggleKey = QStringLiteral("resources-hub-rail-toggle");
        rail.setTexts(texts);
        // The rail only asks for the change and leaves it to its owner. Did it also switch by
        // itself, this handler would switch it back and isExtended would be false after the key
        // press.
        connect(&rail, &OverflowNavigationRail::toggleExtendedRequested, &rail,
                [&rail] { rail.setExtended(!rail.isExtended()); });

        NavigationRailToggleButton *toggle =
            rail.findChild<NavigationRailToggleButton *>(QStringLiteral("resources-hub-rail-toggle"));
        QCOMPARE(toggle, rail.toggleButton());
        QCOMPARE(rail.width(), 80);
        // The accessible name has to read like the tooltip without the shortcut in brackets.
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Expand Menu"));
        QCOMPARE(toggle->toolTip(), texts.toggleTooltip);
        QCOMPARE(rail.destinationButton(3)->toolTip(), QStringLiteral("Destination 3 (Alt+3)"));
        QCOMPARE(rail.destinationButton(3)->accessibleName(), QStringLiteral("Destination 3"));

        toggle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(toggle, Qt::Key_Return);
        // isExtended changes at once, while extendProgress and the width follow in an animation.
        // That is why the checks on those two wait and this one does not.
        QVERIFY(rail.isExtended());
        // Half way the label is already in, the tooltip gone, the rail still growing.
        QTRY_VERIFY(rail.extendProgress() > 0.3);
        QVERIFY(toggle->toolTip().isEmpty());
        QTRY_COMPARE(rail.extendProgress(), 1.0);
        // A widget's width is a whole number, so a fractional extendedWidth is rounded up. Taking
        // off 0.001 first keeps rounding noise from adding a pixel: 256.0002 gives 256, not 257.
        QCOMPARE(rail.width(), qCeil(rail.metrics().extendedWidth - 0.001));
        QCOMPARE(toggle->accessibleName(), QStringLiteral("Collapse Menu"));
        QCOMPARE(toggle->icon(), OverflowNavigationRail::kCollapseIcon);
        // The pill is 56 wide around x = 40, the middle of the collapsed rail of 80, and 32 high
        // around y = 22, the middle of a 44 row. Extending the rail leaves it there, so the icon
        // column does not shift.
        QCOMPARE(toggle->highlightRect(), QRectF(40 - 28, 6, 56, 32));
        QVERIFY(rail.destinationButton(3)->toolTip().isEmpty());

        // Collapsing while the overflow menu is open closes the menu as well.
        host.window.resize(600, 300);
        QTRY_VERIFY(rail.railLayout().overflows);
        rail.openOverflowMenu(false);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!rail.isOverflowMenuOpen());
        QVERIFY(!rail.isExtended());
        QTRY_COMPARE(rail.width(), 80);
        QCOMPARE(toggle->toolTip(), texts.toggleTooltip);
    }

    void rightToLeftOpensTheMenuTowardsTheStart()
    {
        RailHost host(int(kReserved + 236 + 44));
        host.window.setLayoutDirection(Qt::RightToLeft);
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        // QRect::right() is the last pixel inside, hence the - 1 here and the + 1 for the menu,
        // which must end exactly where the rail begins.
        QCOMPARE(rail.geometry().right(), host.window.width() - 1);
        rail.openOverflowMenu(false);
        OverflowNavigationRailMenu *menu = rail.overflowMenu();
        QVERIFY(menu);
        QCOMPARE(menu->geometry().right() + 1, rail.geometry().left());
        // The pill sits on the icon column at the rail's start, which is now its right edge.
        rail.setExtended(true, false);
        NavigationRailDestinationButton *button = rail.destinationButton(0);
        QCOMPARE(button->indicatorRect().center().x(), button->width() - 40.0);
    }

    void arrowKeysWalkTheRail()
    {
        RailHost host(int(kReserved + 236 + 44));
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        OverflowNavigationRail &rail = *host.rail;
        rail.destinationButton(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), rail.destinationButton(0));
        // Four presses reach destination 4 and the fifth goes to "More", past the hidden
        // destinations. At the top and at the toggle the focus stays where it is and does not wrap
        // around.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rail.moreButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rail.toggleButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), rail.toggleButton());
        // Tab moves on in the same order and skips the destinations in the overflow.
        rail.destinationButton(4)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rail.moreButton());
        QVERIFY(rail.moreButton()->isFocusVisible());
    }
};

QTEST_MAIN(TestOverflowNavigationRail)
#include "tst_overflow_navigation_rail.moc"
