/*
 * Checks the arithmetic behind showing a PDF: where pages lie in one column, how far the view may
 * zoom, how points move between view, document and PDF page space, and which zoom and position a
 * destination leads to. Expected values are worked out by hand from Letter pages of 612 × 792 and
 * a margin of 8, so successive pages stand 800 apart. Cases build their own viewport through a
 * shared helper, usually set zoom 1 so that view and document lengths agree, then move it and read
 * back the visible rectangle. The zoom stops of the controller are checked as a plain function,
 * without a viewport.
 */
#include "pdfviewer/pdf_page_layout.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "pdfviewer/pdf_viewport.h"

#include <QTest>

using namespace quillmere;

namespace {

// The pages always stand in a single column, whatever the anchor; the anchor changes only how the
// viewport treats that layout. The sizes go in twice, once to place the pages and once as the
// viewport's own page sizes.
PdfViewport viewportOf(const QList<QSizeF> &sizes, QSizeF view, PdfPageAnchor anchor = PdfPageAnchor::top)
{
    PdfViewport viewport;
    viewport.setPageAnchor(anchor);
    viewport.setLayout(singleColumnPdfPageLayout(sizes, 8), sizes);
    viewport.setViewSize(view);
    return viewport;
}

QList<QSizeF> letters(int count)
{
    return QList<QSizeF>(count, QSizeF(612, 792));
}

// The tolerance is absolute, not relative to the values. It serves results that are quotients,
// such as 600 / 808, which need not come out bit for bit the same.
bool near(double a, double b, double tolerance = 1e-6)
{
    return std::abs(a - b) <= tolerance;
}

} // namespace

class TestPdfViewport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleColumnLayoutCentresPagesInWidestPlusMargins()
    {
        const PdfPageLayout layout =
            singleColumnPdfPageLayout({QSizeF(612, 792), QSizeF(792, 612), QSizeF(300, 400)}, 8);
        // Width is the widest page plus two margins, 792 + 16 = 808. Height is the three pages
        // plus four margins, 792 + 612 + 400 + 32 = 1836. A narrower page is centred: the first
        // starts at (808 - 612) / 2 = 98.
        QCOMPARE(layout.documentSize, QSizeF(808, 1836));
        QCOMPARE(layout.pageRects.at(0), QRectF(98, 8, 612, 792));
        QCOMPARE(layout.pageRects.at(1), QRectF(8, 808, 792, 612));
        QCOMPARE(layout.pageRects.at(2), QRectF(254, 1428, 300, 400));
        QCOMPARE(singleColumnPdfPageLayout({}, 8).pageRects.size(), 0);
    }

    void coverAndMinimumScaleOnMixedPages()
    {
        // A landscape page widens the document; the portrait page on screen limits the minimum.
        PdfViewport viewport = viewportOf({QSizeF(612, 792), QSizeF(792, 612)}, QSizeF(808, 600));
        QCOMPARE(viewport.coverScale(), 1.0);
        // The whole page with its margins has to fit, so the tighter side decides: 600 / (792 +
        // 16) is about 0.74, while the width would allow 808 / 628, about 1.29.
        QVERIFY(near(viewport.minScale(), 600.0 / 808));
        // The point is the document position to bring to the centre of the view, here the middle
        // of the second page, which starts at 808 and is 612 high. The minimum then follows that
        // page: 600 / (612 + 16).
        viewport.setZoom(1.0, QPointF(404, 808 + 306));
        QCOMPARE(viewport.currentPageIndex(), 1);
        QVERIFY(near(viewport.minScale(), 600.0 / 628));

        // Horizontal documents cover the height.
        PdfViewport horizontal = viewportOf(letters(3), QSizeF(500, 404), PdfPageAnchor::left);
        QVERIFY(near(horizontal.coverScale(), 404.0 / horizontal.layout().documentSize.height()));

        QCOMPARE(viewport.clampZoom(100), PdfViewport::kMaxScale);
        // The lower limit is that of the page now on screen, so this result depends on the move to
        // the second page above.
        QVERIFY(near(viewport.clampZoom(0.01), viewport.minScale()));
    }

    void conversionsRoundTrip()
    {
        PdfViewport viewport = viewportOf(letters(5), QSizeF(400, 300));
        // The centre (300, 1000) lies far enough from every edge of the 628 × 4008 document that a
        // visible area of 200 × 150 needs no shifting, which lets the centre be compared exactly
        // below.
        viewport.setZoom(2.0, QPointF(300, 1000));
        const QPointF view(123.5, 77.25);
        const QPointF document = viewport.viewToDocument(view);
        QCOMPARE(viewport.documentToView(document), view);
        QCOMPARE(viewport.visibleRect().size(), QSizeF(200, 150));
        QCOMPARE(viewport.visibleRect().center(), QPointF(300, 1000));

        // PDF coordinates: the page's top-left corner is (0, height).
        const QRectF page = viewport.layout().pageRects.at(1);
        QCOMPARE(*viewport.pdfToDocument(1, QPointF(0, 792)), page.topLeft());
        QCOMPARE(*viewport.documentToPdf(1, page.bottomRight()), QPointF(612, 0));
        // Unlike the PDF points above, this rectangle is measured down from the page's top edge,
        // so y is added and not flipped.
        QCOMPARE(viewport.pageRectToDocument(1, QRectF(10, 20, 30, 40)),
                 QRectF(page.left() + 10, page.top() + 20, 30, 40));
        // An index past the five pages gives an empty result instead of a point.
        QVERIFY(!viewport.pdfToDocument(9, QPointF()));

        // A document narrower than the view is centred in it.
        PdfViewport narrow = viewportOf(letters(1), QSizeF(1000, 300));
        narrow.setZoom(1.0, QPointF());
        QCOMPARE(narrow.documentToView(QPointF(0, 0)).x(), (1000 - 628) / 2.0);
    }

    void currentPageIsTheLargestVisible()
    {
        PdfViewport viewport = viewportOf(letters(4), QSizeF(628, 400));
        viewport.setZoom(1.0, QPointF());
        // The 400-high view covers 650 to 1050. The first page ends at 800 and shows 150; the
        // second starts at 808, after the gap, and shows 242, so index 1 wins.
        viewport.scrollTopLeftTo(QPointF(0, 8 + 792 - 150)); // 150 of page 1, 250 of page 2
        QCOMPARE(viewport.currentPageIndex(), 1);
        viewport.scrollTopLeftTo(QPointF(0, 8 + 792 - 250)); // 250 of page 1, 150 of page 2
        QCOMPARE(viewport.currentPageIndex(), 0);
    }

    void goToDestination_data()
    {
        QTest::addColumn<PdfDestination>("destination");
        QTest::addColumn<double>("zoom");
        // Expected document point at the view's top-left corner (x or y NaN: not checked).
        QTest::addColumn<QPointF>("topLeft");
        QTest::addColumn<QPointF>("center");

        // Destinations count pages from 1, layout indexes from 0.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Page 3 (index 2) stands at (8, 8 + 2 * 800) in a 628-wide document; view 400 × 300.
        const double top = 8 + 2 * 800;
        // PDF y runs upwards from the page's bottom: 700 lies 792 - 700 = 92 below the top edge,
        // and x = 100 lies at 8 + 100 = 108.
        QTest::newRow("XYZ keeps zoom")
            << PdfDestination{3, PdfDestinationKind::xyz, {100.0, 700.0, std::nullopt}} << 1.0
            << QPointF(108, top + 92) << QPointF(nan, nan);
        QTest::newRow("XYZ with zoom") << PdfDestination{3, PdfDestinationKind::xyz, {100.0, 700.0, 2.0}}
                                       << 2.0 << QPointF(108, top + 92) << QPointF(nan, nan);
        // A zoom of 0 means the same as none at all: the current one stays.
        QTest::newRow("XYZ zero zoom keeps") << PdfDestination{3, PdfDestinationKind::xyz, {0.0, 792.0, 0.0}}
                                             << 1.0 << QPointF(8, top) << QPointF(nan, nan);
        QTest::newRow("FitH") << PdfDestination{3, PdfDestinationKind::fitH, {500.0}} << 400.0 / 612
                              << QPointF(8, top + 292) << QPointF(nan, nan);
        QTest::newRow("FitBH no top") << PdfDestination{3, PdfDestinationKind::fitBH, {}} << 400.0 / 612
                                      << QPointF(8, top) << QPointF(nan, nan);
        // At 300 / 792 the 628-wide document takes up only about 238 of the 400 view, so the left
        // value of 50 cannot be honoured and x goes unchecked.
        QTest::newRow("FitV") << PdfDestination{3, PdfDestinationKind::fitV, {50.0}} << 300.0 / 792
                              << QPointF(nan, top) << QPointF(nan, nan); // narrower than the view: centred
        // The rectangle is 200 × 300, so the zoom is the smaller of 400 / 200 and 300 / 300. Its
        // centre is (200, 542) in PDF space, which is 792 - 542 = 250 below the page's top.
        QTest::newRow("FitR") << PdfDestination{3, PdfDestinationKind::fitR, {100.0, 392.0, 300.0, 692.0}}
                              << 1.0 << QPointF(nan, nan) << QPointF(208, top + 250);
        QTest::newRow("Fit") << PdfDestination{3, PdfDestinationKind::fit, {}} << 300.0 / 792
                             << QPointF(nan, nan) << QPointF(nan, top + 396);
        QTest::newRow("FitB") << PdfDestination{3, PdfDestinationKind::fitB, {}} << 300.0 / 792
                              << QPointF(nan, nan) << QPointF(nan, top + 396);
        QTest::newRow("unknown keeps zoom") << PdfDestination{3, PdfDestinationKind::unknown, {1.0}} << 1.0
                                            << QPointF(nan, top) << QPointF(nan, nan);
    }

    void goToDestination()
    {
        QFETCH(PdfDestination, destination);
        QFETCH(double, zoom);
        QFETCH(QPointF, topLeft);
        QFETCH(QPointF, center);
        PdfViewport viewport = viewportOf(letters(6), QSizeF(400, 300));
        // The rows that keep the zoom expect this starting value of 1.
        viewport.setZoom(1.0, QPointF());
        QVERIFY(viewport.goToDestination(destination));
        QVERIFY2(near(viewport.zoom(), zoom), qPrintable(QString::number(viewport.zoom())));
        const QRectF visible = viewport.visibleRect();
        if (!std::isnan(topLeft.x()))
            QVERIFY2(near(visible.left(), topLeft.x(), 0.01), qPrintable(QString::number(visible.left())));
        if (!std::isnan(topLeft.y()))
            QVERIFY2(near(visible.top(), topLeft.y(), 0.01), qPrintable(QString::number(visible.top())));
        if (!std::isnan(center.x()))
            QVERIFY2(near(visible.center().x(), center.x(), 0.01),
                     qPrintable(QString::number(visible.center().x())));
        if (!std::isnan(center.y()))
            QVERIFY2(near(visible.center().y(), center.y(), 0.01),
                     qPrintable(QString::number(visible.center().y())));
    }

    void destinationsOutsideTheDocumentFail()
    {
        PdfViewport viewport = viewportOf(letters(2), QSizeF(400, 300));
        QVERIFY(!viewport.goToDestination(PdfDestination{3, PdfDestinationKind::fit, {}}));
        // Page 0 is refused because destinations count from 1; the case above is one past the last
        // of two pages.
        QVERIFY(!viewport.goToDestination(PdfDestination{0, PdfDestinationKind::fit, {}}));
        PdfViewport empty;
        QVERIFY(!empty.goToDestination(PdfDestination{1, PdfDestinationKind::fit, {}}));
    }

    void goToPageLeavesTheMarginAboveThePage()
    {
        PdfViewport viewport = viewportOf(letters(6), QSizeF(400, 300));
        viewport.setZoom(1.0, QPointF());
        // The argument here is an index from 0, so 3 is the fourth page, at 8 + 3 * 800 = 2408,
        // and the view stops at 2400.
        QVERIFY(viewport.goToPage(3));
        QCOMPARE(viewport.visibleRect().top(), 8 + 3 * 800 - 8.0);
        QCOMPARE(viewport.currentPageIndex(), 3);
    }

    void zoomStops()
    {
        QCOMPARE(PdfViewerController::nextZoomStop(1.0, true), 1.1);
        QCOMPARE(PdfViewerController::nextZoomStop(1.0, false), 0.9);
        // Between two stops the next one in the given direction is taken, so 1.03 goes up to 1.1
        // and down to 1.0.
        QCOMPARE(PdfViewerController::nextZoomStop(1.03, true), 1.1);
        QCOMPARE(PdfViewerController::nextZoomStop(1.03, false), 1.0);
        QCOMPARE(PdfViewerController::nextZoomStop(8.0, true), 8.0);
        // Below the lowest stop even a step down lands on that stop, so the zoom rises from 0.1 to
        // 0.25.
        QCOMPARE(PdfViewerController::nextZoomStop(0.1, false), 0.25);
    }
};

QTEST_GUILESS_MAIN(TestPdfViewport)
#include "tst_pdf_viewport.moc"
