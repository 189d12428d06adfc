/*
 * Exercises a list of visited places with a position in it. navigateTo drops whatever lies after
 * the position and appends, goBack and goForward move the position alone, and changed is emitted
 * only when one of these had an effect. The tests count that signal with a spy while reading the
 * entries, the index and the current location, so a needless signal fails as surely as a wrong
 * entry.
 */
#include "navigation/navigation_history_controller.h"
#include "navigation_test_support.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmere;

class TestNavigationHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshHistoryIsHome()
    {
        NavigationHistoryController history;
        QCOMPARE(test::locationNumbers(history.entries()), QList<int>({0}));
        QCOMPARE(history.index(), 0);
        QVERIFY(!history.canGoBack());
        QVERIFY(!history.canGoForward());

        QSignalSpy spy(&history, &NavigationHistoryController::changed);
        // With a single entry the position is at both ends, so neither call may move it or emit
        // anything.
        history.goBack();
        history.goForward();
        history.navigateTo(NavigationLocation(0)); // already there
        QCOMPARE(spy.count(), 0);
        QCOMPARE(test::locationNumbers(history.entries()), QList<int>({0}));
    }

    void navigatingTruncatesForwardEntries()
    {
        NavigationHistoryController history;
        QSignalSpy spy(&history, &NavigationHistoryController::changed);
        for (int location : {9, 103, 106})
            history.navigateTo(NavigationLocation(location));
        QCOMPARE(test::locationNumbers(history.entries()), QList<int>({0, 9, 103, 106}));
        QCOMPARE(spy.count(), 3);

        history.goBack();
        history.goBack();
        QCOMPARE(history.currentLocation(), NavigationLocation::settings);
        QVERIFY(history.canGoBack());
        QVERIFY(history.canGoForward());

        history.navigateTo(NavigationLocation(9)); // the current one: nothing changes, nobody hears
        // Three navigations and two steps back make five signals; navigating to the current place
        // adds none.
        QCOMPARE(spy.count(), 5);
        QCOMPARE(history.entries().size(), 4);

        // The position is at index 1 of 0, 9, 103, 106. The entries 103 and 106 are dropped and 2
        // is appended, which makes its index 2.
        history.navigateTo(NavigationLocation(2));
        QCOMPARE(test::locationNumbers(history.entries()), QList<int>({0, 9, 2}));
        QCOMPARE(history.index(), 2);
        QVERIFY(!history.canGoForward());
    }

    void backAndForwardStopAtTheEnds()
    {
        NavigationHistoryController history;
        history.navigateTo(NavigationLocation(1));
        history.navigateTo(NavigationLocation(2));
        // The spy is created after both navigations, so it counts the steps alone: from index 2,
        // three steps back emit twice, and three steps forward twice more.
        QSignalSpy spy(&history, &NavigationHistoryController::changed);

        history.goForward();
        QCOMPARE(spy.count(), 0);
        history.goBack();
        history.goBack();
        history.goBack();
        QCOMPARE(history.index(), 0);
        QCOMPARE(spy.count(), 2);
        history.goForward();
        history.goForward();
        history.goForward();
        QCOMPARE(history.index(), 2);
        QCOMPARE(spy.count(), 4);
        // Revisiting an earlier location is a new entry, not a jump back.
        history.navigateTo(NavigationLocation(0));
        QCOMPARE(test::locationNumbers(history.entries()), QList<int>({0, 1, 2, 0}));
    }
};

QTEST_GUILESS_MAIN(TestNavigationHistory)
#include "tst_navigation_history.moc"
