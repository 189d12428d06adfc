/*
 * Drives the search tab over the sample handbook, opened once in a real viewer that the tests
 * share. Searches run in the searcher found through the holder; a test then checks that the tab's
 * field, its result list and the viewer's current match agree with it. The shared searcher is
 * reset before each test, and tabs are made per test, so a tab must pick up its state from the
 * searcher. Searching, jumping, measuring rows and scrolling finish later in the event loop, which
 * is why most checks wait. A few tests use a holder or a bare list of their own.
 */
#include "input/focus_request.h"
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_search_pattern.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "task_test_support.h"
#include "theme/theme_notifier.h"
#include "views/material/app_search_field.h"
#include "views/material/linear_progress_indicator.h"
#include "views/material/text_view.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/reader/pdf_search_tab.h"
#include "views/reader/search_result_list.h"
#include "views/reader/search_snippet.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace quillmere;

namespace {

const QString kEllipsis = QStringLiteral("\u2026");
const QString kEmoji = QStringLiteral("\U0001F600");

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

// Each page's matches, in order, after one "Page N" header.
QList<int> groupedRows(const QList<PdfTextMatch> &matches)
{
    // Headers and matches share one list of numbers: a header is the negated page number, a match
    // its index. Pages start at 1, so a header cannot be confused with match 0. Matches on pages
    // 3, 3 and 7 give -3, 0, 1, -7, 2.
    QList<int> rows;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        // The first test must come first: it keeps the look back at i - 1 from reading before the
        // list.
        if (i == 0 || matches.at(i).pageNumber != matches.at(i - 1).pageNumber)
            rows << -matches.at(i).pageNumber;
        rows << int(i);
    }
    return rows;
}

// The row must be measured before its rectangle is asked for, hence the order of the two tests. A
// row that is cut off at an edge of the view does not count as in view.
bool isRowInView(const SearchResultList *list, int row)
{
    return row < list->measuredRowCount() && list->viewport()->rect().contains(list->rowRect(row));
}

// Rows are measured bit by bit, so tests poll this before they rely on heights or positions. It
// also wants no further measuring to be scheduled, since that could still change them.
bool allRowsMeasured(const SearchResultList *list)
{
    return list->measuredRowCount() == list->items().size() && !list->isMeasuringScheduled();
}

// Looks the button up by object name. An unknown name gives null, and the callers use the result
// without a check, so a renamed button crashes the test instead of failing it politely.
QAbstractButton *fieldButton(AppSearchField *field, const char *name)
{
    return field->findChild<QAbstractButton *>(QString::fromLatin1(name));
}

} // namespace

// The Search tab over the sample handbook (240 pages) opened in a real viewer, with the
// searcher the PDF view page hands to the holder.
class TestPdfSearchTab : public QObject
{
    Q_OBJECT

private:
    // Declared before the window, so it outlives the page inside that window, which is built with
    // a reference to it.
    SharedPdfViewerControllerHolder m_holder;
    std::unique_ptr<QWidget> m_window;
    ThemeNotifier m_theme{Brightness::light};
    std::unique_ptr<RouteStack> m_routes;
    QPushButton *m_anchor = nullptr;
    FocusRequest m_focusRequest;

    PdfViewerController &controller() { return m_holder.controller(); }
    // Null until the holder has a searcher of this type. initTestCase waits for it, so the tests
    // can use the result directly.
    ViewerTextSearcher *searcher() { return qobject_cast<ViewerTextSearcher *>(m_holder.textSearcher()); }

    void goTo(int pageNumber)
    {
        SharedPdfViewerControllerHolder &h = m_holder;
        // Takes the holder's serialized route for navigation and reports the page as settled at
        // the end. Awaiting it means that a search started next begins from a page already
        // reached.
        test::awaitTask(h.runSerializedNavigation([&h, pageNumber]() -> QCoro::Task<> {
            co_await goToPageKeepingZoom(h.controller(), pageNumber);
            h.notifyPageSettled();
        }));
    }

    // A search run to its end, its first jump arrived.
    bool search(const QString &query, int fromPage = 1)
    {
        // Fixes where the search starts. Otherwise it would depend on the page an earlier test
        // left, and with it which match becomes the current one.
        goTo(fromPage);
        searcher()->startTextSearch(query);
        return QTest::qWaitFor(
            [this] {
                // Three things in turn: the search has ended, a match has become current, and the
                // jump to it has landed. A query without matches gets no current index, so it ends
                // in false after the 15 seconds.
                return !searcher()->isSearching() && searcher()->currentIndex() &&
                       !m_holder.isNavigationInFlight();
            },
            15000);
    }

    // A tab of its own on screen, as tall as a popover's body.
    std::unique_ptr<PdfSearchTab> showTab(SharedPdfViewerControllerHolder &holder, QSize size = {480, 520})
    {
        auto tab = std::make_unique<PdfSearchTab>(holder, m_focusRequest);
        // Installed before the tab is shown, so that its widgets find a theme when they are first
        // laid out and painted.
        AppThemeScope.install(tab.get(), &m_theme);
        tab->resize(size);
        tab->show();
        tab->activateWindow();
        // Just a warning, because many tests do not need the focus. Those that do will fail at
        // their own focus check, and this line in the log tells why.
        if (!QTest::qWaitForWindowActive(tab.get()))
            qWarning("the tab did not become active");
        return tab;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle, PdfNavigationTabId::search);
        m_window = std::make_unique<QWidget>();
        m_routes = std::make_unique<RouteStack>(m_window.get());
        // Installed on the window itself, above the root widget, so that the anchor button and
        // whatever else lies inside can find the route stack.
        RouteStackScope.install(m_window.get(), m_routes.get());
        auto *root = new QWidget(m_window.get());
        AppThemeScope.install(root, &m_theme);
        auto *page = new EmbeddedPdfViewPage(QStringLiteral(QUILLMERE_SAMPLE_PDF),
                                             PdfDocumentConfig::handbook(), m_holder, root);
        page->setGeometry(0, 0, 900, 640);
        m_anchor = new QPushButton(QStringLiteral("Search"), root);
        // Below the page, which ends at 640, and near the bottom of the 740 high window. The
        // popover that opens above this button has its room there.
        m_anchor->setGeometry(430, 680, 40, 40);
        m_window->resize(900, 740);
        root->setGeometry(m_window->rect());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(controller().isReady(), 15000);
        // A separate wait, as the searcher need not be there at the moment the controller becomes
        // ready.
        QTRY_VERIFY(searcher() != nullptr);
    }

    void cleanupTestCase()
    {
        // The window goes first, while the route stack installed on it is still alive. Left to the
        // destructor the order would be the reverse, since m_routes is declared after m_window.
        m_window.reset();
        m_routes.reset();
    }

    // Clears the query and the matches but does not move the viewer; tests that care about the
    // page use goTo or search.
    void init() { searcher()->resetTextSearch(); }

    // start and end are offsets into the whole text, while the expected parts come from the
    // match's own line, with at most 80 units on either side. An ellipsis marks a side that was
    // cut.
    void snippet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("after");

        // 97 + 6 + 97 makes 200 characters, with 97 on each side of the match, so both sides are
        // over the 80 that are kept.
        const QString line200 = repeated('a', 97) + QStringLiteral("target") + repeated('b', 97);
        // The line starts at 6, after the word above and its line break, so the match runs from
        // 103 to 109. Neither neighbouring line may show up in the result.
        QTest::newRow("200-character line, match in the middle")
            << QStringLiteral("above\n") + line200 + QStringLiteral("\nbelow") << 6 + 97 << 6 + 103
            << kEllipsis + repeated('a', 80) << "target" << repeated('b', 80) + kEllipsis;
        QTest::newRow("match at the start of a line")
            << QStringLiteral("first line\ntarget and the rest") << 11 << 17 << ""
            << "target"
            << " and the rest";
        QTest::newRow("match at the start of the text") << QStringLiteral("target here") << 0 << 6 << ""
                                                        << "target"
                                                        << " here";
        // The first line takes ten units with its two line-end characters, and five more come
        // before the match, which gives 15. The carriage return that ends the middle line must not
        // be left in the last part.
        QTest::newRow("short line shows whole, Windows line ends")
            << QStringLiteral("one line\r\nsome target in it\r\nnext") << 15 << 21 << "some "
            << "target"
            << " in it";
        // s - 80 falls on the second half of the emoji: the cut moves past it.
        QTest::newRow("surrogate pair at the leading cut")
            << repeated('a', 10) + kEmoji + repeated('b', 79) + QStringLiteral("target") << 91 << 97
            << kEllipsis + repeated('b', 79) << "target"
            << "";
        // e + 80 falls right after the emoji's first half: the cut moves before it.
        QTest::newRow("surrogate pair at the trailing cut")
            << QStringLiteral("target") + repeated('c', 79) + kEmoji + repeated('d', 10) << 0 << 6 << ""
            << "target" << repeated('c', 79) + kEllipsis;
        // The emoji takes two units and the space one, so the match starts at 3. Being near an
        // edge of the text is no reason to cut the pair.
        QTest::newRow("surrogate pairs inside the kept part stay whole")
            << kEmoji + QStringLiteral(" target ") + kEmoji << 3 << 9 << kEmoji + QStringLiteral(" ")
            << "target" << QStringLiteral(" ") + kEmoji;
        // The offsets count the raw text: the match spans eight units, 9 to 17, but shows seven
        // letters once its mark is gone. Cleaning before cutting would shift the offsets.
        QTest::newRow("line-end marks and ligature codes cleaned")
            << QStringLiteral("ef\u0012cient har\u0002mony") << 9 << 17 << QStringLiteral("efficient ")
            << "harmony"
            << "";
        // -4 becomes 0 and 99 becomes 5, the length, so the whole text is the match.
        QTest::newRow("offsets outside the text are clamped") << QStringLiteral("short") << -4 << 99 << ""
                                                              << "short"
                                                              << "";
        // The end is lifted to the start, so the line is split at 4 and no text is lost or shown
        // twice.
        QTest::newRow("end before start gives an empty match")
            << QStringLiteral("abc def") << 4 << 2 << "abc "
            << ""
            << "def";
    }

    void snippet()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, before);
        QFETCH(QString, match);
        QFETCH(QString, after);
        const SearchSnippet snippet = searchSnippet(text, start, end);
        QCOMPARE(snippet.before, before);
        QCOMPARE(snippet.match, match);
        QCOMPARE(snippet.after, after);
    }

    // Until the document has loaded there is no searcher; each new one gets a fresh tab.
    void followsTheHoldersSearcher()
    {
        // A holder of its own, with no document and so no searcher yet. It is declared before the
        // tab, which therefore is destroyed first.
        SharedPdfViewerControllerHolder holder;
        auto tab = showTab(holder);
        QVERIFY(!tab->loadedTab());
        QVERIFY(tab->placeholder());
        QCOMPARE(tab->placeholder()->text(), QStringLiteral("Search becomes available once the PDF loads."));
        QVERIFY(tab->placeholder()->isVisible());

        auto *first = new ViewerTextSearcher(new PdfTextSearchService(&holder.controller()), holder);
        holder.replaceTextSearcher(first);
        QTRY_VERIFY(!tab->placeholder());
        // A QPointer turns null when the object is destroyed, so the later check proves that the
        // old tab is really gone and not merely hidden.
        QPointer<LoadedPdfSearchTab> firstTab = tab->loadedTab();
        QVERIFY(firstTab);
        QCOMPARE(firstTab->searcher(), first);
        QVERIFY(firstTab->searchField()->isVisible());

        holder.replaceTextSearcher(
            new ViewerTextSearcher(new PdfTextSearchService(&holder.controller()), holder));
        QTRY_VERIFY(!firstTab);
        QVERIFY(tab->loadedTab());
        QCOMPARE(tab->loadedTab()->searcher(), holder.textSearcher());

        // Taking the searcher away must bring the placeholder back, and not leave a tab that
        // refers to a searcher no longer there.
        holder.replaceTextSearcher(nullptr);
        QTRY_VERIFY(!tab->loadedTab());
        QVERIFY(tab->placeholder());
    }

    // Typing searches; the query stays in the searcher, so a tab made again shows it.
    void typedQuerySearchesAndComesBack()
    {
        goTo(1);
        {
            auto tab = showTab(m_holder);
            LoadedPdfSearchTab *loaded = tab->loadedTab();
            QCOMPARE(loaded->searchField()->objectName(), QStringLiteral("pdf-search-field"));
            QCOMPARE(loaded->searchField()->input()->placeholderText(), QStringLiteral("Search PDF"));
            // Nothing here sets the focus: the field has to take it by itself when the tab is
            // shown.
            QTRY_VERIFY(loaded->searchField()->input()->hasFocus());
            // No Return is pressed. Typing alone must start the search, and the next line checks
            // that the searcher has the whole word at once.
            QTest::keyClicks(loaded->searchField()->input(), QStringLiteral("reharmonisation"));
            QCOMPARE(searcher()->pattern(), QStringLiteral("reharmonisation"));
            QTRY_VERIFY_WITH_TIMEOUT(!searcher()->isSearching() && searcher()->currentIndex(), 15000);
            const int count = int(searcher()->matches().size());
            // The counter counts from 1 while the index starts at 0, so the first match of five
            // reads 1 / 5.
            QTRY_COMPARE(loaded->searchField()->counterText(),
                         QStringLiteral("%1 / %2").arg(*searcher()->currentIndex() + 1).arg(count));
            QVERIFY(!loaded->progress()->isVisible());
        }
        // Noted before the second tab is made. A new search would change the number, so finding it
        // unchanged shows that the query was displayed without being run again.
        const int generation = searcher()->service().generation();
        auto again = showTab(m_holder);
        QCOMPARE(again->loadedTab()->query(), QStringLiteral("reharmonisation"));
        // Showing the query again does not search again.
        QCOMPARE(searcher()->service().generation(), generation);
        // More rows than matches, because the page headers are rows too. It also shows that the
        // new tab filled its list from matches found before it existed.
        QVERIFY(again->loadedTab()->resultList()->items().size() > searcher()->matches().size());
    }

    // The rows follow the matches as they change: page headers, a tile per match, texts as
    // the excerpts read, named for assistive technologies.
    void resultsGroupedByPage()
    {
        auto tab = showTab(m_holder);
        SearchResultList *list = tab->loadedTab()->resultList();
        // One tab through three searches, so rows of the previous query must be replaced and not
        // added to.
        for (const QString &query :
             {QStringLiteral("harmony"), QStringLiteral("harmonic"), QStringLiteral("har")}) {
            QVERIFY(search(query));
            const QList<PdfTextMatch> matches = searcher()->matches();
            QVERIFY2(matches.size() > 10, qPrintable(query));
            QCOMPARE(list->items(), groupedRows(matches));
            QTRY_VERIFY(allRowsMeasured(list));
        }
        // From here on these are the matches of the last query, har, which is why the tiles below
        // are compared with that text.
        const QList<PdfTextMatch> matches = searcher()->matches();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
        // Assistive technologies get one child per row, headers included, so child numbers and row
        // numbers are the same.
        QCOMPARE(accessible->childCount(), list->items().size());
        // The first header, the two rows after it and the last row. The sign of the item decides
        // which text is expected.
        for (int row : {0, 1, 2, int(list->items().size()) - 1}) {
            const int item = list->items().at(row);
            const QString expected = item < 0 ? QStringLiteral("Page %1").arg(-item)
                                              : searchResultSnippet(matches.at(item)).text();
            QCOMPARE(list->rowText(row), expected);
            QCOMPARE(accessible->child(row)->text(QAccessible::Name), expected);
        }
        // Every tile shows its match.
        for (const PdfTextMatch &match : matches)
            QVERIFY(searchResultSnippet(match).match.compare(QStringLiteral("har"), Qt::CaseInsensitive) ==
                    0);
        // Row 0 is a header whenever there are matches, since the first match opens a page group,
        // and row 1 is that match.
        QCOMPARE(accessible->child(0)->role(), QAccessible::Heading);
        QCOMPARE(accessible->child(1)->role(), QAccessible::ListItem);
    }

    // The last row matters most: matches exist, but as long as none is current there is nothing to
    // step from, and both buttons stay off.
    void previousAndNextAvailability_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("first") << "first" << false << true;
        QTest::newRow("middle") << "middle" << true << true;
        QTest::newRow("last") << "last" << true << false;
        QTest::newRow("no current match") << "none" << false << false;
    }

    void previousAndNextAvailability()
    {
        QFETCH(QString, current);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        auto tab = showTab(m_holder);
        AppSearchField *field = tab->loadedTab()->searchField();
        if (current == QStringLiteral("none")) {
            // Matches found without the searcher's first jump.
            searcher()->service().startSearch(pdfSearchPattern(QStringLiteral("harmony")));
            // Waits for the end of the search alone. Waiting through the search helper would time
            // out, because no match becomes current on this path.
            QTRY_VERIFY_WITH_TIMEOUT(!searcher()->isSearching(), 15000);
            QVERIFY(searcher()->hasMatches());
            QVERIFY(!searcher()->currentIndex());
        } else {
            QVERIFY(search(QStringLiteral("reharmonisation")));
            const int last = int(searcher()->matches().size()) - 1;
            // Index 1 serves as the middle one, which needs at least three matches: with two it
            // would be the last and Next would be disabled.
            const int index = current == QStringLiteral("first")  ? 0
                              : current == QStringLiteral("last") ? last
                                                                  : 1;
            test::awaitTask(searcher()->goToMatchOfIndex(index));
            QCOMPARE(searcher()->currentIndex(), index);
        }
        QCOMPARE(fieldButton(field, "app-search-field-previous")->isEnabled(), previous);
        QCOMPARE(fieldButton(field, "app-search-field-next")->isEnabled(), next);
    }

    // Next moves the viewer on and brings the new current row into view, filled.
    void nextBringsItsRowIntoView()
    {
        // Lower than the other tabs, so that the results do not fit and the list has to scroll.
        auto tab = showTab(m_holder, {480, 300});
        QVERIFY(search(QStringLiteral("harmony")));
        LoadedPdfSearchTab *loaded = tab->loadedTab();
        SearchResultList *list = loaded->resultList();
        QTRY_VERIFY(allRowsMeasured(list));
        // A match far below the view: its row is out of sight until Next reaches it.
        const int target = int(searcher()->matches().size()) - 1;
        // Makes the match before the last current, so that one press of Next leads to the last.
        test::awaitTask(searcher()->goToMatchOfIndex(target - 1));
        QVERIFY(!isRowInView(list, *list->rowOfMatch(target)));
        QTest::mouseClick(fieldButton(loaded->searchField(), "app-search-field-next"), Qt::LeftButton);
        QTRY_COMPARE(searcher()->currentIndex(), target);
        QTRY_VERIFY(isRowInView(list, *list->rowOfMatch(target)));
        // The row can be inside the view while the list is still moving. The exact position below
        // holds just after the animation has ended.
        QTRY_VERIFY(!list->isScrollAnimating());
        QCOMPARE(list->currentRow(), list->rowOfMatch(target));
        // Scrolled just far enough: the row sits at the bottom of the view.
        QCOMPARE(list->rowRect(*list->rowOfMatch(target)).bottom() + 1, list->viewport()->height());
    }

    // A search that wraps around puts the earlier pages' results above; the rows being looked
    // at stay where they are on screen. The list is fed in the two steps the search takes.
    void wrappedResultsKeepTheRowsInView()
    {
        QVERIFY(search(QStringLiteral("harmony")));
        const QList<PdfTextMatch> all = searcher()->matches();
        // The page of the middle match plays the part of the page the search started on. The loop
        // below divides by page and not by match, so no page is split between the two lists.
        const int startPage = all.at(all.size() / 2).pageNumber;
        QList<PdfTextMatch> fromStart, beforeStart;
        for (const PdfTextMatch &match : all)
            (match.pageNumber >= startPage ? fromStart : beforeStart).append(match);
        // The test looks at match 4 of the later part and halves the earlier part, so both need
        // enough matches for that.
        QVERIFY(beforeStart.size() > 4 && fromStart.size() > 8);
        // The search reaches the earlier pages a few at a time, each page whole.
        const int middlePage = beforeStart.at(beforeStart.size() / 2).pageNumber;
        QList<PdfTextMatch> halfWrapped;
        for (const PdfTextMatch &match : all) {
            if (match.pageNumber >= middlePage)
                halfWrapped.append(match);
        }

        // A bare list without tab or searcher, so the test alone decides when new matches arrive.
        QWidget host;
        AppThemeScope.install(&host, &m_theme);
        auto *list = new SearchResultList(&host);
        list->setGeometry(0, 0, 480, 300);
        host.resize(480, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        list->setMatches(fromStart);
        QTRY_VERIFY(allRowsMeasured(list));
        // Heights as first measured, kept to compare with the heights of the same rows after they
        // have moved down the list.
        const QList<qreal> heights = [list] {
            QList<qreal> h;
            for (int row = 0; row < list->measuredRowCount(); ++row)
                h << list->rowHeight(row);
            return h;
        }();
        // Part-way into the sixth row.
        const int looked = *list->rowOfMatch(4);
        // Five pixels past the top of the row, so it is partly cut off. A list that merely
        // scrolled the row into view would move it and fail the check below.
        list->verticalScrollBar()->setValue(int(list->rowTop(looked)) + 5);
        const int offsetBefore = list->scrollOffset();
        const QRect before = list->rowRect(looked);
        const PdfTextMatch lookedAt = fromStart.at(4);

        // Checked directly after setMatches, with no wait between: the rows must not jump and then
        // be put back, even for a moment. New rows above push the row's number up, so the scroll
        // offset has to grow for its rectangle to stay the same.
        for (const QList<PdfTextMatch> &next : {halfWrapped, all}) {
            list->setMatches(next);
            QCOMPARE(list->items(), groupedRows(next));
            const int row = *list->rowOfMatch(int(next.indexOf(lookedAt)));
            QVERIFY(row > looked);
            QCOMPARE(list->rowRect(row), before);
            QVERIFY(list->scrollOffset() > offsetBefore);
        }
        // The carried heights are the ones measured before.
        const int firstOld = *list->rowOfMatch(int(all.indexOf(fromStart.first()))) - 1;
        // firstOld is the header above the first match of the later part, that is old row 0, so
        // old row r is now firstOld + r.
        for (int row = 0; row < heights.size(); ++row)
            QCOMPARE(list->rowHeight(firstOld + row), heights.at(row));
        QTRY_VERIFY(allRowsMeasured(list));
    }

    // Row heights depend on the width: a narrower list wraps excerpts onto more lines.
    void widthChangeMeasuresAgain()
    {
        QVERIFY(search(QStringLiteral("harmony")));
        auto tab = showTab(m_holder, {560, 400});
        SearchResultList *list = tab->loadedTab()->resultList();
        QTRY_VERIFY(allRowsMeasured(list));
        // The top of the last row adds up the heights of the rows before it, so it grows when
        // excerpts wrap onto more lines.
        const qreal wideBottom = list->rowTop(list->measuredRowCount() - 1);

        tab->resize(300, 400);
        QTRY_VERIFY(allRowsMeasured(list));
        QVERIFY(list->rowTop(list->measuredRowCount() - 1) > wideBottom);

        // The same rows as a list made at this width measures them.
        QWidget host;
        AppThemeScope.install(&host, &m_theme);
        auto *fresh = new SearchResultList(&host);
        // The same width as the list in the resized tab, since row heights depend on it. Equal
        // heights then show that no row kept a height from the wider layout.
        fresh->setGeometry(list->geometry());
        host.resize(tab->size());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        fresh->setMatches(searcher()->matches());
        QTRY_VERIFY(allRowsMeasured(fresh));
        for (int row = 0; row < list->measuredRowCount(); ++row)
            QCOMPARE(list->rowHeight(row), fresh->rowHeight(row));
    }

    // From the field, Down reaches the results; Up and Down move between tiles (not headers),
    // Enter goes to the match, and so does a click.
    void resultsByKeyboardAndPointer()
    {
        auto tab = showTab(m_holder);
        QVERIFY(search(QStringLiteral("reharmonisation")));
        LoadedPdfSearchTab *loaded = tab->loadedTab();
        SearchResultList *list = loaded->resultList();
        QTRY_VERIFY(allRowsMeasured(list));
        QTRY_VERIFY(loaded->searchField()->input()->hasFocus());
        // Puts the current match at a known place, because the first Down from the field is
        // expected to land on its tile.
        test::awaitTask(searcher()->goToMatchOfIndex(0));

        QTest::keyClick(loaded->searchField()->input(), Qt::Key_Down);
        QVERIFY(list->hasFocus());
        QCOMPARE(list->focusRow(), *list->rowOfMatch(0));
        // Two steps lead from match 0 to match 2. Rows are compared through rowOfMatch, as a
        // header between two matches makes their row numbers differ by more than one.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->focusRow(), *list->rowOfMatch(2));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->focusRow(), *list->rowOfMatch(1));
        // The accessible focus has to follow the row inside the list, not stay with the list as a
        // whole, so that a screen reader names the tile.
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(list)->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), list->rowText(*list->rowOfMatch(1)));
        // Moving with the arrows changes the focused row alone. It takes Return to make match 1
        // the current one and move the viewer.
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(searcher()->currentIndex(), 1);
        QTRY_VERIFY(!m_holder.isNavigationInFlight());

        // Read after the jump has ended, since going to a match can scroll the list and an older
        // rectangle would point at another row.
        const QRect tile = list->rowRect(*list->rowOfMatch(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tile.center());
        QTRY_COMPARE(searcher()->currentIndex(), 2);
        QCOMPARE(list->currentRow(), list->rowOfMatch(2));
        // A click on a header goes nowhere.
        QTRY_VERIFY(!m_holder.isNavigationInFlight());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
        // Nothing is expected to happen, so there is nothing to wait for. The pause gives a
        // wrongly started jump time to show before the index is compared.
        QTest::qWait(50);
        QCOMPARE(searcher()->currentIndex(), 2);
    }

    // Clear forgets the search and leaves the focus in the field.
    void clearResetsAndRefocuses()
    {
        QVERIFY(search(QStringLiteral("reharmonisation")));
        auto tab = showTab(m_holder);
        LoadedPdfSearchTab *loaded = tab->loadedTab();
        QCOMPARE(loaded->query(), QStringLiteral("reharmonisation"));
        QVERIFY(!loaded->resultList()->items().isEmpty());
        // Moves the focus out of the field first, so that the last check proves that Clear brings
        // it back.
        loaded->resultList()->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(fieldButton(loaded->searchField(), "app-search-field-clear"), Qt::LeftButton);
        QVERIFY(!searcher()->hasMatches());
        // The pattern is unset altogether, not an empty text, so a tab made later finds no query
        // to show.
        QVERIFY(!searcher()->pattern());
        QVERIFY(loaded->resultList()->items().isEmpty());
        QTRY_VERIFY(loaded->searchField()->input()->hasFocus());
    }

    // Escape in the field closes the whole popover, not only the field's focus.
    void escapeClosesThePopover()
    {
        // The tabs of the earlier tests were windows of their own: the document's is active again.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QPointer<PdfSearchTab> tab;
        // The popover calls the function to build its content. The tab is kept in a QPointer, as
        // it belongs to the popover and goes when that closes.
        QPointer<PdfNavigationPopoverRoute> route = PdfNavigationPopoverRoute::open(
            m_anchor,
            [&](QWidget *) {
                tab = new PdfSearchTab(m_holder, m_focusRequest);
                tab->setFixedSize(480, 420);
                return tab;
            },
            Qt::white, Qt::black, PdfNavigationPopoverSide::top);
        QTRY_VERIFY(tab->loadedTab()->searchField()->input()->hasFocus());
        QTest::keyClick(tab->loadedTab()->searchField()->input(), Qt::Key_Escape);
        // Closing starts at once with the key press. The route object disappears later, which the
        // next line waits for.
        QVERIFY(route->isClosing());
        QTRY_VERIFY(!route);
    }

    // A request made before the tab exists and one made while it shows both focus the field.
    void focusRequestFocusesTheField()
    {
        // No tab exists yet, so the request has to stay pending until one is made, and the new tab
        // must take it.
        m_focusRequest.request();
        auto tab = showTab(m_holder);
        QVERIFY(!m_focusRequest.isPending());
        QLineEdit *input = tab->loadedTab()->searchField()->input();
        QTRY_VERIFY(input->hasFocus());

        tab->loadedTab()->resultList()->setFocus(Qt::TabFocusReason);
        QVERIFY(!input->hasFocus());
        m_focusRequest.request();
        // With a tab on screen the request is taken during the call itself, so it is no longer
        // pending here, though the focus may follow a little later.
        QVERIFY(!m_focusRequest.isPending());
        QTRY_VERIFY(input->hasFocus());
    }
};

// Makes a full QApplication, which the widgets, the focus and the accessibility checks need.
QTEST_MAIN(TestPdfSearchTab)
#include "tst_pdf_search_tab.moc"
