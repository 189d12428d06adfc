// Web page search: the tolerant pattern, the zoom steps and the navigation controller over a
// web view without an engine (the statements it runs, the answers it takes).
#include "navigation/web_search_text.h"
#include "navigation/web_view_navigation_controller.h"
#include "navigation/web_view_zoom_target.h"
#include "services/platform_web_view_zoom_controller.h"

#include "fake_web_view_controller.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmere;
using quillmere::test::FakeWebViewController;

// The data tables keep their values as meta types, so the list of ranges is declared here for use
// as a column type in searchPattern_data and for QFETCH in searchPattern.
Q_DECLARE_METATYPE(QList<WebTextRange>)

namespace {

// A fake that also has a zoom of its own, like the engine's (which keeps it within 0.25-5).
class ZoomingWebView : public FakeWebViewController
{
public:
    using FakeWebViewController::FakeWebViewController;
    // Public so that zoomTarget can overwrite it directly, the way an engine changes its zoom
    // without telling anyone.
    double factor = 1.0;
    std::optional<double> zoomFactor() const override { return factor; }
    // The range here is wider than the target's own. A request of 7.0 passed straight through
    // would end at 5.0, so the 3.0 that zoomTarget sees proves that the limit was applied before
    // this call.
    void setZoomFactor(double value) override { factor = std::clamp(value, 0.25, 5.0); }

    // Emits both signals in the order of a real load. Nothing waits in between, so slots connected
    // directly have run by the time this returns.
    void finishLoading()
    {
        Q_EMIT loadStarted();
        Q_EMIT loadFinished();
    }
};

// Builds the answer to requestText(). The id comes back in the later highlight and setCurrent
// statements, and visibleStart is an offset into text from which the current match is chosen.
QVariantMap delivered(int id, const QString &text, int visibleStart = 0)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("text"), text},
            {QStringLiteral("visibleStart"), visibleStart}};
}

// The statements are compared as whole strings, so the spacing inside the arguments counts as well
// as their values.
QString bridge(const QString &call)
{
    return QStringLiteral("window.__quillmereNavigation.") + call;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data only fills the table for the
// slot named before the suffix, which then runs once for each row.
class TestWebViewNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Ranges are start and end offsets in UTF-16 units, with the end excluded: {0, 6} covers the
    // six units of "e-mail".
    void searchPattern_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<WebTextRange>>("matches");

        // These characters look like others or like nothing at all in an editor, so they are built
        // from their code points.
        const QString hyphen = QString(QChar(0x2010));
        const QString nbHyphen = QString(QChar(0x2011));
        const QString soft = QString(QChar(0x00AD));
        // The last word, "email" at 24, is deliberately absent from the ranges: a hyphen in the
        // query has to find some hyphen, not a missing one.
        QTest::newRow("e-mail: every hyphen, any case")
            << QStringLiteral("e-mail")
            << QStringLiteral("e-mail, E") + hyphen + QStringLiteral("MAIL, e") + nbHyphen +
                   QStringLiteral("Mail, email")
            << QList<WebTextRange>{{0, 6}, {8, 14}, {16, 22}};
        // A run of blanks finds a run of another length or kind, including the no-break space, but
        // it needs at least one: the "ab" at 10 is not a match.
        QTest::newRow("white space runs find any run")
            << QStringLiteral("a  b")
            << QStringLiteral("a b|a\t\n b|ab|a") + QChar(0x00A0) + QStringLiteral("b")
            << QList<WebTextRange>{{0, 3}, {4, 9}, {13, 16}};
        // The invisible characters count in the range although the query has none, so the
        // highlight spans them: a, U+200B, U+2060 and b give {4, 8}.
        QTest::newRow("invisibles between pieces of the text")
            << QStringLiteral("ab")
            << QStringLiteral("a") + soft + QStringLiteral("b a") + QChar(0x200B) + QChar(0x2060) +
                   QStringLiteral("b")
            << QList<WebTextRange>{{0, 3}, {4, 8}};
        QTest::newRow("a dot is only a dot")
            << QStringLiteral("a.c") << QStringLiteral("abc a.c") << QList<WebTextRange>{{4, 7}};
        QTest::newRow("syntax characters are literal")
            << QStringLiteral("(1+1)*[2]?") << QStringLiteral("x (1+1)*[2]? 11")
            << QList<WebTextRange>{{2, 12}};
        QTest::newRow("accented capitals fold")
            << QStringLiteral("ÉTÉ") << QStringLiteral("un été") << QList<WebTextRange>{{3, 6}};
        // U+1D11E takes two UTF-16 units, so the three characters starting at 1 end at 5, not at
        // 4.
        QTest::newRow("outside the plane") << QStringLiteral("a\U0001D11Eb")
                                           << QStringLiteral("-a\U0001D11Eb-") << QList<WebTextRange>{{1, 5}};
        // Invisibles may split the white space or follow it. In the second piece the tab, two
        // invisibles and the line feed together stand for the one blank of the query: {6, 12}.
        QTest::newRow("invisibles inside a white space run")
            << QStringLiteral("a b")
            << QStringLiteral("a ") + soft + QStringLiteral(" b|a\t") + QChar(0x200B) + QChar(0x2060) +
                   QStringLiteral("\nb|a ") + soft + QStringLiteral("b")
            << QList<WebTextRange>{{0, 5}, {6, 12}, {13, 17}};
        // PCRE refused the expression of a pasted paragraph: nothing was found, not even the
        // paragraph itself. Its beginning is searched for.
        QList<WebTextRange> beginnings;
        // The text has 5001 units: the x and then 2500 times "ab". Matches of 256 units follow
        // each other from 1, and as 256 is even each starts on an "a" again. The nineteenth runs
        // from 4609 to 4865, and the 136 units left over are too short for another.
        for (int start = 1; start + 256 <= 5001; start += 256)
            beginnings.append({start, start + 256});
        QTest::newRow("long query: its first 256 pieces")
            << QStringLiteral("ab").repeated(2500) << QStringLiteral("x") + QStringLiteral("ab").repeated(2500)
            << beginnings;
        QTest::newRow("no match") << QStringLiteral("zebra") << QStringLiteral("horse")
                                  << QList<WebTextRange>{};
    }

    void searchPattern()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QList<WebTextRange>, matches);
        // QVERIFY leaves the test when there is no pattern, which is what allows the optional to
        // be dereferenced below.
        const std::optional<WebSearchPattern> pattern = webSearchPattern(query);
        QVERIFY(pattern);
        // An invalid expression matches nothing, which would look like an ordinary miss. Checking
        // it first reports the reason the expression was refused.
        QVERIFY2(pattern->expression.isValid(), qPrintable(pattern->expression.errorString()));
        QCOMPARE(pattern->matchesIn(text), matches);
    }

    void searchPatternSource_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("source"); // empty: no pattern

        // Stands between any two pieces of the query. The star makes it optional, so neighbouring
        // letters still match when nothing invisible separates them.
        const QString gap = QStringLiteral("[\u00AD\u200B\u200C\u200D\u2060]*");
        // White space or invisibles alone leave no piece to search for, so there is no pattern at
        // all rather than one that matches everywhere.
        QTest::newRow("blanks only") << QStringLiteral("  ") << QString();
        QTest::newRow("invisibles only") << QStringLiteral("\u00AD\u200B") << QString();
        // Blanks at the ends are dropped and the two in the middle become one white space run.
        // Each round of the group takes at least one invisible and then more white space, so the
        // run may be interrupted but never begins with an invisible of the group.
        QTest::newRow("a, two blanks, b")
            << QStringLiteral(" a  b ")
            << QStringLiteral("a") + gap + QStringLiteral("\\s+(?:[\u00AD\u200B\u200C\u200D\u2060]+\\s+)*") + gap +
                   QStringLiteral("b");
        // An invisible in the query itself is dropped, which gives the same source as a plain
        // "ab".
        QTest::newRow("a soft hyphen b is ab")
            << QStringLiteral("a\u00ADb") << QStringLiteral("a") + gap + QStringLiteral("b");
        // left(2) keeps the e and the U+2011. That hyphen turns into a class of all three hyphens,
        // so it does not matter which one was typed.
        QTest::newRow("hyphens") << QStringLiteral("e\u2011mail").left(2)
                                 << QStringLiteral("e") + gap + QStringLiteral("[\\-\u2010\u2011]");
        QTest::newRow("dot and slash")
            << QStringLiteral("./") << QStringLiteral("\\.") + gap + QStringLiteral("\\/");
    }

    void searchPatternSource()
    {
        QFETCH(QString, query);
        QFETCH(QString, source);
        const std::optional<WebSearchPattern> pattern = webSearchPattern(query);
        // An empty source in the table means that no pattern is expected, so presence is compared
        // before the text of the source.
        QCOMPARE(pattern.has_value(), !source.isEmpty());
        if (pattern)
            QCOMPARE(pattern->source, source);
    }

    void steppedZoom_data()
    {
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<double>("current");
        // Zero is free to mean "no step" because the steps in this table lie between 1.0 and 3.0.
        QTest::addColumn<double>("expected"); // 0: no step

        QTest::newRow("in from 100 %") << true << 1.0 << 1.1;
        // A zoom a hair below a step counts as being on it: 1.097 is taken as 1.1, so zooming in
        // goes on to 1.25 instead of making a move nobody would see.
        QTest::newRow("in from just below a step") << true << 1.097 << 1.25;
        QTest::newRow("in between steps") << true << 1.3 << 1.5;
        QTest::newRow("in at the top") << true << 3.0 << 0.0;
        QTest::newRow("out at the bottom") << false << 1.0 << 0.0;
        QTest::newRow("out between steps") << false << 1.3 << 1.25;
        // The same tolerance applies downwards: 2.004 is taken as 2.0, and the step out is 1.75.
        QTest::newRow("out from just above a step") << false << 2.004 << 1.75;
        QTest::newRow("out from the top") << false << 3.0 << 2.5;
    }

    void steppedZoom()
    {
        QFETCH(bool, zoomIn);
        QFETCH(double, current);
        QFETCH(double, expected);
        const std::optional<double> step = steppedWebZoom(zoomIn, current);
        QCOMPARE(step.has_value(), expected != 0.0);
        if (step)
            QCOMPARE(*step, expected);
    }

    // A search asks the page for its text, finds the matches here and has them highlighted;
    // moving within the list only moves the current match.
    void searchHighlightsAndMoves()
    {
        FakeWebViewController webView;
        WebViewNavigationController navigation(&webView);
        QSignalSpy changes(&navigation, &Observable::changed);

        navigation.search(QStringLiteral("fox"));
        QVERIFY(navigation.isSearching());
        QCOMPARE(webView.statements, QStringList{bridge(QStringLiteral("requestText()"))});
        // The matches start at 0, 9 and 18. With the visible text starting at 5, the first one not
        // before it is the match at 9, hence index 1 below.
        webView.answer(delivered(7, QStringLiteral("Fox one, fox two, FOX three"), 5));
        QTRY_VERIFY(!navigation.isSearching());
        QCOMPARE(navigation.textId(), std::optional<int>(7));
        QCOMPARE(navigation.matches(), (QList<WebTextRange>{{0, 3}, {9, 12}, {18, 21}}));
        // The first match from where the reader is.
        QCOMPARE(navigation.currentMatchIndex(), std::optional<int>(1));
        QCOMPARE(webView.statements.last(),
                 bridge(QStringLiteral("highlight(7, [[0,3],[9,12],[18,21]], 1, true)")));
        // The highlight statement has had no answer at this point; the matches already count as
        // highlighted once it is sent.
        QCOMPARE(navigation.highlightedMatches(), std::optional<QList<WebTextRange>>(navigation.matches()));

        navigation.goToNextMatch();
        QCOMPARE(navigation.currentMatchIndex(), std::optional<int>(2));
        QCOMPARE(webView.statements.last(), bridge(QStringLiteral("setCurrent(7, 2, true)")));
        // Three matches allow the indexes 0 to 2. The count taken here shows that a move outside
        // them sends nothing to the page, not even a repeated setCurrent.
        const int statements = int(webView.statements.size());
        navigation.goToNextMatch(); // past the last: nothing
        navigation.goToMatch(3);
        navigation.goToMatch(-1);
        QCOMPARE(navigation.currentMatchIndex(), std::optional<int>(2));
        QCOMPARE(webView.statements.size(), statements);
        navigation.goToPreviousMatch();
        QCOMPARE(navigation.currentMatchIndex(), std::optional<int>(1));

        // The same query again changes nothing; blanks clear everything.
        const qsizetype before = changes.size();
        navigation.search(QStringLiteral("fox"));
        QCOMPARE(changes.size(), before);
        // Blanks are not kept as a query: it becomes empty. The list of matches is then empty too,
        // while the optional values go back to having no value.
        navigation.search(QStringLiteral("  "));
        QCOMPARE(webView.statements.last(), bridge(QStringLiteral("clearSearch()")));
        QCOMPARE(navigation.query(), QString());
        QVERIFY(navigation.matches().isEmpty());
        QCOMPARE(navigation.currentMatchIndex(), std::nullopt);
        QCOMPARE(navigation.highlightedMatches(), std::nullopt);
        QCOMPARE(navigation.pageText(), std::nullopt);
    }

    // Answers that come too late for their query, or from a page without the script, leave
    // nothing behind; a new page is searched again once it has loaded.
    void staleAndMissingAnswers()
    {
        FakeWebViewController webView;
        WebViewNavigationController navigation(&webView);
        navigation.search(QStringLiteral("fo"));
        navigation.search(QStringLiteral("fox"));
        // Two requests are pending and the fake answers the older one first, so this text belongs
        // to the query "fo" that has been replaced.
        webView.answer(delivered(1, QStringLiteral("fo fo fo")));
        // Nothing is expected to change, so there is no condition to poll for; a short fixed wait
        // gives a wrong reaction time to show.
        QTest::qWait(20);
        QVERIFY(navigation.isSearching());
        QVERIFY(navigation.matches().isEmpty());
        webView.answer(delivered(2, QStringLiteral("a fox")));
        QTRY_COMPARE(navigation.matches(), (QList<WebTextRange>{{2, 5}}));
        QCOMPARE(webView.pendingScripts.last().statement,
                 bridge(QStringLiteral("highlight(2, [[2,5]], 0, true)")));
        // Both requests are used up and only the highlight for "fox" waits, so the late answer
        // caused no highlight of its own.
        QCOMPARE(webView.pendingScripts.size(), 1);
        // Takes the highlight off the queue. Otherwise the next answer below would go to it
        // instead of to the request made after the load.
        webView.answer(true);

        Q_EMIT webView.loadStarted();
        QVERIFY(navigation.matches().isEmpty());
        QCOMPARE(navigation.textId(), std::nullopt);
        QVERIFY(!navigation.isPageLoaded());
        // The query outlives the page, so the end of the load starts a search without another call
        // to search().
        Q_EMIT webView.loadFinished();
        QVERIFY(navigation.isPageLoaded());
        QVERIFY(navigation.isSearching());
        webView.answer(QVariant()); // the script threw or is missing
        QTRY_VERIFY(!navigation.isSearching());
        QVERIFY(navigation.matches().isEmpty());
        QCOMPARE(navigation.query(), QStringLiteral("fox"));

        // Nothing is told after disposal, whatever answers.
        navigation.search(QStringLiteral("box"));
        // Disposed while the request for "box" is still open. The spy is created afterwards, so it
        // counts only what is emitted from then on.
        navigation.dispose();
        QSignalSpy changes(&navigation, &Observable::changed);
        webView.answer(delivered(3, QStringLiteral("box")));
        navigation.clearSearch();
        QTest::qWait(20);
        QCOMPARE(changes.size(), 0);
    }

    void scrollingRunsTheBridge()
    {
        FakeWebViewController webView;
        // With a ready answer the fake completes each script by itself, so these calls need no
        // answer().
        webView.scriptAnswer = QVariant(true);
        WebViewNavigationController navigation(&webView);
        (void)navigation.scrollToEdge(false);
        (void)navigation.scrollToEdge(true);
        (void)navigation.scrollPage(true);
        (void)navigation.scrollPage(false);
        // The direction of a page scroll is sent as 1 or -1, while the edge is passed on as the
        // boolean it was given.
        QCOMPARE(webView.statements, (QStringList{bridge(QStringLiteral("scrollToEdge(false)")),
                                                  bridge(QStringLiteral("scrollToEdge(true)")),
                                                  bridge(QStringLiteral("scrollPage(1)")),
                                                  bridge(QStringLiteral("scrollPage(-1)"))}));

        // Without a web view every operation completes at once and does nothing.
        WebViewNavigationController absent(nullptr);
        bool done = false;
        // The lambda takes parameters instead of captures because a coroutine keeps its
        // parameters, whereas captures live in the temporary lambda object and are gone after this
        // statement.
        [](WebViewNavigationController &n, bool &finished) -> QCoro::Task<> {
            co_await n.scrollPage(true);
            finished = true;
        }(absent, done);
        QVERIFY(done);
        absent.search(QStringLiteral("x"));
        QTRY_VERIFY(!absent.isSearching());
        QCOMPARE(absent.pageText(), std::nullopt);
    }

    void zoomTarget()
    {
        ZoomingWebView webView;
        WebViewNavigationController navigation(&webView);
        WebViewZoomTarget target(&webView, &navigation, PlatformWebViewZoomController::instance());
        QVERIFY(!target.isReady());
        QCOMPARE(target.fits().size(), 0);
        (void)target.setZoom(2.0); // not ready: nothing
        QCOMPARE(webView.factor, 1.0);

        webView.finishLoading();
        QVERIFY(target.isReady());
        QSignalSpy changes(&target, &Observable::changed);
        (void)target.setZoom(7.0);
        QCOMPARE(target.zoom(), 3.0);
        QCOMPARE(webView.factor, 3.0);
        QCOMPARE(changes.size(), 1);
        (void)target.setZoom(3.0);
        // Setting the zoom that is already in force emits nothing, so the count stays at the one
        // change from 7.0.
        QCOMPARE(changes.size(), 1);
        (void)target.setZoom(*steppedWebZoom(false, target.zoom()));
        QCOMPARE(target.zoom(), 2.5);

        // The engine forgot the zoom for the next site: the page gets it again.
        Q_EMIT webView.loadStarted();
        QVERIFY(!target.isReady());
        webView.factor = 1.0;
        Q_EMIT webView.loadFinished();
        // Compared without waiting: the zoom is put back within the loadFinished signal itself.
        QCOMPARE(webView.factor, 2.5);
        webView.factor = 1.0; // the engine's late remembered zoom for the site
        // The zoom is put back a second time some time after the load, so this one has to be
        // polled for. Only then is pendingZoom empty.
        QTRY_COMPARE(webView.factor, 2.5);
        QCOMPARE(target.pendingZoom(), std::nullopt);

        // The page is still loaded here, so it is the disposal alone that ends readiness.
        target.dispose();
        QVERIFY(!target.isReady());
    }
};

// Runs on a QCoreApplication, which gives the waits an event loop without needing a display. The
// moc file is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestWebViewNavigation)
#include "tst_web_view_navigation.moc"
