/*
 * Tests the thumbnails tab of the PDF viewer, from the pure grouping and alignment functions up to
 * taps that move a real viewer. The widget tests put a document into a shared holder, build a tab
 * on that holder and on the process-wide navigation state, then change either one and check what
 * the tab shows. Loading and rendering finish later, so those results are awaited, while
 * regrouping is checked directly after the change. The PDFs are written into a temporary folder
 * first, and the later tests open them by page count.
 */
#include "../pdfviewer/pdf_test_files.h"
#include "models/pdf_document_config.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_document.h"
#include "views/material/circular_progress_indicator.h"
#include "views/material/text_view.h"
#include "views/reader/pdf_thumbnail_list.h"
#include "views/reader/pdf_thumbnails_tab.h"
#include "widget_test_support.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

// Lets the enum travel through the test tables: addColumn and QFETCH store values as QVariant,
// which needs a registered type. It has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(PdfPageDistribution)

namespace {

using Groups = QList<QList<int>>;

// Joins the visible texts with '|', so a second text shown by mistake breaks an exact comparison.
// isVisibleTo asks whether a text would show if the tab did, so this also works for a tab that is
// not on screen. The result is empty when no text is visible.
QString shownText(const QWidget &tab)
{
    QStringList texts;
    for (const TextView *text : tab.findChildren<TextView *>()) {
        if (text->isVisibleTo(&tab))
            texts << text->text();
    }
    return texts.join(QLatin1Char('|'));
}

// Clicks the middle of a page's tile as a user would. A failed check in here returns from this
// helper only; the calling test is marked as failed but runs on.
void clickPage(PdfThumbnailList *list, int page)
{
    // Scroll first: a click lands only on what lies inside the viewport. Groups are counted from
    // 0, pages from 1.
    for (int group = 0; group < list->groups().size(); ++group) {
        if (list->groups().at(group).contains(page))
            list->scrollToGroup(group);
    }
    // Read after the scrolling, because the rectangle is used in viewport coordinates and moves
    // with the scroll position.
    const QRect tile = list->tileRect(page);
    QVERIFY(!tile.isEmpty());
    // Hit testing must agree with the layout before the click, so a later failure points to the
    // tap handling and not to the geometry.
    QCOMPARE(list->pageAt(tile.center()), page);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tile.center());
}

// Each test restores the process-wide distribution it changed.
struct DistributionGuard
{
    // The same object is handed to the tabs, so a change made through the guard is one the tab has
    // to follow.
    PdfNavigationSessionState &state = PdfNavigationSessionState::of(PdfDocumentType::handbook);
    explicit DistributionGuard(PdfPageDistribution distribution)
    {
        state.rememberPageDistribution(distribution);
    }
    // Also runs when a failed check leaves the test early. The tests declare the guard before
    // their tabs, so the tabs are already gone when the value goes back.
    ~DistributionGuard() { state.rememberPageDistribution(PdfPageDistribution::verticalSingle); }
};

} // namespace

// QTest runs the private slots in the order they are declared, initTestCase before the others, and
// calls a slot ending in _data to fill the table for the slot it is named after.
class TestPdfThumbnailsTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        QVERIFY(m_dir.isValid());
        QVERIFY(test::writeTextPdf(pdf(7), test::letterPages(7)));
        QVERIFY(test::writeTextPdf(pdf(40), test::letterPages(40)));
    }

    // In the double distribution page 1 stands alone and pairs start at even pages. With 8 pages
    // that gives 1, 2-3, 4-5, 6-7, and 8 is left without a partner.
    void pageGroups_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<PdfPageDistribution>("distribution");
        QTest::addColumn<Groups>("expected");
        const auto D = PdfPageDistribution::verticalDouble;
        QTest::newRow("7, double: the cover, then pairs") << 7 << D << Groups{{1}, {2, 3}, {4, 5}, {6, 7}};
        QTest::newRow("8, double: the last page alone") << 8 << D << Groups{{1}, {2, 3}, {4, 5}, {6, 7}, {8}};
        QTest::newRow("2, double") << 2 << D << Groups{{1}, {2}};
        QTest::newRow("1, double") << 1 << D << Groups{{1}};
        QTest::newRow("3, vertical single")
            << 3 << PdfPageDistribution::verticalSingle << Groups{{1}, {2}, {3}};
        QTest::newRow("3, horizontal single")
            << 3 << PdfPageDistribution::horizontalSingle << Groups{{1}, {2}, {3}};
        QTest::newRow("0 pages") << 0 << D << Groups{};
        // A count below zero gives no groups, the same as zero.
        QTest::newRow("negative count") << -2 << PdfPageDistribution::verticalSingle << Groups{};
    }

    void pageGroups()
    {
        QFETCH(int, pages);
        QFETCH(PdfPageDistribution, distribution);
        QFETCH(Groups, expected);
        QCOMPARE(thumbnailPageGroups(pages, distribution), expected);
    }

    // The alignment is that of a page inside its own slot. In a pair the even page is pushed right
    // and the odd page left, so both touch the middle.
    void alignment_data()
    {
        QTest::addColumn<PdfPageDistribution>("distribution");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("groupSize");
        QTest::addColumn<int>("expected");
        // Flags go through the table as plain int, which needs no registered type and compares
        // directly.
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int right = int(Qt::AlignRight | Qt::AlignVCenter);
        const int centre = int(Qt::AlignCenter);
        QTest::newRow("pair, even page: left slot, at the spine")
            << PdfPageDistribution::verticalDouble << 2 << 2 << right;
        QTest::newRow("pair, odd page: right slot, at the spine")
            << PdfPageDistribution::verticalDouble << 3 << 2 << left;
        QTest::newRow("cover alone") << PdfPageDistribution::verticalDouble << 1 << 1 << centre;
        // The group size decides here: page 8 is even and would be pushed right in a pair, but
        // alone it is centred.
        QTest::newRow("last even page alone") << PdfPageDistribution::verticalDouble << 8 << 1 << centre;
        QTest::newRow("single") << PdfPageDistribution::verticalSingle << 3 << 1 << centre;
        QTest::newRow("horizontal") << PdfPageDistribution::horizontalSingle << 2 << 1 << centre;
    }

    void alignment()
    {
        QFETCH(PdfPageDistribution, distribution);
        QFETCH(int, page);
        QFETCH(int, groupSize);
        QFETCH(int, expected);
        QCOMPARE(int(thumbnailAlignmentForPage(distribution, page, groupSize)), expected);
    }

    // No document: the text; a document loading: the busy indicator; then the list. A file
    // without pages says so.
    void contentFollowsTheDocument()
    {
        SharedPdfViewerControllerHolder holder;
        DistributionGuard distribution(PdfPageDistribution::verticalSingle);
        PdfThumbnailsTab tab(holder, distribution.state);
        tab.resize(360, 500);
        tab.show();
        QCOMPARE(shownText(tab), QStringLiteral("Thumbnails become available once the PDF loads."));

        const QString fresh = m_dir.filePath(QStringLiteral("fresh.pdf"));
        QVERIFY(test::writeTextPdf(fresh, test::letterPages(3)));
        holder.replaceDocumentRef(PdfDocument::open(fresh));
        QCOMPARE(holder.documentRef()->state(), PdfDocument::State::loading);
        // Uses isVisibleTo because the tab named opening below is never shown itself.
        const auto busy = [](const QWidget &widget) {
            const auto *indicator = widget.findChild<CircularProgressIndicator *>();
            return indicator && indicator->isVisibleTo(&widget);
        };
        // A tab made while the document loads shows the busy indicator until it has loaded.
        PdfThumbnailsTab opening(holder, distribution.state);
        // Checked with no event loop turn since the document was opened; waiting here could let
        // the load finish and the indicator vanish.
        QVERIFY(busy(opening));
        QTRY_VERIFY(opening.list());
        QVERIFY(!busy(opening));
        QCOMPARE(opening.list()->groups().size(), 3);
        QTRY_VERIFY(tab.list());
        QCOMPARE(shownText(tab), QString());

        const QString empty = m_dir.filePath(QStringLiteral("no-pages.pdf"));
        // A small hand-written file whose page tree has no kids and a count of 0, so there is a
        // document but nothing to list.
        QVERIFY(test::writeBytes(empty, "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                        "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                                        "trailer << /Root 1 0 R >>\n%%EOF\n"));
        holder.replaceDocumentRef(PdfDocument::open(empty));
        QTRY_COMPARE(shownText(tab), QStringLiteral("This document has no pages."));
        // The list of the three-page document before it must be gone, not just hidden behind the
        // text.
        QVERIFY(!tab.list());

        holder.replaceDocumentRef(nullptr);
        QTRY_COMPARE(shownText(tab), QStringLiteral("Thumbnails become available once the PDF loads."));
    }

    // The bottom bar's distribution regroups the list at once and turns it for the horizontal
    // distribution; a pair meets at the spine.
    void followsTheDistribution()
    {
        SharedPdfViewerControllerHolder holder;
        holder.replaceDocumentRef(PdfDocument::open(pdf(7)));
        DistributionGuard distribution(PdfPageDistribution::verticalSingle);
        PdfThumbnailsTab tab(holder, distribution.state);
        tab.resize(400, 600);
        tab.show();
        QTRY_VERIFY(tab.list());
        PdfThumbnailList *list = tab.list();
        QCOMPARE(list->groups().size(), 7);
        QVERIFY(!list->isHorizontal());
        QCOMPARE(list->tileRect(1).height(), PdfThumbnailList::kImageHeight);
        QVERIFY(list->tileRect(2).top() > list->tileRect(1).bottom());

        distribution.state.rememberPageDistribution(PdfPageDistribution::verticalDouble);
        // The same pointer shows that the list is regrouped in place, so `list` stays usable for
        // the rest of the test.
        QCOMPARE(tab.list(), list);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(list->groups(), (Groups{{1}, {2, 3}, {4, 5}, {6, 7}}));
        QCOMPARE(list->groupLabel(1), QStringLiteral("2-3"));
        QCOMPARE(list->groupLabel(0), QStringLiteral("1"));
        const QRect even = list->tileRect(2);
        const QRect odd = list->tileRect(3);
        QCOMPARE(even.top(), odd.top());
        // QRect::right() is the last pixel inside, one less than left plus width. With right() at
        // 109 and the next tile's left at 118, the gap is 118 - 109 - 1 = 8.
        QCOMPARE(odd.left() - even.right() - 1, PdfThumbnailList::kGap);
        // The pair's middle is the card's middle: the spine.
        const QRect card = list->groupRect(1);
        QCOMPARE((even.right() + 1 + odd.left()) / 2, card.left() + card.width() / 2);
        const QRect cover = list->tileRect(1);
        // One pixel of tolerance, because center() rounds to whole pixels and the two widths may
        // differ in parity.
        QVERIFY(qAbs(cover.center().x() - list->groupRect(0).center().x()) <= 1);

        distribution.state.rememberPageDistribution(PdfPageDistribution::horizontalSingle);
        QVERIFY(list->isHorizontal());
        QCOMPARE(list->groups().size(), 7);
        QCOMPARE(list->groupRect(0).width(), PdfThumbnailList::kHorizontalEntryWidth);
        QCOMPARE(list->tileRect(2).top(), list->tileRect(1).top());
        QVERIFY(list->tileRect(2).left() > list->tileRect(1).right());
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    }

    // Only what is on screen is rendered, and a render scrolled away is dropped.
    void rendersOnlyWhatIsOnScreen()
    {
        SharedPdfViewerControllerHolder holder;
        holder.replaceDocumentRef(PdfDocument::open(pdf(40)));
        DistributionGuard distribution(PdfPageDistribution::verticalSingle);
        PdfThumbnailsTab tab(holder, distribution.state);
        tab.resize(360, 560);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        QTRY_VERIFY(tab.list());
        PdfThumbnailList *list = tab.list();
        const auto inView = [&](int pageIndex) {
            const auto [first, last] = list->visibleGroups();
            // Comparing a page index with group numbers works only in a single distribution, where
            // page index 0 is group 0 and so on.
            return pageIndex >= first && pageIndex <= last; // one page per group
        };
        const auto [first, last] = list->visibleGroups();
        QCOMPARE(first, 0);
        QVERIFY(last < 5);
        // The visible range includes both ends, hence the + 1: groups 0 to 3 would mean 4
        // pictures.
        QTRY_COMPARE(list->imageCache().count(), last - first + 1);
        for (const PdfImageKey &key : list->imageCache().keys())
            QVERIFY(inView(key.pageIndex));
        // The picture has the size it is shown at.
        QCOMPARE(list->imageCache().keys().first().fullWidth, list->tileRect(1).width());

        // A long jump: what was asked for on the way is let go; only the end renders.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        // repaint() paints before it returns, so the middle position really is painted. With
        // update() the two jumps could merge into one paint and the middle would never be tested.
        list->viewport()->repaint();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        list->viewport()->repaint();
        QVERIFY(list->pendingRenders() <= list->visibleGroups().second - list->visibleGroups().first + 1);
        QTRY_COMPARE(list->pendingRenders(), 0);
        // The cache key counts pages from 0 and tileRect from 1, so index 39 and page 40 are the
        // same page.
        QVERIFY(list->imageCache().contains(PdfImageKey{39, list->tileRect(40).width()}));
    }

    // While the viewer is not ready a tap does nothing; once it is, it goes to the page and
    // announces it.
    void tapGoesToThePage()
    {
        const QString path = pdf(7);
        SharedPdfViewerControllerHolder holder;
        DistributionGuard distribution(PdfPageDistribution::verticalSingle);
        // Both spies live through the whole test, so their counts add up: none after the early
        // tap, one after the click, two after Enter.
        QSignalSpy settled(&holder, &SharedPdfViewerControllerHolder::pageSettled);
        QSignalSpy inFlight(&holder, &SharedPdfViewerControllerHolder::navigationInFlightChanged);
        {
            // The document is open, but no viewer shows it yet.
            holder.replaceDocumentRef(PdfDocument::open(path));
            PdfThumbnailsTab tab(holder, distribution.state);
            tab.resize(360, 600);
            tab.show();
            QTRY_VERIFY(tab.list());
            QVERIFY(!holder.controller().isReady());
            clickPage(tab.list(), 2);
            // Gives a navigation that was wrongly queued the time to show up before the counts are
            // checked.
            QTest::qWait(50);
            QCOMPARE(settled.count(), 0);
            QCOMPARE(inFlight.count(), 0);
            holder.replaceDocumentRef(nullptr);
        }

        QWidget window;
        // The window owns the page and the tab. It is declared after the holder, so both are
        // destroyed while the holder they use still exists.
        auto *page = new EmbeddedPdfViewPage(path, PdfDocumentConfig::handbook(), holder, &window);
        auto *tab = new PdfThumbnailsTab(holder, distribution.state, &window);
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(page, 2);
        layout->addWidget(tab, 1);
        window.resize(1000, 700);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(holder.controller().isReady(), 15000);
        QTRY_VERIFY(tab->list());
        QCOMPARE(holder.controller().pageNumber(), 1);
        clickPage(tab->list(), 5);
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(holder.controller().pageNumber(), 5);

        // The keyboard reaches the same place: the current card, then Enter.
        tab->list()->setFocus(Qt::TabFocusReason);
        // Groups count from 0: group 2 is page 3, Down moves to group 3, and Enter therefore goes
        // to page 4.
        tab->list()->setCurrentGroup(2);
        QTest::keyClick(tab->list(), Qt::Key_Down);
        QCOMPARE(tab->list()->currentGroup(), 3);
        QTest::keyClick(tab->list(), Qt::Key_Return);
        QTRY_COMPARE(settled.count(), 2);
        QCOMPARE(holder.controller().pageNumber(), 4);
    }

private:
    // Only builds the path. The files for 7 and 40 pages exist after initTestCase; another count
    // has to be written first.
    QString pdf(int pages) const { return m_dir.filePath(QStringLiteral("pages-%1.pdf").arg(pages)); }

    // Removes the folder and the PDFs in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestPdfThumbnailsTab)
#include "tst_pdf_thumbnails_tab.moc"
