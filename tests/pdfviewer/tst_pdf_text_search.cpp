#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_index.h"
#include "pdfviewer/pdf_text_search_service.h"
#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QCoro/QCoroTask>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

QRegularExpression caseless(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
}

bool inDocumentOrder(const QList<PdfTextMatch> &matches)
{
    for (int i = 1; i < matches.size(); ++i) {
        const PdfTextMatch &a = matches[i - 1];
        const PdfTextMatch &b = matches[i];
        if (a.pageNumber > b.pageNumber || (a.pageNumber == b.pageNumber && a.start >= b.start))
            return false;
    }
    return true;
}

// Paints the matches of the pages whose rectangles a test needs: only painted pages and the
// match being shown get rectangles.
void paintMatchPages(PdfTextSearchService &search, int firstPage, int lastPage)
{
    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    for (int page = firstPage; page <= lastPage; ++page)
        search.paintPageMatches(painter, QRectF(0, 0, 10, 10), page);
}

} // namespace

// Runs over the generated handbook (240 pages, hyphenation, ligatures, accents).
class TestPdfTextSearch : public QObject
{
    Q_OBJECT

private:
    PdfViewerController m_controller;
    PdfViewer *m_viewer = nullptr;

    QString pageText(int pageIndex)
    {
        const PdfPageText *page = m_controller.document()->textStore()->page(pageIndex);
        return page ? page->text : QString();
    }

    // A search for a word of several pages, from the first page, run to its end.
    void searchFromTheFirstPage(PdfTextSearchService &search)
    {
        m_controller.goToPage(1);
        QTRY_COMPARE(m_controller.pageNumber().value_or(0), 1);
        search.startSearch(caseless(QStringLiteral("Neapolitan")), 1);
        QTRY_VERIFY(!search.isSearching());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QUILLMERE_SAMPLE_PDF), QUILLMERE_SAMPLE_PDF);
        m_viewer = new PdfViewer;
        m_viewer->resize(800, 600);
        m_viewer->show();
        m_viewer->open(QUILLMERE_SAMPLE_PDF, &m_controller, {});
        QTRY_VERIFY(m_controller.isReady());
        QVERIFY(m_controller.pageCount() >= 240);
        QTRY_VERIFY_WITH_TIMEOUT(m_controller.document()->textStore()->isComplete(), 60000);
    }

    void cleanupTestCase() { delete m_viewer; }

    // What Qt PDF makes of the sample's typography: ligature glyphs come out as their two
    // letters, a hyphen that breaks a word at a line end comes out as U+FFFE in its place.
    void extractedTextOfLigaturesAndHyphens()
    {
        QString all;
        for (int i = 0; i < m_controller.pageCount(); ++i)
            all += pageText(i);
        for (char16_t code : {u'\uFB01', u'\uFB02', u'\u0012', u'\u001A', u'\u0002'})
            QCOMPARE(all.count(QChar(code)), 0);
        QVERIFY(all.contains(QStringLiteral("fifths")));
        QVERIFY(all.contains(QStringLiteral("flow")));
        QVERIFY(all.count(QChar(0xFFFE)) > 0);
        QVERIFY(all.contains(QString::fromUtf16(u"har\uFFFEmony")));
        QVERIFY(all.contains(QString::fromUtf16(u"\u00e9tude")));
    }

    void findsWordsAcrossLineEndsInDocumentOrder()
    {
        PdfTextSearchService search(&m_controller);
        QSignalSpy changed(&search, &PdfTextSearchService::changed);
        search.startSearch(caseless(QString::fromUtf16(u"har\uFFFE?mony")), 1);
        QVERIFY(search.isSearching());
        QTRY_VERIFY(!search.isSearching());
        QVERIFY(changed.count() >= 2);
        QCOMPARE(search.searchedPageCount(), m_controller.pageCount());
        const QList<PdfTextMatch> matches = search.matches();
        QVERIFY(matches.size() > 100);
        QVERIFY(inDocumentOrder(matches));
        bool acrossLineEnd = false;
        for (const PdfTextMatch &match : matches) {
            const QString text = pageText(match.pageNumber - 1);
            const QString found = text.mid(match.start, match.end - match.start);
            QCOMPARE(found.toLower().remove(QChar(0xFFFE)), QStringLiteral("harmony"));
            acrossLineEnd = acrossLineEnd || found.contains(QChar(0xFFFE));
            // 81 characters of context on each side, where the page has them.
            QCOMPARE(match.excerptStart, std::max(0, match.start - 81));
            QCOMPARE(match.excerpt.mid(match.start - match.excerptStart, match.end - match.start), found);
            QVERIFY(match.excerpt.size() <= 81 * 2 + found.size());
        }
        QVERIFY(acrossLineEnd);
        // An excerpt shares its page's text; changing it changes neither the page nor the
        // other excerpts of that page.
        const PdfTextMatch &first = matches.first();
        const QString page = pageText(first.pageNumber - 1);
        const QString sibling = matches.at(1).excerpt;
        QString excerpt = first.excerpt;
        excerpt[first.start - first.excerptStart] = QLatin1Char('#');
        excerpt.append(QStringLiteral("tail"));
        QCOMPARE(pageText(first.pageNumber - 1), page);
        QCOMPARE(search.matches().at(1).excerpt, sibling);
        QCOMPARE(search.matches().first().excerpt.at(first.start - first.excerptStart).toLower(),
                 QLatin1Char('h'));
    }

    // The texts of an index are read into one block shared by all pages; each page still
    // behaves as a string of its own: zero-terminated, changed alone, and alive as long as it
    // is held, whatever becomes of the others.
    void indexPagesAreStringsOfTheirOwn()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pages.textindex"));
        QList<PdfPageText> written(4);
        written[0].text = QStringLiteral("alpha");
        written[2].text = QStringLiteral("gamma delta");
        written[2].lineRects = {QRectF(1, 2, 3, 4), QRectF(5, 6, 7, 8)};
        written[3].text = QString::fromUtf16(u"\u00E9t\u00E9");
        QVERIFY(pdftextindex::write(path, written, 99));

        QList<int> batchStarts;
        QList<PdfPageText> read;
        QVERIFY(pdftextindex::readInBatches(path, 4, 99, 3, [&](int first, QList<PdfPageText> pages) {
            batchStarts.append(first);
            read += pages;
        }));
        QCOMPARE(batchStarts, (QList<int>{0, 3}));
        QCOMPARE(read.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(read[i].text, written[i].text);
            QCOMPARE(read[i].lineRects, written[i].lineRects);
            QCOMPARE(int(read[i].text.utf16()[read[i].text.size()]), 0);
        }
        read[0].text.append(QStringLiteral(" and more"));
        read[2].lineRects.append(QRectF(9, 9, 9, 9));
        QCOMPARE(read[1].text, QString());
        QCOMPARE(read[2].text, QStringLiteral("gamma delta"));
        QCOMPARE(read[3].lineRects.size(), 0);
        const QString kept = read[2].text;
        const QList<QRectF> keptRects = read[3].lineRects + read[2].lineRects.mid(0, 2);
        read.clear();
        QCOMPARE(kept, QStringLiteral("gamma delta"));
        QCOMPARE(keptRects, written[2].lineRects);

        // Damage anywhere means no page at all, not the pages before it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray data = file.readAll();
        data[data.size() - 3] = char(data[data.size() - 3] ^ 0x20);
        QVERIFY(file.seek(0) && file.write(data) == data.size());
        file.close();
        int batches = 0;
        QVERIFY(!pdftextindex::readInBatches(path, 4, 99, 1, [&](int, QList<PdfPageText>) { ++batches; }));
        QCOMPARE(batches, 0);
    }

    void accentsAndRectangles()
    {
        PdfTextSearchService search(&m_controller);
        search.startSearch(caseless(QString::fromUtf16(u"\u00e9tudes?")), 1);
        QTRY_VERIFY(!search.isSearching());
        QVERIFY(!search.matches().isEmpty());
        // Rectangles follow from the engine thread once the pages are painted; they lie on
        // the page.
        QVERIFY(std::all_of(search.matches().begin(), search.matches().end(),
                            [](const PdfTextMatch &m) { return m.rects.isEmpty(); }));
        paintMatchPages(search, 1, m_controller.pageCount());
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(search.matches().begin(), search.matches().end(),
                                             [](const PdfTextMatch &m) { return !m.rects.isEmpty(); }),
                                 30000);
        const PdfTextMatch first = search.matches().first();
        const QSizeF page = m_controller.pageSizes().at(first.pageNumber - 1);
        for (const QRectF &rect : first.rects) {
            QVERIFY(QRectF(QPointF(), page).contains(rect));
            QVERIFY(rect.width() > 5 && rect.height() > 3);
        }
    }

    // Rectangles found by a literal search of the page equal those Qt PDF gives for the range.
    void rectanglesMatchTheTextGeometry()
    {
        PdfTextSearchService search(&m_controller);
        search.startSearch(caseless(QString::fromUtf16(u"har\uFFFE?mony|the")), 9);
        QTRY_VERIFY(!search.isSearching());
        QList<PdfTextMatch> sample;
        for (const PdfTextMatch &match : search.matches()) {
            if (match.pageNumber >= 9 && match.pageNumber <= 11)
                sample.append(match);
        }
        QVERIFY(sample.size() > 20);
        paintMatchPages(search, 9, 11);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(search.matches().begin(), search.matches().end(),
                                             [](const PdfTextMatch &m) {
                                                 return m.pageNumber < 9 || m.pageNumber > 11 ||
                                                        !m.rects.isEmpty();
                                             }),
                                 30000);
        QPdfDocument reference;
        reference.load(QUILLMERE_SAMPLE_PDF);
        for (const PdfTextMatch &match : search.matches()) {
            if (match.pageNumber < 9 || match.pageNumber > 11)
                continue;
            QList<QRectF> boxes;
            for (const QPolygonF &polygon :
                 reference.getSelectionAtIndex(match.pageNumber - 1, match.start, match.end - match.start)
                     .bounds())
                boxes.append(polygon.boundingRect());
            const QList<QRectF> expected = mergePdfTextBoxes(boxes);
            QCOMPARE(match.rects.size(), expected.size());
            for (int i = 0; i < expected.size(); ++i) {
                QVERIFY2((match.rects[i].topLeft() - expected[i].topLeft()).manhattanLength() < 0.5 &&
                             (match.rects[i].bottomRight() - expected[i].bottomRight()).manhattanLength() <
                                 0.5,
                         qPrintable(QStringLiteral("page %1 at %2").arg(match.pageNumber).arg(match.start)));
            }
        }
    }

    // QPdfSearchModel's context warnings, one per match whose rectangles are asked for, are
    // dropped once rectangles have been asked for; every other message still gets through.
    void searchContextWarningsAreDropped()
    {
        PdfTextSearchService search(&m_controller);
        search.startSearch(caseless(QStringLiteral("cadence")), 1);
        QTRY_VERIFY(!search.isSearching());
        QVERIFY(!search.matches().isEmpty());
        paintMatchPages(search, search.matches().first().pageNumber, search.matches().first().pageNumber);
        QTRY_VERIFY_WITH_TIMEOUT(!search.matches().first().rects.isEmpty(), 30000);

        QTest::failOnWarning(QRegularExpression(QStringLiteral("not found in context")));
        qWarning("search string \"cadence\" not found in context \"cadences\"");
        QTest::ignoreMessage(QtWarningMsg, "search string found elsewhere");
        qWarning("search string found elsewhere");
    }

    void wrapsAroundFromTheStartPageAndCountsSearches()
    {
        PdfTextSearchService search(&m_controller);
        QCOMPARE(search.generation(), 0);
        search.startSearch(caseless(QStringLiteral("cadence")), 100);
        QCOMPARE(search.generation(), 1);
        // Searching begins at the start page; matches found after wrapping come first in the list.
        QCOMPARE(search.searchingPageNumber(), 100);
        QTRY_VERIFY(!search.isSearching());
        QVERIFY(search.matches().first().pageNumber < 100);
        QVERIFY(inDocumentOrder(search.matches()));

        // A refined query begins a new search on the texts already there.
        search.startSearch(caseless(QStringLiteral("cadences")), 100);
        QCOMPARE(search.generation(), 2);
        QTRY_VERIFY(!search.isSearching());
        QVERIFY(search.matches().size() > 0);
        search.startSearch(QRegularExpression(), 1);
        QCOMPARE(search.generation(), 3);
        QVERIFY(search.matches().isEmpty());
        QVERIFY(!search.hasSearchCondition());
    }

    void stopKeepsMatchesResetDropsThem()
    {
        PdfTextSearchService search(&m_controller);
        // Stopped as the first matches arrive: polling could find the search already done.
        connect(&search, &PdfTextSearchService::changed, &search, [&search] {
            if (search.isSearching() && search.matches().size() > 0)
                search.stop();
        });
        search.startSearch(caseless(QStringLiteral("the")), 1);
        QTRY_VERIFY(search.matches().size() > 0);
        QVERIFY(!search.isSearching());
        QVERIFY(!search.hasSearchCondition());
        const qsizetype kept = search.matches().size();
        QVERIFY(kept > 0);
        QVERIFY(search.searchedPageCount() < m_controller.pageCount());
        QTest::qWait(50);
        QCOMPARE(search.matches().size(), kept);
        search.reset();
        QVERIFY(search.matches().isEmpty());
        QVERIFY(!search.currentIndex());
        QCOMPARE(search.generation(), 1);
    }

    // Clearing the search while a jump waits for its match's rectangles ends the jump: the
    // viewer stays where it is when they arrive.
    void resetWhileAJumpWaitsCancelsIt()
    {
        PdfTextSearchService search(&m_controller);
        searchFromTheFirstPage(search);
        if (QTest::currentTestFailed())
            return;
        const int last = int(search.matches().size()) - 1;
        QVERIFY(last >= 1);
        QVERIFY(search.matches().at(last).pageNumber > 3);
        const QRectF visible = m_controller.visibleRect();

        std::optional<int> reached;
        auto go = [&](int index) -> QCoro::Task<> { reached = co_await search.goToMatchOfIndex(index); };
        (void)go(last);
        QVERIFY(!reached.has_value());
        search.reset();
        // The rectangles asked for still arrive; only then would the viewer have moved.
        QSignalSpy arrived(&search, &PdfTextSearchService::changed);
        QTRY_VERIFY_WITH_TIMEOUT(arrived.count() > 0, 30000);
        QTest::qWait(50);
        QVERIFY(reached.has_value());
        QCOMPARE(*reached, -1);
        QCOMPARE(m_controller.visibleRect(), visible);
        QVERIFY(!search.currentIndex());
    }

    // A jump still waiting for its rectangles gives way to a later one: only the later one
    // moves the viewer, and the earlier one reports that it did not arrive.
    void laterJumpSupersedesAWaitingOne()
    {
        PdfTextSearchService search(&m_controller);
        searchFromTheFirstPage(search);
        if (QTest::currentTestFailed())
            return;
        const int last = int(search.matches().size()) - 1;
        QVERIFY(last >= 1);
        const int farPage = search.matches().at(last).pageNumber;
        const int nearPage = search.matches().at(0).pageNumber;
        QVERIFY(farPage > nearPage + 2);

        std::optional<int> first;
        std::optional<int> second;
        auto go = [&search](int index, std::optional<int> &into) -> QCoro::Task<> {
            into = co_await search.goToMatchOfIndex(index);
        };
        (void)go(last, first);
        QVERIFY(!first.has_value());
        (void)go(0, second);
        QTRY_VERIFY_WITH_TIMEOUT(first.has_value() && second.has_value(), 30000);
        QCOMPARE(*first, -1);
        QCOMPARE(*second, 0);
        QCOMPARE(search.currentIndex(), std::optional<int>(0));
        QTest::qWait(50);
        QCOMPARE(m_controller.pageNumber().value_or(0), nearPage);
    }

    void goesToAMatchAndPaintsIt()
    {
        PdfTextSearchService search(&m_controller);
        m_viewer->setParams([&] {
            PdfViewerParams params = m_viewer->params();
            params.pagePaintCallbacks = {[&search](QPainter &painter, const QRectF &rect, int page) {
                search.paintPageMatches(painter, rect, page);
            }};
            return params;
        }());
        search.startSearch(caseless(QStringLiteral("Neapolitan")), 1);
        QTRY_VERIFY(!search.isSearching());
        QVERIFY(search.matches().size() >= 2);
        const int last = int(search.matches().size()) - 1;
        std::optional<int> reached;
        auto go = [&](int index) -> QCoro::Task<> { reached = co_await search.goToMatchOfIndex(index); };
        (void)go(last);
        QTRY_VERIFY(reached.has_value());
        QCOMPARE(*reached, last);
        QCOMPARE(search.currentIndex(), last);
        const PdfTextMatch match = search.matches().at(last);
        QVERIFY(!match.rects.isEmpty());
        const QRectF inDocument = m_controller.pageRectToDocument(match.pageNumber, match.rects.first());
        QVERIFY(m_controller.visibleRect().contains(inDocument));

        // The current match is painted in its own colour: half-transparent orange over the
        // page's white reads (255, 203, 128), where the other matches' yellow reads blue 157.
        const QRect inView(m_controller.documentToView(inDocument.topLeft())->toPoint(),
                           m_controller.documentToView(inDocument.bottomRight())->toPoint());
        const auto paintedOrange = [&] {
            const QImage shown = m_viewer->viewport()->grab().toImage();
            for (int y = inView.top(); y <= inView.bottom(); ++y) {
                for (int x = inView.left(); x <= inView.right(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    if (c.red() > 240 && std::abs(c.green() - 203) < 12 && std::abs(c.blue() - 128) < 12)
                        return true;
                }
            }
            return false;
        };
        QTRY_VERIFY(paintedOrange());

        reached.reset();
        (void)go(int(search.matches().size()));
        QTRY_VERIFY(reached.has_value());
        QCOMPARE(*reached, -1);
    }
};

QTEST_MAIN(TestPdfTextSearch)
#include "tst_pdf_text_search.moc"
