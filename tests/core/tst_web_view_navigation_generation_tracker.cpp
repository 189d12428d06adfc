/*
 * Checks the counting of generations for the web locations 100 to 105: leaving one reports it and
 * raises its count by one, while arriving raises nothing. The first tests pass location changes to
 * the tracker by hand, and the later ones attach it to a navigation history, which drives it and
 * reports through a callback. The active location and the effective active web location are
 * followed separately, yet leaving either way raises the same set of counts.
 */
#include "navigation/navigation_history_controller.h"
#include "navigation/web_view_navigation_generation_tracker.h"

#include <QTest>

using namespace quillmere;

namespace {

// The tables speak in the product's numbers.
NavigationLocation at(int location)
{
    return NavigationLocation(location);
}

// Location 0 is a real one, so only a negative number can stand for "none" in the tables.
std::optional<NavigationLocation> maybeAt(int location)
{
    return location < 0 ? std::nullopt : std::optional<NavigationLocation>(at(location));
}

} // namespace

class TestWebViewNavigationGenerationTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAtGenerationZero()
    {
        const WebViewNavigationGenerationTracker tracker(at(103));
        QCOMPARE(tracker.activeLocation(), at(103));
        QCOMPARE(tracker.effectiveActiveWebLocation(), maybeAt(103));
        QCOMPARE(tracker.generations().size(), 6);
        for (int location = 100; location <= 105; ++location) {
            QCOMPARE(tracker.generationFor(at(location)), 0);
            QVERIFY(tracker.isWebViewDestinationIndex(at(location)));
        }
        // 99 and 106 lie directly outside the range at either end and would show a limit that is
        // off by one.
        for (int location : {0, 8, 99, 106, 108})
            QVERIFY(!WebViewNavigationGenerationTracker::isWebViewDestinationSeed(at(location)));
        // A location that is not tracked also gives 0 instead of failing, so a count of 0 alone
        // does not say that a location is a web one.
        QCOMPARE(tracker.generationFor(at(106)), 0);

        const WebViewNavigationGenerationTracker atHome(at(0));
        QCOMPARE(atHome.effectiveActiveWebLocation(), std::nullopt);
    }

    void activeDestinationChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Only a web location that is really left is expected here: coming from 106 or staying on
        // 103 gives -1.
        QTest::addColumn<int>("left"); // -1: nothing left

        QTest::newRow("web to handbook") << 103 << 106 << 103;
        QTest::newRow("handbook to web") << 106 << 103 << -1;
        QTest::newRow("web to another web") << 100 << 101 << 100;
        QTest::newRow("web to home") << 105 << 0 << 105;
        QTest::newRow("same web location") << 103 << 103 << -1;
        QTest::newRow("home to settings") << 0 << 9 << -1;
    }

    void activeDestinationChanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, left);

        WebViewNavigationGenerationTracker tracker(at(from));
        const std::optional<NavigationLocation> reported = tracker.handleActiveDestinationChanged(at(to));
        QCOMPARE(reported, maybeAt(left));
        QCOMPARE(tracker.activeLocation(), at(to));
        // Goes through all six counts so that a change to a wrong one is noticed too. With -1 no
        // location equals left and each must still be 0.
        for (int location = 100; location <= 105; ++location)
            QCOMPARE(tracker.generationFor(at(location)), location == left ? 1 : 0);
    }

    void effectiveActiveWebLocationChanges()
    {
        WebViewNavigationGenerationTracker tracker(at(0));
        // Going from none to 103 leaves nothing, and neither does naming 103 again; only the
        // change to 104 reports 103.
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(at(103)), std::nullopt);
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(at(103)), std::nullopt);
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(at(104)), maybeAt(103));
        // Leaving the web pages altogether leaves the one shown; "none" itself is never left.
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(std::nullopt), maybeAt(104));
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(std::nullopt), std::nullopt);
        QCOMPARE(tracker.effectiveActiveWebLocation(), std::nullopt);
        QCOMPARE(tracker.generationFor(at(103)), 1);
        QCOMPARE(tracker.generationFor(at(104)), 1);
        // The active location is tracked separately.
        QCOMPARE(tracker.activeLocation(), at(0));
    }

    void followsTheAttachedHistory()
    {
        NavigationHistoryController history;
        // Done before attaching: attach() takes over the location the history is at, so the 0
        // given to the constructor is replaced by 103 without a report.
        history.navigateTo(at(103));
        WebViewNavigationGenerationTracker tracker(at(0));
        QList<int> left;
        tracker.attach(&history, [&left](NavigationLocation location) { left.append(toInt(location)); });
        QCOMPARE(tracker.activeLocation(), at(103));

        history.navigateTo(at(106));
        QCOMPARE(left, QList<int>({103}));
        QCOMPARE(tracker.generationFor(at(103)), 1);

        history.goBack(); // 106 -> 103: nothing was left
        QCOMPARE(left, QList<int>({103}));
        // Going forward leaves 103 a second time, so it is reported again and its count reaches 2.
        history.goForward();
        QCOMPARE(left, QList<int>({103, 103}));
        QCOMPARE(tracker.generationFor(at(103)), 2);

        // Attaching again replaces the callback; detaching stops the reports.
        QList<int> secondLeft;
        tracker.attach(&history,
                       [&secondLeft](NavigationLocation location) { secondLeft.append(toInt(location)); });
        // The step from 106 to 101 leaves no web location; the next one leaves 101. Hence one
        // entry in the new list, while the old one keeps its two.
        history.navigateTo(at(101));
        history.navigateTo(at(0));
        QCOMPARE(secondLeft, QList<int>({101}));
        QCOMPARE(left.size(), 2);

        tracker.detach();
        QVERIFY(!tracker.isAttached());
        history.navigateTo(at(102));
        // This leaves 102 after detaching, so it is neither reported nor counted.
        history.navigateTo(at(9));
        QCOMPARE(secondLeft, QList<int>({101}));
        QCOMPARE(tracker.generationFor(at(102)), 0);
    }

    void outlivingTheHistoryIsSafe()
    {
        WebViewNavigationGenerationTracker tracker(at(0));
        {
            // The inner scope destroys the history while the tracker is still attached. The
            // tracker has to notice this by itself, and a later detach() must cope with having
            // nothing to detach from.
            NavigationHistoryController history;
            tracker.attach(&history, [](NavigationLocation) {});
        }
        QVERIFY(!tracker.isAttached());
        tracker.detach();
    }
};

QTEST_GUILESS_MAIN(TestWebViewNavigationGenerationTracker)
#include "tst_web_view_navigation_generation_tracker.moc"
