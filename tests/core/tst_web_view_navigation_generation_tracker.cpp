#include "navigation/navigation_history_controller.h"
#include "navigation/web_view_navigation_generation_tracker.h"

#include <QTest>

using namespace quillmere;

class TestWebViewNavigationGenerationTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAtGenerationZero()
    {
        const WebViewNavigationGenerationTracker tracker(103);
        QCOMPARE(tracker.activeLocation(), 103);
        QCOMPARE(tracker.effectiveActiveWebLocation(), std::optional<int>(103));
        QCOMPARE(tracker.generations().size(), 6);
        for (int location = 100; location <= 105; ++location) {
            QCOMPARE(tracker.generationFor(location), 0);
            QVERIFY(tracker.isWebViewDestinationIndex(location));
        }
        for (int location : {0, 8, 99, 106, 108})
            QVERIFY(!WebViewNavigationGenerationTracker::isWebViewDestinationSeed(location));
        QCOMPARE(tracker.generationFor(106), 0);

        const WebViewNavigationGenerationTracker atHome(0);
        QCOMPARE(atHome.effectiveActiveWebLocation(), std::nullopt);
    }

    void activeDestinationChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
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

        WebViewNavigationGenerationTracker tracker(from);
        const std::optional<int> reported = tracker.handleActiveDestinationChanged(to);
        QCOMPARE(reported, left < 0 ? std::nullopt : std::optional<int>(left));
        QCOMPARE(tracker.activeLocation(), to);
        for (int location = 100; location <= 105; ++location)
            QCOMPARE(tracker.generationFor(location), location == left ? 1 : 0);
    }

    void effectiveActiveWebLocationChanges()
    {
        WebViewNavigationGenerationTracker tracker(0);
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(103), std::nullopt);
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(103), std::nullopt);
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(104), std::optional<int>(103));
        // Leaving the web pages altogether leaves the one shown; "none" itself is never left.
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(std::nullopt), std::optional<int>(104));
        QCOMPARE(tracker.handleEffectiveActiveDestinationChanged(std::nullopt), std::nullopt);
        QCOMPARE(tracker.effectiveActiveWebLocation(), std::nullopt);
        QCOMPARE(tracker.generationFor(103), 1);
        QCOMPARE(tracker.generationFor(104), 1);
        // The active location is tracked separately.
        QCOMPARE(tracker.activeLocation(), 0);
    }

    void followsTheAttachedHistory()
    {
        NavigationHistoryController history;
        history.navigateTo(103);
        WebViewNavigationGenerationTracker tracker(0);
        QList<int> left;
        tracker.attach(&history, [&left](int location) { left.append(location); });
        QCOMPARE(tracker.activeLocation(), 103);

        history.navigateTo(106);
        QCOMPARE(left, QList<int>({103}));
        QCOMPARE(tracker.generationFor(103), 1);

        history.goBack(); // 106 -> 103: nothing was left
        QCOMPARE(left, QList<int>({103}));
        history.goForward();
        QCOMPARE(left, QList<int>({103, 103}));
        QCOMPARE(tracker.generationFor(103), 2);

        // Attaching again replaces the callback; detaching stops the reports.
        QList<int> secondLeft;
        tracker.attach(&history, [&secondLeft](int location) { secondLeft.append(location); });
        history.navigateTo(101);
        history.navigateTo(0);
        QCOMPARE(secondLeft, QList<int>({101}));
        QCOMPARE(left.size(), 2);

        tracker.detach();
        QVERIFY(!tracker.isAttached());
        history.navigateTo(102);
        history.navigateTo(9);
        QCOMPARE(secondLeft, QList<int>({101}));
        QCOMPARE(tracker.generationFor(102), 0);
    }

    void outlivingTheHistoryIsSafe()
    {
        WebViewNavigationGenerationTracker tracker(0);
        {
            NavigationHistoryController history;
            tracker.attach(&history, [](int) {});
        }
        QVERIFY(!tracker.isAttached());
        tracker.detach();
    }
};

QTEST_GUILESS_MAIN(TestWebViewNavigationGenerationTracker)
#include "tst_web_view_navigation_generation_tracker.moc"
