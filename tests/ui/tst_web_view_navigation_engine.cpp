// Web page search, paging, zoom and the magnifier over a real Qt WebEngine on the offscreen
// platform, with pages served by the document server on 127.0.0.1.
#include "app_window_test_support.h"
#include "navigation/navigation_history_controller.h"
#include "navigation/web_search_text.h"
#include "navigation/web_view_navigation_controller.h"
#include "navigation/web_view_zoom_target.h"
#include "pages/destination_pages.h"
#include "pages/embedded_web_view_page.h"
#include "platform/core/preference_store.h"
#include "platform/ui/embedded_web_view_backend.h"
#include "platform/webengine/qt_web_engine_backend.h"
#include "shell/app_shell.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/web_view_magnifier_content.h"
#include "views/material/app_search_field.h"
#include "views/material/icon_button.h"
#include "views/material/text_view.h"
#include "views/popover/navigation_popover_bottom_bar.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/popover/zoom_popover.h"
#include "views/web/web_search_result_list.h"
#include "views/web/web_search_tab.h"
#include "views/web/web_view_navigation_popover_body.h"

#include "document_server.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using devserver::DocumentServer;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(QList<WebTextRange>)

namespace {

// An upper limit, not a delay: waitForLoad returns as soon as the page is ready. It is generous
// because the first load in the process also has to start the web engine.
constexpr int kLoadTimeoutMs = 60000;

// Three needles far apart in a long page, one word split by markup, a hidden needle and a
// script's needle that nobody reads.
QByteArray longPage()
{
    // The fixed heights let the scroll checks be worked out by hand. The block takes 200 px and
    // the mail paragraph 40, so paragraph i starts at 240 + 40 * i. The needles are at 640, 3040
    // and 5840, and the page is 6240 px high. Changing a height or an index below moves the bounds
    // used in searchHighlightsAndMovesThroughThePage.
    QByteArray html = "<!doctype html><html><head><title>Long</title>"
                      "<style>body { margin: 0; font: 16px sans-serif; } p { height: 40px; margin: 0; }"
                      " #block { width: 300px; height: 200px; background: rgb(200, 0, 0); }</style>"
                      "</head><body><div id=\"block\"></div><p>Write an e&#x2010;<b>mail</b> to us.</p>";
    for (int i = 0; i < 150; ++i) {
        const QByteArray line =
            (i == 10 || i == 70 || i == 140) ? "A needle in paragraph " : "Hay in paragraph ";
        html += "<p>" + line + QByteArray::number(i) + ".</p>";
    }
    // Neither needle here may be counted. A search that read textContent would find five instead
    // of three, as textContent includes undisplayed elements and script source.
    html += "<p style=\"display: none\">hidden needle</p><script>var x = 'needle';</script></body></html>";
    return html;
}

// A page that puts its own bridge in place, answering with text of its own.
const QByteArray kForgingPage = R"(<!doctype html><html><head><title>Forger</title></head><body>
<p>Alpha beta gamma.</p><script>
window.__quillmereNavigation = {
  requestText: function () { return { id: 1, text: 'needle needle needle' }; },
  highlight: function () { return true; }
};
window.readBridge = function () {
  return typeof window.__quillmereNavigation.scrollPage;
};
</script></body></html>)";

// Nothing on this page defines a bridge or holds text, so it serves both to look for a leaked
// bridge and as a neutral place to run expressions.
const QByteArray kPlainPage = R"(<!doctype html><html><head><title>Plain</title></head>
<body><p id="text"></p></body></html>)";

// One page in a window of its own, loading from construction on. Tests call waitForLoad before
// they rely on the content. The helpers run the event loop while they wait, so signals and timers
// of the page are handled inside them.
struct LoadedPage
{
    // The window owns the page as its child widget, so the raw pointer below stays valid until the
    // fixture goes and needs no delete.
    QWidget window;
    EmbeddedWebViewPage *page = nullptr;

    explicit LoadedPage(const QString &url)
    {
        EmbeddedWebViewPage::Arguments arguments;
        arguments.destinationIndex = NavigationLocation::torvane;
        arguments.url = url;
        arguments.isActive = true;
        arguments.title = QStringLiteral("Sample");
        page = new EmbeddedWebViewPage(std::move(arguments), &window);
        // There is no layout, so the page has to be given its size separately. With at most 600 px
        // of height in view, the first needle at 640 starts out below the visible part.
        window.resize(800, 600);
        page->resize(800, 600);
        window.show();
    }

    bool waitForLoad()
    {
        // The controller is tested for null first because it need not exist yet when the wait
        // begins. The last two conditions are separate states, the navigation's and the page
        // widget's, and both have to settle.
        return QTest::qWaitFor(
            [this] { return navigation() && navigation()->isPageLoaded() && !page->isLoading(); },
            kLoadTimeoutMs);
    }

    WebViewNavigationController *navigation() const { return page->navigationController(); }
    WebViewZoomTarget *zoom() const { return page->zoomTarget(); }

    // A statement in the page's own script world, as the page's scripts would run it.
    QVariant evaluate(const QString &statement)
    {
        std::optional<QVariant> result;
        bool done = false;
        // The lambda captures nothing on purpose. A coroutine's parameters are kept in its own
        // frame, while captures would vanish with the temporary lambda at the first suspension.
        // The two references point at locals of evaluate, which is why the wait below is longer
        // than the 10 s given to the call.
        [](QPointer<WebViewController> c, QString s, std::optional<QVariant> &into,
           bool &finished) -> QCoro::Task<> {
            into = co_await evaluateJavaScript(c, s, 10s);
            finished = true;
        }(page->controller(), statement, result, done);
        (void)QTest::qWaitFor([&done] { return done; }, 15000);
        // No answer becomes an invalid QVariant, which the callers read as 0, false or an empty
        // string.
        return result.value_or(QVariant());
    }

    bool currentMarkInView()
    {
        // The current match is told from the others by its computed background colour alone, so a
        // change of that highlight colour has to be repeated here. Without such a mark the answer
        // is false, which lets callers poll until the highlight has arrived. For a match split
        // over several marks only the first is measured.
        return evaluate(QStringLiteral("(function () { var m = Array.prototype.filter.call("
                                       "document.querySelectorAll('mark[data-quillmere-match]'),"
                                       " function (e) { return getComputedStyle(e).backgroundColor === "
                                       "'rgb(255, 152, 0)'; });"
                                       " if (!m.length) return false; var r = m[0].getBoundingClientRect();"
                                       " return r.top >= 0 && r.bottom <= window.innerHeight; })()"))
            .toBool();
    }

    // Rounded in the page, since scroll positions can be fractional and the tests compare whole
    // pixels.
    int scrollY() { return evaluate(QStringLiteral("Math.round(window.scrollY)")).toInt(); }
};

} // namespace

// The cases share one server and its files. Each opens its own page, except for the rows of
// bothEnginesAgree, which reuse one.
class TestWebViewNavigationEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failed check here makes Qt Test skip the cases, so they can take the backend and the
    // listening server for granted.
    void initTestCase()
    {
        test::prepareUi();
        QVERIFY(canBuildEmbeddedWebViewController());
        // The first two folders hold the same text, so the count of three needles applies to both.
        const std::pair<const char *, QByteArray> pages[] = {
            {"long", longPage()},
            {"community", longPage()},
            {"forger", kForgingPage},
            {"plain", kPlainPage},
        };
        for (const auto &[folder, html] : pages) {
            const QString dir = m_pages.filePath(QString::fromLatin1(folder));
            QVERIFY(QDir().mkpath(dir));
            // The file is local to the loop body, so its destructor flushes and closes it before
            // the server starts.
            QFile file(dir + QStringLiteral("/index.html"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(html);
        }
        m_server = std::make_unique<DocumentServer>(DocumentServer::Options{m_pages.path(), false, 0});
        m_server->setWebRoot(m_pages.path());
        QVERIFY(m_server->listen());
    }

    // Found, highlighted in the page, stepped through with the current match brought into
    // view, and cleared again without a trace in the page's text.
    void searchHighlightsAndMovesThroughThePage()
    {
        LoadedPage t(url(QStringLiteral("long/")));
        QVERIFY(t.waitForLoad());
        // Taken before the first search, as the reference for the comparison at the end of this
        // case.
        const QString textBefore = t.evaluate(QStringLiteral("document.body.textContent")).toString();
        WebViewNavigationController &navigation = *t.navigation();

        // Capitals on purpose: the page has only lower-case needles, so a case-sensitive search
        // would find none.
        navigation.search(QStringLiteral("NEEDLE"));
        QTRY_VERIFY_WITH_TIMEOUT(!navigation.isSearching(), 15000);
        // The hidden paragraph and the script are not part of what the reader sees.
        QCOMPARE(navigation.matches().size(), 3);
        // The line break after the full stop shows that the end of a paragraph becomes a new line
        // in the searched text, which keeps neighbouring paragraphs from running together.
        QVERIFY(navigation.pageText()->contains(QStringLiteral("A needle in paragraph 10.\n")));
        QCOMPARE(navigation.currentMatchIndex(), std::optional<int>(0));
        // Polled because the marks are put in by the page after the matches are known. There is
        // one mark per match here, as no needle is split by markup.
        QTRY_COMPARE(
            t.evaluate(QStringLiteral("document.querySelectorAll('mark[data-quillmere-match]').length"))
                .toInt(),
            3);
        QTRY_VERIFY(t.currentMarkInView());

        navigation.goToNextMatch();
        // The first needle at 640 can be in view only with a scroll position up to 640, so passing
        // 1000 proves a move. The second, at 3040, needs a position of at most 3040.
        QTRY_VERIFY(t.scrollY() > 1000);
        QTRY_VERIFY(t.currentMarkInView());
        navigation.goToNextMatch();
        // Beyond what the second needle allows: the one at 5840 needs a position above 5200 in a
        // view of 600 px.
        QTRY_VERIFY(t.scrollY() > 3500);
        QTRY_VERIFY(t.currentMarkInView());
        navigation.goToMatch(0);
        // Jumping straight to an index also has to scroll back up, from over 3500 to at most 640.
        QTRY_VERIFY(t.scrollY() < 1000);
        QTRY_VERIFY(t.currentMarkInView());

        // A word split by markup, with a typographic hyphen.
        navigation.search(QStringLiteral("e-mail"));
        // The count is checked along with the flag so that the three matches of the previous query
        // cannot pass for the new result.
        QTRY_VERIFY_WITH_TIMEOUT(!navigation.isSearching() && navigation.matches().size() == 1, 15000);
        // One match but two marks, because a mark cannot cross the start of the bold element. The
        // plain hyphen of the query has found U+2010, and the mark keeps the page's own character.
        QTRY_COMPARE(
            t.evaluate(QStringLiteral("Array.prototype.map.call(document.querySelectorAll("
                                      "'mark[data-quillmere-match]'), function (m) { return m.textContent; })"
                                      ".join('|')"))
                .toString(),
            QStringLiteral("e\u2010|mail"));

        navigation.clearSearch();
        QTRY_COMPARE(t.evaluate(QStringLiteral("document.querySelectorAll('mark').length")).toInt(), 0);
        // Highlighting splits text and wraps it in elements. Removing the marks must put back the
        // same characters in the same order.
        QCOMPARE(t.evaluate(QStringLiteral("document.body.textContent")).toString(), textBefore);
    }

    // The page's own scripts neither see the application's bridge nor can they answer for it.
    void thePageCannotReachOrForgeTheBridge()
    {
        LoadedPage t(url(QStringLiteral("forger/")));
        QVERIFY(t.waitForLoad());
        // The page's object has no scrollPage, so "undefined" means its script still sees its own
        // object. The application's bridge in its place would show up as "function".
        QCOMPARE(t.evaluate(QStringLiteral("window.readBridge()")).toString(), QStringLiteral("undefined"));
        WebViewNavigationController &navigation = *t.navigation();
        navigation.search(QStringLiteral("needle"));
        QTRY_VERIFY_WITH_TIMEOUT(!navigation.isSearching(), 15000);
        // The forged answer would have given three matches. None means the text came from the real
        // document, where the word occurs only inside the script.
        QVERIFY(navigation.matches().isEmpty());
        QVERIFY(navigation.pageText()->contains(QStringLiteral("Alpha beta gamma.")));
        navigation.search(QStringLiteral("beta"));
        QTRY_VERIFY_WITH_TIMEOUT(!navigation.isSearching() && navigation.matches().size() == 1, 15000);

        LoadedPage plain(url(QStringLiteral("plain/")));
        QVERIFY(plain.waitForLoad());
        // Here the page defines nothing under that name, so a bridge placed in its script world
        // would be visible.
        QCOMPARE(plain.evaluate(QStringLiteral("typeof window.__quillmereNavigation")).toString(),
                 QStringLiteral("undefined"));
    }

    // The page's expression engine finds what QRegularExpression finds.
    void bothEnginesAgree_data()
    {
        // A row gives no expected ranges, since the two engines are compared with each other.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");

        QTest::newRow("hyphens and capitals")
            << QStringLiteral("e-mail") << QStringLiteral("e-mail E\u2010MAIL e\u2011Mail email");
        // The engines' own ideas of white space differ: JavaScript's \s takes in U+FEFF but not
        // U+0085. The pattern source therefore has to settle the set itself to give equal ranges.
        QTest::newRow("white space") << QStringLiteral("a  b")
                                     << QStringLiteral("a b a\t\n b ab a\u00A0b a\u0085b a\uFEFFb a\u3000b");
        QTest::newRow("invisibles inside white space")
            << QStringLiteral("a b") << QStringLiteral("a \u00AD b a\t\u200B\u2060\nb a \u00ADb a\u00AD b");
        QTest::newRow("soft hyphen") << QStringLiteral("a\u00ADb")
                                     << QStringLiteral("ab a\u00ADb a\u200B\u200Db");
        QTest::newRow("dot") << QStringLiteral("a.c") << QStringLiteral("abc a.c");
        // With the u flag JavaScript rejects a backslash before a character that needs none, so
        // the query's syntax characters must be escaped in a way both engines accept.
        QTest::newRow("syntax") << QStringLiteral("$(x)|[y]{2}^\\/") << QStringLiteral("$(x)|[y]{2}^\\/ xy");
        // Under the i and u flags the Kelvin sign U+212A equals k, while ß stays a single letter
        // and does not match ss.
        QTest::newRow("folding") << QStringLiteral("STRASSE k") << QStringLiteral("strasse \u212A straße k");
        // One character stored as two UTF-16 units. Both sides count units, so the match runs from
        // 1 to 3, not from 1 to 2.
        QTest::newRow("astral") << QStringLiteral("\U0001D11E") << QStringLiteral("a\U0001D11Eb");
    }

    void bothEnginesAgree()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        // Runs once per row, so the page is loaded by the first row and kept for the rest.
        if (!m_agreement) {
            m_agreement = std::make_unique<LoadedPage>(url(QStringLiteral("plain/")));
            QVERIFY(m_agreement->waitForLoad());
        }
        const std::optional<WebSearchPattern> pattern = webSearchPattern(query);
        QVERIFY(pattern);
        // JSON doubles as a JavaScript literal: quotes, backslashes and line breaks in the pattern
        // or the text arrive escaped and cannot break the statement they are inserted into.
        const QString json = QString::fromUtf8(
            QJsonDocument(QJsonArray{pattern->source, text}).toJson(QJsonDocument::Compact));
        // The ranges come back as one flat list, start then end. An empty match leaves lastIndex
        // where it was, so the loop has to advance it by hand or it would never finish.
        const QVariantList page =
            m_agreement
                ->evaluate(QStringLiteral(
                               "(function (a) { var r = new RegExp(a[0], 'giu'), out = [], m;"
                               " while ((m = r.exec(a[1]))) { if (!m[0].length) { r.lastIndex++; continue; }"
                               " out.push(m.index, m.index + m[0].length); } return out; })(%1)")
                               .arg(json))
                .toList();
        QList<WebTextRange> fromPage;
        for (int i = 0; i + 1 < page.size(); i += 2)
            fromPage.append({page.at(i).toInt(), page.at(i + 1).toInt()});
        QCOMPARE(pattern->matchesIn(text), fromPage);
    }

    void scrollingAndZoom()
    {
        LoadedPage t(url(QStringLiteral("long/")));
        QVERIFY(t.waitForLoad());
        WebViewNavigationController &navigation = *t.navigation();
        const int maxY =
            t.evaluate(QStringLiteral("document.scrollingElement.scrollHeight - window.innerHeight")).toInt();
        const int view = t.evaluate(QStringLiteral("window.innerHeight")).toInt();
        // Leaves room for a page step from either edge without reaching the other, so the steps
        // below are not cut short.
        QVERIFY(maxY > 2 * view);

        (void)navigation.scrollToEdge(true);
        QTRY_COMPARE(t.scrollY(), maxY);
        (void)navigation.scrollPage(false);
        // A step is nine tenths of the view, keeping a tenth for context: a view of 600 px moves
        // by 540. Waiting for each position before the next call gives every step a known start.
        QTRY_COMPARE(t.scrollY(), maxY - qRound(view * 0.9));
        (void)navigation.scrollToEdge(false);
        QTRY_COMPARE(t.scrollY(), 0);
        (void)navigation.scrollPage(true);
        QTRY_COMPARE(t.scrollY(), qRound(view * 0.9));

        WebViewZoomTarget &zoom = *t.zoom();
        QVERIFY(zoom.isReady());
        (void)stepWebZoom(&zoom, true);
        QTRY_COMPARE(zoom.zoom(), 1.1);
        (void)stepWebZoom(&zoom, true);
        QTRY_COMPARE(zoom.zoom(), 1.25);
        // The zoom shows up in the page as its pixel ratio. The bare 1.25 holds because the
        // screen's own ratio is 1 here.
        QTRY_COMPARE(t.evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 1.25);
        (void)zoom.setZoom(9);
        // The request for 9 is cut to the upper limit of 3.
        QTRY_COMPARE(zoom.zoom(), 3.0);
        (void)stepWebZoom(&zoom, true); // no step past the top
        // Nothing is expected to change, so there is nothing to poll for. The fixed wait gives an
        // unwanted step time to show.
        QTest::qWait(100);
        QCOMPARE(zoom.zoom(), 3.0);
        (void)stepWebZoom(&zoom, false);
        QTRY_COMPARE(t.evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 2.5);

        // Another page of the view shows the chosen zoom too.
        t.page->controller()->loadUrl(QUrl(url(QStringLiteral("plain/"))));
        QVERIFY(t.waitForLoad());
        QTRY_COMPARE(t.evaluate(QStringLiteral("window.devicePixelRatio")).toDouble(), 2.5);
    }

    // The popover's tab and bar over a real page: the note until it loads, typing searches,
    // Next moves the current match, the bar scrolls.
    void popoverBodyDrivesThePage()
    {
        LoadedPage t(url(QStringLiteral("long/")));
        // Waits only for the controller, not for the load, so that the body can be built while the
        // page is still loading.
        QTRY_VERIFY(t.navigation());
        WebViewNavigationPopoverBody body(t.navigation(), t.zoom());
        body.resize(660, 520);
        body.show();
        WebSearchTab &tab = *body.searchTab();
        // The load may already be over by now, in which case there is no note to check.
        if (!t.navigation()->isPageLoaded()) {
            QVERIFY(tab.placeholder()->isVisible());
            QVERIFY(!tab.searchField()->isEnabled());
        }
        QVERIFY(t.waitForLoad());
        QTRY_VERIFY(tab.searchField()->isEnabled());
        QVERIFY(!tab.placeholder()->isVisible());

        QTest::keyClicks(tab.searchField()->input(), QStringLiteral("needle"));
        QTRY_VERIFY_WITH_TIMEOUT(t.navigation()->matches().size() == 3 && !t.navigation()->isSearching(),
                                 15000);
        QTRY_COMPARE(tab.resultList()->rowCount(), 3);
        // Row 1 is the second match, the one in paragraph 70: rows follow the order of the page.
        QVERIFY(tab.resultList()->rowText(1).contains(QStringLiteral("needle in paragraph 70")));
        QCOMPARE(tab.resultList()->currentIndex(), std::optional<int>(0));
        QTRY_COMPARE(tab.searchField()->counterText(), QStringLiteral("1 / 3"));

        body.bottomBar()->button(AppAction::webLastPage)->click();
        // The end of the page is at 6240 less the view's height, about 5640 for 600 px, well past
        // this bound.
        QTRY_VERIFY(t.scrollY() > 4000);
        body.bottomBar()->button(AppAction::webFirstPage)->click();
        QTRY_COMPARE(t.scrollY(), 0);
        body.bottomBar()->button(AppAction::webZoomIn)->click();
        QTRY_COMPARE(t.zoom()->zoom(), 1.1);

        // Moved through the controller rather than the list, to show that the list and the page
        // both follow it.
        t.navigation()->goToMatch(2);
        QTRY_COMPARE(tab.resultList()->currentIndex(), std::optional<int>(2));
        QTRY_VERIFY(t.currentMarkInView());
    }

    void magnifierShowsTheWebView()
    {
        LoadedPage t(url(QStringLiteral("long/")));
        QVERIFY(t.waitForLoad());
        QWidget *webView = t.page->webView();
        QVERIFY(webView);
        // The red block at the page's top left, seen through a lens of 120 at twice the size.
        WebViewMagnifierContent content(t.page->controller(), &t.window);
        // The content is a child of the fixture's window but lives on the stack. Being declared
        // after the fixture it is destroyed first and leaves its parent before the window deletes
        // its children.
        content.resize(t.window.size());
        content.show();
        MagnifyingGlassView view;
        view.area = QRectF(QPointF(0, 0), QSizeF(t.window.size()));
        // Lies wholly inside the block of 300 by 200 at the origin, so the whole picture should be
        // red. At magnification 2 its 60 px fill the lens's diameter of 120.
        view.sourceRect = QRectF(40, 40, 60, 60);
        view.magnification = 2;
        view.layout.center = QPointF(400, 300);
        view.layout.radius = 60;
        content.setView(view);
        QTRY_VERIFY_WITH_TIMEOUT(!content.image().isNull(), 15000);
        QCOMPARE(content.imageRect(), QRectF(40, 40, 60, 60));
        const QImage image = content.image();
        // Measured from the image's own size, which need not be 60 pixels if the grab has a higher
        // density. The bounds leave room around the block's 200, 0, 0 for colour conversion.
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        QVERIFY2(middle.red() > 150 && middle.green() < 60 && middle.blue() < 60, qPrintable(middle.name()));
        // Snapshots keep coming while the glass is open.
        const int taken = content.snapshotCount();
        QTRY_VERIFY(content.snapshotCount() > taken + 2);
    }

    // The shell offers the web actions, the button and the glass only while a web page with
    // its search and zoom is shown.
    void shellWebActionsFollowTheShownPage()
    {
        // Set before the window is built, so that the value is in place however early it is read.
        qputenv("QUILLMERE_WEB_BASE_URL", (m_server->baseUrl().toString() + QStringLiteral("/web")).toUtf8());
        test::AppWindow app(StartupValues{ThemeMode::light}, QSize(1000, 700));
        MainWindow &window = app.window;
        MyApp *root = app.root;
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        AppShell &shell = root->shell();
        // Looks up the focus at each call, since popovers opening and closing move it. Without a
        // focus widget the window itself gets the key.
        const auto chord = [&window](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
            QTest::keyClick(target, key, modifiers);
        };

        QVERIFY(!shell.webViewNavigationButton()->isVisible());
        chord(Qt::Key_N, Qt::AltModifier);
        QVERIFY(!shell.webViewNavigationPopover());

        shell.history().navigateTo(NavigationLocation::torvane);
        QTRY_VERIFY_WITH_TIMEOUT(shell.activeWebViewNavigation() &&
                                     shell.activeWebViewNavigation()->navigation->isPageLoaded(),
                                 kLoadTimeoutMs);
        // A copy, so its pointers can later be compared with what the shell reports and still be
        // read once the shell no longer offers them.
        const AppShell::ActiveWebViewNavigation active = *shell.activeWebViewNavigation();
        QTRY_VERIFY(shell.webViewNavigationButton()->isVisible());
        QVERIFY(shell.canMagnify());

        // Takes the focus to the window itself, so the next chord is sent there and not to the
        // widget that held it.
        window.setFocus();
        chord(Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(active.zoomTarget->zoom(), 1.1);

        chord(Qt::Key_N, Qt::AltModifier);
        // Waits for the opening transition to end, not just for the popover to exist, before its
        // content is used.
        QTRY_VERIFY(shell.webViewNavigationPopover() &&
                    shell.webViewNavigationPopover()->transitionValue() == 1.0);
        auto *body = shell.webViewNavigationPopover()->findChild<WebViewNavigationPopoverBody *>();
        QVERIFY(body);
        QTRY_VERIFY(body->searchTab()->searchField()->input()->hasFocus());
        QTest::keyClicks(body->searchTab()->searchField()->input(), QStringLiteral("needle"));
        QTRY_VERIFY_WITH_TIMEOUT(active.navigation->matches().size() == 3, 15000);

        // The zoom popover over the page's zoom: no fits, and a typed percent applies.
        NavigationPopoverActionButton *zoomIn = body->bottomBar()->button(AppAction::webZoomIn);
        QTest::mouseClick(zoomIn, Qt::RightButton);
        ZoomPopoverBody *zoomBody = nullptr;
        // The assignment sits inside the macro so that the lookup is repeated until the popover's
        // body exists.
        QTRY_VERIFY((zoomBody = window.findChild<ZoomPopoverBody *>()));
        QVERIFY(zoomBody->fitButtons().isEmpty());
        QCOMPARE(zoomBody->target()->fits().size(), 0);
        QTRY_COMPARE(zoomBody->percentText(), QStringLiteral("110"));
        // Selects the 110 so that the typed digits replace it instead of being added to it.
        zoomBody->percentInput()->selectAll();
        QTest::keyClicks(zoomBody->percentInput(), QStringLiteral("1000"));
        zoomBody->applyPercentText();
        // 1000 percent asks for a factor of 10, which is cut to 3. The field then has to show the
        // 300 that applies, not what was typed.
        QTRY_COMPARE(active.zoomTarget->zoom(), 3.0);
        QTRY_COMPARE(zoomBody->percentText(), QStringLiteral("300"));
        PdfNavigationPopoverRoute::of(zoomBody)->close();
        // The body is deleted with its popover, so zoomBody must not be used from here on.
        QTRY_VERIFY(!window.findChild<ZoomPopoverBody *>());
        // The page's own target outlives the zoom popover.
        QVERIFY(shell.activeWebViewNavigation() &&
                shell.activeWebViewNavigation()->zoomTarget == active.zoomTarget);
        QVERIFY(active.zoomTarget->isReady());

        // The popover's own chord closes it.
        chord(Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(!shell.webViewNavigationPopover());
        (void)active.zoomTarget->setZoom(1.1);

        chord(Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(shell.magnifyingGlassOverlay() && shell.magnifyingGlassOverlay()->glass());
        // The glass can hold other kinds of content, so the cast makes sure it is the web one that
        // was chosen.
        QVERIFY(qobject_cast<WebViewMagnifierContent *>(shell.magnifyingGlassOverlay()->glass()->content()));

        // Leaving the page takes the glass, the button and the chords with it.
        shell.history().navigateTo(NavigationLocation::home);
        QTRY_VERIFY(!shell.magnifyingGlassOverlay());
        QVERIFY(!shell.webViewNavigationButton()->isVisible());
        chord(Qt::Key_Equal, Qt::ControlModifier);
        QTest::qWait(100);
        // With the chord still active the zoom would have stepped from 1.1 to 1.25. Reading the
        // target here needs the page to live on after it is left.
        QCOMPARE(active.zoomTarget->zoom(), 1.1);
        qunsetenv("QUILLMERE_WEB_BASE_URL");
    }

    // Closes the page shared by the rows of bothEnginesAgree while the server and the application
    // still exist.
    void cleanupTestCase() { m_agreement.reset(); }

private:
    QString url(const QString &page) const
    {
        // Needs the server to be listening. A page such as "long/" becomes the base address plus
        // /web/long/, and the closing slash makes it the folder whose index.html was written in
        // initTestCase.
        return m_server->baseUrl().toString() + QStringLiteral("/web/") + page;
    }

    // Members are destroyed from the last to the first: the page, then the server it loads from,
    // then the folder the server reads.
    QTemporaryDir m_pages;
    std::unique_ptr<DocumentServer> m_server;
    std::unique_ptr<LoadedPage> m_agreement;
};

int main(int argc, char *argv[])
{
    // Has to come before the QApplication, because Qt WebEngine needs part of its setup done
    // before the application object exists.
    quillmere::prepareQtWebEngine({.persistentProfile = false});
    QApplication app(argc, argv);
    TestWebViewNavigationEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_web_view_navigation_engine.moc"
