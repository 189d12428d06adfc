// The web page's Search tab over a navigation controller whose page answers from the test:
// the note until the page loads, typing, the counter and buttons, the result rows and
// bringing the current row into view.
#include "input/focus_request.h"
#include "navigation/web_view_navigation_controller.h"
#include "views/material/app_search_field.h"
#include "views/material/text_view.h"
#include "views/web/web_search_result_list.h"
#include "views/web/web_search_tab.h"

#include "fake_web_view_controller.h"
#include "widget_test_support.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace quillmere;
using quillmere::test::FakeWebViewController;

namespace {

QString pageText(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1 holds a needle among the hay.").arg(i);
    return text.join(QLatin1Char('\n'));
}

} // namespace

class TestWebSearchTab : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        FakeWebViewController webView;
        WebViewNavigationController navigation{&webView};
        FocusRequest focus;
        WebSearchTab tab{&navigation, &focus};

        Fixture()
        {
            webView.scriptAnswer = QVariantMap{{QStringLiteral("id"), 4},
                                               {QStringLiteral("text"), pageText(60)},
                                               {QStringLiteral("visibleStart"), 0}};
            tab.resize(600, 400);
            tab.show();
        }

        void load()
        {
            Q_EMIT webView.loadStarted();
            Q_EMIT webView.loadFinished();
        }
    };

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void waitsForThePageThenSearchesAsTyped()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.tab));
        QVERIFY(f.tab.placeholder()->isVisible());
        QCOMPARE(f.tab.placeholder()->text(),
                 QStringLiteral("Search becomes available once the page loads."));
        QVERIFY(!f.tab.searchField()->isEnabled());

        f.load();
        QVERIFY(!f.tab.placeholder()->isVisible());
        QVERIFY(f.tab.searchField()->isEnabled());
        QTest::keyClicks(f.tab.searchField()->input(), QStringLiteral("needle"));
        QTRY_COMPARE(f.navigation.matches().size(), 60);
        QCOMPARE(f.navigation.query(), QStringLiteral("needle"));
        QTRY_COMPARE(f.tab.resultList()->rowCount(), 60);
        QCOMPARE(f.tab.resultList()->rowText(3), QStringLiteral("Line 3 holds a needle among the hay."));
        QCOMPARE(f.tab.searchField()->counterText(), QStringLiteral("1 / 60"));
        QCOMPARE(f.tab.searchField()->matchState().hasPrevious, std::optional<bool>(false));
        QCOMPARE(f.tab.searchField()->matchState().hasNext, std::optional<bool>(true));

        // A new page: the note again until it has loaded, then the same query is searched.
        Q_EMIT f.webView.loadStarted();
        QVERIFY(f.tab.placeholder()->isVisible());
        Q_EMIT f.webView.loadFinished();
        QTRY_COMPARE(f.tab.resultList()->rowCount(), 60);

        // Clearing empties the field and the list, and the focus stays in the field.
        f.tab.searchField()->input()->setFocus();
        f.navigation.clearSearch();
        f.tab.searchField()->input()->clear();
        QTRY_COMPARE(f.tab.resultList()->rowCount(), 0);
        QCOMPARE(f.tab.searchField()->counterText(), QString());
    }

    // A row below the visible end is scrolled up to end there, one above the start down to
    // begin there, and one in view does not move the list.
    void theCurrentRowComesIntoView_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected"); // "end", "top" or "stay"

        QTest::newRow("below the end") << 0 << 40 << QStringLiteral("end");
        QTest::newRow("above the start") << 50 << 10 << QStringLiteral("top");
        QTest::newRow("in view") << 0 << 2 << QStringLiteral("stay");
        QTest::newRow("last row") << 0 << 59 << QStringLiteral("end");
    }

    void theCurrentRowComesIntoView()
    {
        QFETCH(int, startRow);
        QFETCH(int, target);
        QFETCH(QString, expected);
        Fixture f;
        f.load();
        f.navigation.search(QStringLiteral("needle"));
        WebSearchResultList &list = *f.tab.resultList();
        QTRY_COMPARE(list.rowCount(), 60);
        list.verticalScrollBar()->setValue(int(list.rowTop(startRow)));
        const int before = list.scrollOffset();

        f.navigation.goToMatch(target);
        const int view = list.viewport()->height();
        const qreal top = list.rowTop(target);
        const qreal bottom = top + list.rowHeight(target) - 2;
        if (expected == QLatin1String("stay")) {
            QTest::qWait(400);
            QCOMPARE(list.scrollOffset(), before);
        } else if (expected == QLatin1String("end")) {
            QTRY_VERIFY(!list.isScrollAnimating() && list.scrollOffset() != before);
            QCOMPARE(list.scrollOffset(),
                     std::min(qCeil(bottom - view), list.verticalScrollBar()->maximum()));
        } else {
            QTRY_VERIFY(!list.isScrollAnimating() && list.scrollOffset() != before);
            QCOMPARE(list.scrollOffset(), qFloor(top));
        }
        QCOMPARE(list.currentIndex(), std::optional<int>(target));
    }

    // Row heights belong to one width: a narrower list measures its rows again, taller.
    void rowHeightsFollowTheWidth()
    {
        Fixture f;
        f.load();
        f.navigation.search(QStringLiteral("needle"));
        WebSearchResultList &list = *f.tab.resultList();
        QTRY_COMPARE(list.rowCount(), 60);
        const qreal wide = list.rowHeight(5);
        f.tab.resize(160, 400);
        QTRY_VERIFY(list.rowHeight(5) > wide);
        f.tab.resize(600, 400);
        QTRY_COMPARE(list.rowHeight(5), wide);
    }

    void aRaisedFocusRequestFocusesTheField()
    {
        Fixture f;
        f.load();
        f.tab.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.tab));
        f.tab.setFocus();
        f.focus.request();
        QTRY_VERIFY(f.tab.searchField()->input()->hasFocus());
        QVERIFY(!f.focus.isPending());
    }
};

QTEST_MAIN(TestWebSearchTab)
#include "tst_web_search_tab.moc"
