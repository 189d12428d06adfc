/*
 * Drives the text searcher through a real PDF page showing the sample handbook. One page and one
 * controller holder are opened in initTestCase() and shared by the tests, so position and query
 * carry over from one to the next; tests that depend on the page begin with goTo(). A search runs
 * in the background, picks a current match and jumps to it through the holder's serialized
 * navigation, which is why the tests poll for search, jump and match rectangles separately.
 */
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_search_pattern.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/viewer_text_searcher.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "task_test_support.h"
#include "widget_test_support.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

// Starts a task and keeps its answer once it has one.
struct PendingIndex
{
    // Must stay declared before runner: members are initialised in this order, and the task may
    // write its answer while runner is still being initialised.
    std::optional<int> value;
    QCoro::Task<> runner;

    // The object and the inner task are passed as arguments, not captured. Arguments are kept in
    // the coroutine's frame, while the temporary lambda is gone after this line. The coroutine
    // holds this address, so the object must stay where it is.
    explicit PendingIndex(QCoro::Task<int> task)
        : runner([](PendingIndex *self, QCoro::Task<int> inner) -> QCoro::Task<> {
            self->value = co_await std::move(inner);
        }(this, std::move(task)))
    {}
};

} // namespace

// The searcher the PDF view page creates, over the sample handbook (240 pages with
// ligatures, line-end hyphenation and accents).
class TestViewerTextSearcher : public QObject
{
    Q_OBJECT

private:
    // Declared before the page, which is given a reference to it, so the page is destroyed first.
    SharedPdfViewerControllerHolder m_holder;
    std::unique_ptr<EmbeddedPdfViewPage> m_page;

    PdfViewerController &controller() { return m_holder.controller(); }
    // Asks the holder each time. Null until the page has provided a searcher of this type.
    ViewerTextSearcher *searcher() { return qobject_cast<ViewerTextSearcher *>(m_holder.textSearcher()); }

    // Goes through the same queue as the searcher's jumps and returns once the page is reached and
    // announced, so the next search starts from a known page.
    void goTo(int pageNumber)
    {
        SharedPdfViewerControllerHolder &h = m_holder;
        test::awaitTask(h.runSerializedNavigation([&h, pageNumber]() -> QCoro::Task<> {
            co_await goToPageKeepingZoom(h.controller(), pageNumber);
            h.notifyPageSettled();
        }));
    }

    bool searchFinished() { return searcher() && !searcher()->isSearching(); }

    // The search has ended and its first jump, if any, has arrived.
    bool searchSettled()
    {
        // Needs a current match, so it stays false for a query that finds nothing; such tests wait
        // for searchFinished() instead.
        return searchFinished() && searcher()->currentIndex().has_value() && !m_holder.isNavigationInFlight();
    }

    // The match as the searcher has it now, rectangles included once they have arrived.
    bool isShown(const PdfTextMatch &found)
    {
        // Rectangles can arrive after the match itself, so the caller's copy may have none. The
        // same match is looked up again by page and start offset.
        PdfTextMatch match = found;
        for (const PdfTextMatch &m : searcher()->matches()) {
            if (m.pageNumber == found.pageNumber && m.start == found.start)
                match = m;
        }
        // One visible rectangle is enough. With none loaded yet the answer is false, so callers
        // poll right after a jump.
        for (const QRectF &rect : match.rects) {
            // The match is in page coordinates and visibleRect() in document coordinates, so the
            // rectangle is converted before the two are compared.
            if (controller()
                    .pageRectToDocument(match.pageNumber, rect)
                    .intersects(controller().visibleRect()))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        // Seeded before the page is built, so that it opens with this layout and the search tab.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle, PdfNavigationTabId::search);
        m_page = std::make_unique<EmbeddedPdfViewPage>(QStringLiteral(QUILLMERE_SAMPLE_PDF),
                                                       PdfDocumentConfig::handbook(), m_holder);
        m_page->resize(900, 700);
        m_page->show();
        // Loading the document takes time, and the searcher appears only after the viewer is
        // ready; both are awaited so the tests can use searcher() unchecked.
        QTRY_VERIFY_WITH_TIMEOUT(controller().isReady(), 15000);
        QTRY_VERIFY(searcher() != nullptr);
        QVERIFY(controller().pageCount() >= 240);
    }

    void cleanupTestCase()
    {
        m_page.reset();
        // A jump still under way ends once the page's searcher has gone.
        QTRY_VERIFY(!m_holder.isNavigationInFlight());
    }

    // The page hands a searcher to the holder as soon as the viewer is ready, active while
    // the page is on screen.
    void viewerReadyGivesTheHolderASearcher()
    {
        QVERIFY(searcher()->isActive());
        // Holds because Qt Test runs the slots in the order they are declared, and no search has
        // been made yet.
        QVERIFY(!searcher()->pattern());
        QVERIFY(!searcher()->hasMatches());
        QVERIFY(!searcher()->searchProgress());
    }

    void firstJumpFromTheStartPage_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("expectedPage");
        // The search looks forward from the start page: from 41 the first "effective" is on 45. A
        // match on the start page itself counts, and with nothing after 150 it wraps round to page
        // 3.
        QTest::newRow("later match") << 41 << "effective" << 45;
        QTest::newRow("match on the start page") << 125 << "reharmonisation" << 125;
        QTest::newRow("none later: first of the document") << 150 << "reharmonisation" << 3;
    }

    void firstJumpFromTheStartPage()
    {
        QFETCH(int, startPage);
        QFETCH(QString, query);
        QFETCH(int, expectedPage);
        goTo(startPage);
        QCOMPARE(controller().pageNumber(), startPage);
        // Created after goTo(), so the arrival announced there is not counted as the search's own.
        QSignalSpy settled(&m_holder, &SharedPdfViewerControllerHolder::pageSettled);
        searcher()->startTextSearch(query);
        QCOMPARE(searcher()->startPageNumber(), startPage);
        QCOMPARE(searcher()->pattern(), query);
        QTRY_VERIFY_WITH_TIMEOUT(searcher()->currentIndex().has_value(), 15000);
        // A copy, because the search may still be running and changing the list.
        const PdfTextMatch current = searcher()->matches().at(*searcher()->currentIndex());
        QCOMPARE(current.pageNumber, expectedPage);
        QTRY_VERIFY(isShown(current));
        // The arrival is announced, so the page history records it.
        QTRY_VERIFY(settled.count() >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), 15000);
        // Only once: a finished search does not jump again.
        QCOMPARE(searcher()->matches().at(*searcher()->currentIndex()).pageNumber, expectedPage);
    }

    void refiningKeepsTheStartWhileTheMatchShows()
    {
        // The first match after 101 is on 102, so showing it moves the viewer off the start page.
        // A later start page of 101 must then have been kept, not read from the viewer again.
        goTo(101);
        searcher()->startTextSearch(QStringLiteral("effectiv"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), 15000);
        const PdfTextMatch shown = searcher()->matches().at(*searcher()->currentIndex());
        QCOMPARE(shown.pageNumber, 102);
        QTRY_VERIFY(isShown(shown));
        QVERIFY(controller().pageNumber() != 101);

        searcher()->startTextSearch(QStringLiteral("effective"));
        QCOMPARE(searcher()->startPageNumber(), 101);
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), 15000);

        // Once the user has moved away from the match, the search starts where they read.
        goTo(200);
        QCOMPARE(controller().pageNumber(), 200);
        searcher()->startTextSearch(QStringLiteral("effectiv"));
        QCOMPARE(searcher()->startPageNumber(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), 15000);
    }

    void prevAndNextStopAtTheEnds()
    {
        goTo(1);
        searcher()->startTextSearch(QStringLiteral("reharmonisation"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), 15000);
        const int last = int(searcher()->matches().size()) - 1;
        // At least four matches, so that the first, its neighbour and the last are different ones.
        QVERIFY(last >= 3);

        QCOMPARE(test::awaitTask(searcher()->goToMatchOfIndex(0), 15000), 0);
        // -1 means that no jump was made; the current index stays as it was instead of wrapping
        // round.
        QCOMPARE(test::awaitTask(searcher()->goToPrevMatch(), 15000), -1);
        QCOMPARE(searcher()->currentIndex(), 0);
        QCOMPARE(test::awaitTask(searcher()->goToNextMatch(), 15000), 1);

        QCOMPARE(test::awaitTask(searcher()->goToMatchOfIndex(last), 15000), last);
        // Remembered to show that the refused step past the end leaves the page alone as well.
        const int pageOfLast = *controller().pageNumber();
        QCOMPARE(test::awaitTask(searcher()->goToNextMatch(), 15000), -1);
        QCOMPARE(searcher()->currentIndex(), last);
        QCOMPARE(controller().pageNumber(), pageOfLast);
        // Indexes just outside the range, on either side, are refused in the same way.
        QCOMPARE(test::awaitTask(searcher()->goToMatchOfIndex(last + 1), 15000), -1);
        QCOMPARE(test::awaitTask(searcher()->goToMatchOfIndex(-1), 15000), -1);
    }

    // A jump asked for while a paging navigation runs waits for it, then runs.
    void jumpWaitsForARunningNavigation()
    {
        goTo(1);
        searcher()->startTextSearch(QStringLiteral("reharmonisation"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), 15000);
        const int target = int(searcher()->matches().size()) - 1;
        // Kept so that the check after the jump is about this very match.
        const PdfTextMatch match = searcher()->matches().at(target);

        SharedPdfViewerControllerHolder &h = m_holder;
        bool paged = false;
        QCoro::Task<> paging = h.runSerializedNavigation([&h, &paged]() -> QCoro::Task<> {
            co_await goToPageKeepingZoom(h.controller(), 50);
            // Keeps the navigation running after page 50 is reached. The test looks after 100 ms,
            // well inside these 300 ms, so the jump must still be waiting then.
            co_await QCoro::sleepFor(300ms);
            paged = true;
            h.notifyPageSettled();
        });
        // The navigation has to be under way already, or the jump below would have nothing to wait
        // for.
        QVERIFY(h.isNavigationInFlight());
        PendingIndex jump(searcher()->goToMatchOfIndex(target));
        QTest::qWait(100);
        QVERIFY2(!jump.value, qPrintable(QString::number(jump.value.value_or(-9))));
        QCOMPARE(controller().pageNumber(), 50);
        QTRY_VERIFY_WITH_TIMEOUT(jump.value.has_value(), 10000);
        // Set at the end of the paging, so it shows that the jump's answer did not come before
        // that.
        QVERIFY(paged);
        QCOMPARE(*jump.value, target);
        QVERIFY(isShown(match));
        QVERIFY(!h.isNavigationInFlight());
    }

    void stopKeepsTheQueryResetForgetsIt()
    {
        goTo(1);
        searcher()->startTextSearch(QStringLiteral("harmony"));
        // Waits for the first matches, not for the end, so the stop can arrive while pages are
        // still being searched.
        QTRY_VERIFY_WITH_TIMEOUT(searcher()->hasMatches(), 15000);
        searcher()->stopTextSearch();
        QVERIFY(!searcher()->isSearching());
        QVERIFY(!searcher()->searchProgress());
        QCOMPARE(searcher()->pattern(), QStringLiteral("harmony"));
        const qsizetype kept = searcher()->matches().size();
        // Gives a late result time to arrive; the number of matches must not change after the
        // stop.
        QTest::qWait(50);
        QCOMPARE(searcher()->matches().size(), kept);

        searcher()->resetTextSearch();
        QVERIFY(!searcher()->hasMatches());
        QVERIFY(!searcher()->pattern());
        QVERIFY(!searcher()->startPageNumber());

        // The empty query clears the matches and searches nothing.
        searcher()->startTextSearch(QStringLiteral("harmony"));
        QTRY_VERIFY_WITH_TIMEOUT(searcher()->hasMatches(), 15000);
        searcher()->startTextSearch(QString());
        QVERIFY(!searcher()->hasMatches());
        QVERIFY(!searcher()->isSearching());
        QVERIFY(!searcher()->pattern());
        QVERIFY(!searcher()->startPageNumber());
    }

    // What the handbook's typography does to its words, found as they are typed.
    void findsTheHandbooksWordsAsTyped()
    {
        // Runs a query to its end and gives the number of matches. A timeout gives -1, which fails
        // the lower bounds below.
        const auto count = [this](const QString &query) {
            searcher()->startTextSearch(query);
            if (!QTest::qWaitFor([this] { return searchFinished(); }, 15000))
                return -1;
            return int(searcher()->matches().size());
        };
        QVERIFY(count(QStringLiteral("finishing")) >= 4);
        // A word broken at a line end is one match; its excerpt shows it whole.
        const int all = count(QStringLiteral("harmony"));
        QVERIFY(all > 100);
        // Counted before the next query runs, since that replaces the matches.
        int broken = 0;
        for (const PdfTextMatch &match : searcher()->matches()) {
            // Match offsets count from the start of the page text, the excerpt from excerptStart.
            // With an excerpt from 100 and a match at 120 to 127, this takes 7 characters from
            // position 20.
            const QString found =
                match.excerpt.mid(match.start - match.excerptStart, match.end - match.start);
            // U+FFFE stands in the text where the word was broken; pdfDisplayText() has to take it
            // out to give the whole word.
            if (found.contains(QChar(0xFFFE))) {
                ++broken;
                QCOMPARE(pdfDisplayText(found).toLower(), QStringLiteral("harmony"));
            }
        }
        QVERIFY(broken > 0);
        // Typed with the hyphen where the line broke, it finds the broken ones only.
        const int typedBroken = count(QStringLiteral("har-mony"));
        QVERIFY(typedBroken > 0 && typedBroken <= broken);
        // Accents both ways.
        const int accented = count(QString::fromUtf16(u"\u00e9tude"));
        QVERIFY(accented > 50);
        // Without the accent, and in capitals too, the count must be equal, not just similar.
        QCOMPARE(count(QStringLiteral("etude")), accented);
        QCOMPARE(count(QStringLiteral("ETUDE")), accented);
    }

    // Queries nobody types on purpose (pasted, or from a broken clipboard) end like any other:
    // the search over all 240 pages finishes, the query shows as typed, and the next ordinary
    // query finds what it found before.
    void hostileQueriesEnd_data()
    {
        QTest::addColumn<QString>("query");
        // The surrogate sits between "harm" and "ony", so the text is not valid UTF-16.
        QString lone = QStringLiteral("harm");
        lone.append(QChar(0xD834)); // a high surrogate with no low one
        QTest::newRow("lone surrogate") << lone + QStringLiteral("ony");
        QTest::newRow("lone low surrogate alone") << QString(QChar(0xDD1E));
        // Joined from parts because QString keeps its length: the NUL is a character inside the
        // query and does not end it.
        QTest::newRow("NUL") << QStringLiteral("har") + QChar(u'\0') + QStringLiteral("mony");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202Eharmony\u202C");
        QTest::newRow("1 MiB line") << QString(1024 * 1024, QLatin1Char('a'));
        QTest::newRow("1 MiB of hyphens") << QString(1024 * 1024, QLatin1Char('-'));
    }

    void hostileQueriesEnd()
    {
        QFETCH(QString, query);
        searcher()->startTextSearch(query);
        // Waits for the end only, as these queries may match nothing and then never get a current
        // index.
        QTRY_VERIFY_WITH_TIMEOUT(searchFinished(), 15000);
        QCOMPARE(searcher()->pattern(), std::optional<QString>(query));
        // The match must lie within its excerpt, or cutting the found text out by offsets would go
        // wrong.
        for (const PdfTextMatch &match : searcher()->matches())
            QVERIFY(match.start >= match.excerptStart &&
                    match.end <= match.excerptStart + match.excerpt.size());
        // If a match was found, its jump must be over before the next search begins.
        QTRY_VERIFY_WITH_TIMEOUT(!m_holder.isNavigationInFlight(), 15000);

        searcher()->startTextSearch(QStringLiteral("harmony"));
        QTRY_VERIFY_WITH_TIMEOUT(searchFinished(), 15000);
        QVERIFY(searcher()->matches().size() > 100);
    }

    void disposedSearcherIgnoresJumps()
    {
        // A searcher of the test's own on the same viewer, so disposing it leaves the page's
        // searcher working.
        auto *own = new ViewerTextSearcher(new PdfTextSearchService(&controller()), m_holder);
        std::unique_ptr<ViewerTextSearcher> owned(own);
        own->startTextSearch(QStringLiteral("effective"));
        // Matches must exist before dispose(), so that index 0 was valid and the -1 below comes
        // from the disposal.
        QTRY_VERIFY_WITH_TIMEOUT(!own->isSearching() && own->hasMatches(), 15000);
        own->dispose();
        QCOMPARE(test::awaitTask(own->goToMatchOfIndex(0), 15000), -1);
        own->startTextSearch(QStringLiteral("harmony"));
        QVERIFY(!own->isSearching());
    }
};

QTEST_MAIN(TestViewerTextSearcher)
#include "tst_viewer_text_searcher.moc"
