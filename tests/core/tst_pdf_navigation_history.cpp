/*
 * Feeds sequences of page visits to a PdfNavigationHistory and checks the resulting list, the
 * current entry and the flag saying whether anything changed. Going back has no call of its own in
 * these tests: they record the previous page, and the history is expected to recognise a
 * neighbouring entry and move its index instead of appending. Each test function builds its own
 * history, so no state passes between rows.
 */
#include "navigation/pdf_navigation_history.h"

#include <QTest>

#include <stdexcept>

using namespace quillmere;

Q_DECLARE_METATYPE(QList<int>)

class TestPdfNavigationHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row records its pages in turn; a negative number is a step back by that many
    // entries, taken by recording the previous page, as the tracker does after going back.
    void recordPage_data()
    {
        QTest::addColumn<QList<int>>("visits");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("lastChanged");
        QTest::newRow("first page") << QList<int>{4} << QList<int>{4} << 4 << true;
        QTest::newRow("same page again") << QList<int>{1, 5, 5} << QList<int>{1, 5} << 5 << false;
        // The visits 1, 5, 9 and two steps back leave the index on 1 with 5 and 9 ahead; recording
        // 7 discards both and appends, giving {1, 7}.
        QTest::newRow("back twice, then elsewhere drops the forward entries")
            << QList<int>{1, 5, 9, -1, -1, 7} << QList<int>{1, 7} << 7 << true;
        QTest::newRow("back, then onto the next page by hand is a step forward")
            << QList<int>{1, 5, 9, -1, 9} << QList<int>{1, 5, 9} << 9 << true;
        QTest::newRow("onto the previous page by hand is a step back")
            << QList<int>{1, 3, 1} << QList<int>{1, 3} << 1 << true;
        QTest::newRow("a page seen before but not a neighbour is a new entry")
            << QList<int>{1, 5, 9, 1} << QList<int>{1, 5, 9, 1} << 1 << true;
    }

    void recordPage()
    {
        QFETCH(QList<int>, visits);
        QFETCH(QList<int>, pages);
        QFETCH(int, current);
        QFETCH(bool, lastChanged);
        PdfNavigationHistory history;
        bool changed = false;
        // The optional from previousPage() is dereferenced unchecked, so a row may hold a negative
        // number only where an earlier entry exists. Going back twice takes two -1 values.
        for (int visit : visits)
            changed = history.recordPage(visit < 0 ? *history.previousPage() : visit);
        QCOMPARE(history.pages(), pages);
        QCOMPARE(history.currentPage(), current);
        QCOMPARE(changed, lastChanged);
    }

    void neighboursAndEnds()
    {
        PdfNavigationHistory history;
        QCOMPARE(history.index(), -1);
        QVERIFY(!history.currentPage() && !history.previousPage() && !history.nextPage());
        QVERIFY(!history.canGoBack() && !history.canGoForward());
        history.recordPage(1);
        history.recordPage(3);
        // Page 1 is the entry before 3, so the list stays {1, 3} and the index drops from 1 to 0.
        history.recordPage(1); // back
        QCOMPARE(history.index(), 0);
        QCOMPARE(history.nextPage(), 3);
        QVERIFY(!history.previousPage());
        QVERIFY(!history.canGoBack() && history.canGoForward());
    }

    void pagesStartAtOne_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
    }

    void pagesStartAtOne()
    {
        QFETCH(int, page);
        PdfNavigationHistory history;
        history.recordPage(2);
        try {
            history.recordPage(page);
            QFAIL("a page below 1 was recorded");
        } catch (const std::invalid_argument &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Page numbers start at 1."));
        }
        // The rejected page must leave the earlier entry untouched.
        QCOMPARE(history.pages(), QList<int>{2});
    }
};

QTEST_GUILESS_MAIN(TestPdfNavigationHistory)
#include "tst_pdf_navigation_history.moc"
