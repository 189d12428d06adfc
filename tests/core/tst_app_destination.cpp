/*
 * Checks how three numberings fit together: root destinations, which are row indexes of the
 * destination table, navigation locations, and sub-destinations of Resources. Locations 0 to 9
 * equal their root index, while 100 to 108 all lie under root 8 and name a sub-destination. The
 * tests go from a location to its root, sub-destination and title and back again, then cover the
 * numbers for which a lookup throws or falls back.
 */
#include "navigation/app_destination.h"

#include <QTest>

#include <stdexcept>

using namespace quillmere;

class TestAppDestination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table()
    {
        const auto &rows = appDestinations();
        QStringList titles, labels;
        QList<int> toDo, dividers;
        // The position of a row is its root index, so the loop gathers columns and index lists to
        // compare whole. Inserting or moving a row shifts the numbers that the other tests use.
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const auto &row = rows[static_cast<size_t>(i)];
            titles << row.title;
            labels << row.label;
            if (row.isToDo)
                toDo << i;
            if (row.dividerBefore)
                dividers << i;
            QCOMPARE(row.selectedIcon, row.icon); // same glyph, drawn from the filled font
        }
        QCOMPARE(titles, QStringList({"Quillmere", "Scales", "Root Cycles", "Series", "Equivalent ICs",
                                      "3p ICs & Scales", "3p ICs Matrices", "Sketch", "Resources", "Settings",
                                      "Quit Application"}));
        // The first row is the only one whose label differs from its title.
        QCOMPARE(labels.first(), QStringLiteral("Home"));
        QCOMPARE(labels.mid(1), titles.mid(1));
        QCOMPARE(toDo, QList<int>({1, 2, 3, 4, 5, 6, 7}));
        QCOMPARE(dividers, QList<int>({1, 8, 10}));
        // Being visible and being offered are separate questions: the quit row is hidden in the
        // table and still counts as offered.
        QVERIFY(!quitDestination().visible);
        QVERIFY(isQuitDestinationOffered());
    }

    // Every location: its root destination, the sub-destination it names, and the way back
    // from that sub-destination to the location.
    void locations_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("root");
        QTest::addColumn<int>("sub"); // -1: names none
        QTest::addColumn<QString>("title");

        for (int i = 0; i <= 9; ++i)
            QTest::addRow("root %d", i) << i << i << -1 << appDestinations()[size_t(i)].title;
        // Sub-destination numbers do not follow the order of the locations: 101 is sub-destination
        // 3 and 104 is 2, so neither can be computed from the other by subtraction. Number 8, the
        // logs folder, is missing because it has no location.
        QTest::newRow("classroom") << 100 << 8 << 1 << "Torvane's Classroom";
        QTest::newRow("kestrith") << 101 << 8 << 3 << "Kestrith Course";
        QTest::newRow("assistant") << 102 << 8 << 5 << "AI Assistant";
        QTest::newRow("torvane") << 103 << 8 << 0 << "The Torvane";
        QTest::newRow("velloran") << 104 << 8 << 2 << "The Velloran";
        QTest::newRow("marrowby") << 105 << 8 << 4 << "Marrowby Concepts";
        QTest::newRow("handbook") << 106 << 8 << 6 << "The Vantorel Handbook";
        QTest::newRow("support") << 107 << 8 << 9 << "Support";
        QTest::newRow("manual") << 108 << 8 << 7 << "User's Manual";
        // A number that is no location falls back to root 0 without a sub-destination. 109 lies
        // just past the last valid one.
        QTest::newRow("invalid 55") << 55 << 0 << -1 << "Quillmere";
        QTest::newRow("invalid 109") << 109 << 0 << -1 << "Quillmere";
        QTest::newRow("invalid -1") << -1 << 0 << -1 << "Quillmere";
    }

    void locations()
    {
        QFETCH(int, location);
        QFETCH(int, root);
        QFETCH(int, sub);
        QFETCH(QString, title);

        // The table speaks in the product's numbers; the code in typed values of them.
        const auto at = NavigationLocation(location);
        const auto subDestination = ResourcesSubDestinationIndex(sub);
        QCOMPARE(toInt(rootDestinationIndexForNavigationLocation(at)), root);
        // The lookup returns an optional; -1 stands for "none" so that it can be compared with the
        // column.
        QCOMPARE(toInt(resourcesSubDestinationForNavigationLocation(at).value_or(
                     ResourcesSubDestinationIndex(-1))),
                 sub);
        // 106 to 108 are under Resources too, but are not web view destinations.
        QCOMPARE(isWebViewDestinationLocation(at), location >= 100 && location <= 105);
        QCOMPARE(titleForRootDestination(RootDestination(root), subDestination), title);
        // Rows without a sub-destination have no way back to check. For the others the location is
        // at least 100, so testing the upper bound of 105 is enough.
        if (sub >= 0) {
            QCOMPARE(toInt(navigationLocationForResourcesSubDestination(subDestination)), location);
            QCOMPARE(isWebViewBackedResourcesSubDestination(subDestination), location <= 105);
            if (location <= 105)
                QCOMPARE(toInt(webViewDestinationIndexForResourcesSubDestination(subDestination)), location);
        }
    }

    // None of these numbers is backed by a web view, so the first lookup throws for all of them.
    // The flag tells whether the second lookup, for any location at all, still succeeds.
    void subDestinationErrors_data()
    {
        QTest::addColumn<int>("sub");
        QTest::addColumn<bool>("hasLocation");
        QTest::newRow("handbook") << 6 << true;
        QTest::newRow("manual") << 7 << true;
        QTest::newRow("logs folder") << 8 << false;
        QTest::newRow("support") << 9 << true;
        QTest::newRow("out of range") << 10 << false;
        QTest::newRow("negative") << -3 << false;
    }

    void subDestinationErrors()
    {
        QFETCH(int, sub);
        QFETCH(bool, hasLocation);
        const std::string expected =
            "Resources sub-destination " + std::to_string(sub) + " is not backed by a webview.";
        try {
            webViewDestinationIndexForResourcesSubDestination(ResourcesSubDestinationIndex(sub));
            // Reached only when the call returned without throwing.
            QFAIL("expected an invalid argument");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(std::string(e.what()), expected);
        }
        if (hasLocation) {
            // The locations past the web view range: 6 gives 106, 9 gives 107 and 7 gives 108.
            QVERIFY(toInt(navigationLocationForResourcesSubDestination(ResourcesSubDestinationIndex(sub))) >=
                    106);
        } else {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, navigationLocationForResourcesSubDestination(
                                                                ResourcesSubDestinationIndex(sub)));
        }
    }

    // The sub-destination counts only under root 8. An unknown one leaves the title "Resources",
    // and a root outside the table gets the title of row 0.
    void titles_data()
    {
        QTest::addColumn<int>("root");
        QTest::addColumn<int>("sub");
        QTest::addColumn<QString>("title");
        // The logs folder has a title although it has no location.
        QTest::newRow("resources, logs folder") << 8 << 8 << "Open Logs Folder";
        QTest::newRow("resources, bad sub") << 8 << 12 << "Resources";
        QTest::newRow("settings ignores sub") << 9 << 6 << "Settings";
        QTest::newRow("quit row") << 10 << 0 << "Quit Application";
        QTest::newRow("outside the table") << 11 << 0 << "Quillmere";
    }

    void titles()
    {
        QFETCH(int, root);
        QFETCH(int, sub);
        QFETCH(QString, title);
        QCOMPARE(titleForRootDestination(RootDestination(root), ResourcesSubDestinationIndex(sub)), title);
    }
};

QTEST_GUILESS_MAIN(TestAppDestination)
#include "tst_app_destination.moc"
