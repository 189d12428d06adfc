#include "../pdfviewer/pdf_test_files.h"
#include "models/pdf_document_config.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "theme/theme_notifier.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/magnifier/magnifying_glass_session.h"
#include "views/magnifier/pdf_magnifier_content.h"
#include "views/magnifier/pdf_magnifier_tiles.h"
#include "views/magnifier/pdf_viewer_magnifier_source.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <limits>

using namespace quillmere;

Q_DECLARE_METATYPE(PdfMagnifierTile)

namespace {

using Tiles = QList<PdfMagnifierTile>;

// The sample handbook in a window, with a glass over its page showing the document.
struct Fixture
{
    explicit Fixture(double magnification = 2.0)
        : theme(Brightness::light)
        , routes(&window)
    {
        MagnifyingGlassSession::instance().reset();
        MagnifyingGlassSession::instance().setMagnification(magnification);
        RouteStackScope.install(&window, &routes);
        AppThemeScope.install(&window, &theme);
        page = new EmbeddedPdfViewPage(QStringLiteral(QUILLMERE_SAMPLE_PDF), PdfDocumentConfig::handbook(),
                                       holder, &window);
        page->setGeometry(0, 64, 1000, 736);
        window.resize(1000, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not shown");
        if (!QTest::qWaitFor([this] { return holder.controller().isReady(); }, 15000))
            qWarning("the handbook did not open");
        areaKey.attach(page);
        MagnifyingGlassOverlay::Arguments arguments;
        arguments.areaKey = &areaKey;
        arguments.glassKey = 6;
        SharedPdfViewerControllerHolder *h = &holder;
        QWidget *backdrop = page;
        arguments.contentBuilder = [h, backdrop](QWidget *glass) {
            return new PdfMagnifierContent(*h, QColor(0, 0, 255, 60), backdrop, glass);
        };
        overlay = new MagnifyingGlassOverlay(std::move(arguments), &window);
    }

    ~Fixture() { delete overlay; }

    MagnifyingGlass *glass() const { return overlay->glass(); }
    PdfMagnifierContent *content() const { return static_cast<PdfMagnifierContent *>(glass()->content()); }

    void mouse(QEvent::Type type, QPointF position)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, position, glass()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(glass(), &event);
    }

    // Moves the tip by `delta` in one drag.
    void move(QPointF delta)
    {
        const QPointF center = glass()->glassLayout().center;
        mouse(QEvent::MouseButtonPress, center);
        mouse(QEvent::MouseMove, center + delta);
        mouse(QEvent::MouseButtonRelease, center + delta);
    }

    // The tiles the lens should show now.
    Tiles expectedTiles() const
    {
        PdfViewerMagnifierSource *source = content()->source();
        const MagnifyingGlassView &view = content()->view();
        const QRectF sourceRect = view.sourceRect.translated(view.windowOffset);
        const QRectF documentRect(*source->windowToDocument(sourceRect.topLeft()),
                                  *source->windowToDocument(sourceRect.bottomRight()));
        return pdfMagnifierTiles(documentRect, source->pageRects(),
                                 source->zoom() * view.magnification * content()->devicePixelRatioF());
    }

    Tiles shownTiles() const
    {
        Tiles tiles;
        for (const PdfMagnifierContent::RenderedTile &tile : content()->tiles())
            tiles.append(tile.tile);
        return tiles;
    }

    // The share of the lens's inner disc painted in the viewer's background colour.
    double backgroundShareOfLens() const
    {
        const MagnifyingGlassLayout layout = content()->view().layout;
        const QImage lens = content()->grab().toImage();
        const QColor background = content()->source()->backgroundColor();
        const double ratio = lens.devicePixelRatio();
        const double inner = layout.radius * 0.8;
        int inside = 0;
        int grey = 0;
        for (double y = -inner; y <= inner; y += 2) {
            for (double x = -inner; x <= inner; x += 2) {
                if (x * x + y * y > inner * inner)
                    continue;
                const QPointF at = (layout.center + QPointF(x, y)) * ratio;
                const QColor c = lens.pixelColor(at.toPoint());
                ++inside;
                if (std::abs(c.red() - background.red()) <= 3 &&
                    std::abs(c.green() - background.green()) <= 3 &&
                    std::abs(c.blue() - background.blue()) <= 3)
                    ++grey;
            }
        }
        return inside ? double(grey) / inside : 1.0;
    }

    SharedPdfViewerControllerHolder holder;
    ThemeNotifier theme;
    QWidget window;
    RouteStack routes;
    EmbeddedPdfViewPage *page;
    MagnifyingGlassAreaKey areaKey;
    MagnifyingGlassOverlay *overlay;
};

} // namespace

class TestPdfMagnifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void tiles_data()
    {
        QTest::addColumn<QRectF>("documentRect");
        QTest::addColumn<double>("scale");
        QTest::addColumn<Tiles>("expected");
        // Two pages of 100 x 200 with a gap of 10 between them.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("inside the first page")
            << QRectF(10, 20, 30, 40) << 2.0 << Tiles{{400, 200, 80, 60, 20, 40, 0}};
        QTest::newRow("over the gap: both pages, nothing for the gap")
            << QRectF(10, 190, 30, 30) << 2.0
            << Tiles{{400, 200, 20, 60, 20, 380, 0}, {400, 200, 20, 60, 20, 0, 1}};
        QTest::newRow("only the gap") << QRectF(10, 201, 30, 8) << 2.0 << Tiles{};
        QTest::newRow("clipped at the page's right edge")
            << QRectF(90, 20, 30, 10) << 2.0 << Tiles{{400, 200, 20, 20, 180, 40, 0}};
        QTest::newRow("touching the right edge: zero width") << QRectF(100, 20, 30, 10) << 2.0 << Tiles{};
        QTest::newRow("touching the gap: zero height") << QRectF(10, 200, 30, 10) << 2.0 << Tiles{};
        QTest::newRow("fractions round outwards")
            << QRectF(0.3, 0.3, 10, 10) << 1.5 << Tiles{{300, 150, 16, 16, 0, 0, 0}};
        QTest::newRow("not a number") << QRectF(10, 20, 30, 40) << nan << Tiles{};
        QTest::newRow("infinite") << QRectF(10, 20, 30, 40) << inf << Tiles{};
        QTest::newRow("zero") << QRectF(10, 20, 30, 40) << 0.0 << Tiles{};
        QTest::newRow("negative") << QRectF(10, 20, 30, 40) << -1.0 << Tiles{};
    }

    void tiles()
    {
        QFETCH(QRectF, documentRect);
        QFETCH(double, scale);
        QFETCH(Tiles, expected);
        const QList<QRectF> pages{QRectF(0, 0, 100, 200), QRectF(0, 210, 100, 200)};
        const Tiles tiles = pdfMagnifierTiles(documentRect, pages, scale);
        QCOMPARE(tiles, expected);
        // Each tile lies inside its page and covers the requested part of it.
        for (const PdfMagnifierTile &tile : tiles) {
            const QRectF page = pages.at(tile.pageIndex);
            const QRectF rect = pdfMagnifierTileRect(tile, page);
            QVERIFY(page.contains(rect));
            QVERIFY(rect.contains(page.intersected(documentRect)));
        }
    }

    void lensIsRenderedFromThePdf()
    {
        Fixture f(4.0);
        QVERIFY(f.glass());
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->tiles().isEmpty() && !f.content()->isRendering(), 10000);
        QCOMPARE(f.shownTiles(), f.expectedTiles());
        // At the lens's own resolution: the lens's width in pixels, not the screen's enlarged.
        const double lensPixels = 2 * f.glass()->glassLayout().radius * f.content()->devicePixelRatioF();
        const PdfMagnifierContent::RenderedTile &tile = f.content()->tiles().constFirst();
        QCOMPARE(tile.image.size(), QSize(tile.tile.width, tile.tile.height));
        QVERIFY(std::abs(tile.tile.width - lensPixels) <= 2 || std::abs(tile.tile.height - lensPixels) <= 2);
    }

    void aMoveDuringARenderKeepsTheOldPicture()
    {
        Fixture f;
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->tiles().isEmpty() && !f.content()->isRendering(), 10000);
        const Tiles before = f.shownTiles();
        QSignalSpy replaced(f.content(), &PdfMagnifierContent::tilesReplaced);
        f.move(QPointF(0, 120));
        // The pass for the new place starts (its request was queued to the content); a second
        // move arrives while it renders.
        QCoreApplication::sendPostedEvents(f.content(), QEvent::MetaCall);
        QVERIFY(f.content()->isRendering());
        QCOMPARE(f.shownTiles(), before);
        f.move(QPointF(150, 0));
        QCOMPARE(f.shownTiles(), before);
        // The follow-up pass ends on the final place.
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->isRendering() && f.shownTiles() == f.expectedTiles(), 10000);
        QVERIFY(f.shownTiles() != before);
        QVERIFY(replaced.size() >= 1);
    }

    // Under the tiles the lens always shows the screen as it is now: after a far move or a page
    // change, before the new tiles render, the page shows enlarged, not the viewer's background.
    void lensShowsTheScreenUntilNewTilesRender_data()
    {
        QTest::addColumn<bool>("pageChange");
        QTest::newRow("far move") << false;
        QTest::newRow("page change under a still glass") << true;
    }

    void lensShowsTheScreenUntilNewTilesRender()
    {
        QFETCH(bool, pageChange);
        Fixture f;
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->tiles().isEmpty() && !f.content()->isRendering(), 10000);
        QVERIFY(f.backgroundShareOfLens() < 0.2);
        const Tiles before = f.shownTiles();
        if (pageChange)
            QVERIFY(f.holder.controller().goToPage(120));
        else
            f.move(QPointF(-40, 250));
        // No event has been handled since: the new pass has not run.
        QCOMPARE(f.shownTiles(), before);
        QVERIFY(f.shownTiles() != f.expectedTiles());
        QVERIFY2(f.backgroundShareOfLens() < 0.2, qPrintable(QString::number(f.backgroundShareOfLens())));
    }

    void unchangedTilesAreReused()
    {
        Fixture f;
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->tiles().isEmpty() && !f.content()->isRendering(), 10000);
        const qint64 key = f.content()->tiles().constFirst().image.cacheKey();
        QSignalSpy replaced(f.content(), &PdfMagnifierContent::tilesReplaced);
        // A search change repaints the lens: a new pass, the same pictures.
        Q_EMIT f.holder.textSearcherChanged();
        QTRY_VERIFY(replaced.size() >= 1);
        QCOMPARE(f.content()->tiles().constFirst().image.cacheKey(), key);

        // A zoom renders anew at the new scale.
        const double scale = f.content()->tiles().constFirst().tile.fullWidth;
        QVERIFY(f.holder.controller().zoomUp());
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->isRendering() && f.shownTiles() == f.expectedTiles(), 10000);
        QVERIFY(f.content()->tiles().constFirst().tile.fullWidth > scale);
    }

    void linksLoadOncePerPage()
    {
        Fixture f;
        QTRY_VERIFY_WITH_TIMEOUT(!f.content()->tiles().isEmpty(), 10000);
        PdfViewerMagnifierSource *source = f.content()->source();
        const int page = f.content()->tiles().constFirst().tile.pageIndex;
        // Asked by the painting of the lens; there once loaded.
        QTRY_VERIFY_WITH_TIMEOUT(source->linksOf(page).has_value(), 10000);
        // A page that does not exist answers an empty list once its load ends.
        QVERIFY(!source->linksOf(100000).has_value());
        QTRY_COMPARE(source->linksOf(100000), std::optional(QList<PdfLink>()));
    }

    // Links of a page asked for just before the document is updated arrive after it: they
    // belong to the old document, and the new one's page is asked again.
    void linksOfAnOlderDocumentAreDropped()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString linked = dir.filePath(QStringLiteral("linked.pdf"));
        QVERIFY(test::writeTextPdf(plain, test::letterPages(3)));
        test::addStructure(plain, linked);

        // The documents read their links on the global pool: every worker waits until the
        // update has happened, so that the old document's links surely arrive after it. The
        // viewer is laid out but never shown: no page is painted, so nothing on this thread
        // waits for the pool meanwhile.
        QThreadPool &pool = *QThreadPool::globalInstance();
        QSemaphore gate;
        const int workers = pool.maxThreadCount();
        for (int i = 0; i < workers; ++i)
            pool.start([&gate] { gate.acquire(); });
        auto release = qScopeGuard([&gate, workers] { gate.release(workers); });

        SharedPdfViewerControllerHolder holder;
        PdfViewerController &controller = holder.controller();
        PdfViewer viewer;
        viewer.resize(600, 800);
        const auto open = [&viewer, &controller](const QString &path) {
            viewer.open(path, &controller, {});
            // What showing would do: the viewport placed, then told its size.
            QResizeEvent placed(viewer.size(), QSize());
            QCoreApplication::sendEvent(&viewer, &placed);
            QResizeEvent sized(viewer.viewport()->size(), QSize());
            QCoreApplication::sendEvent(viewer.viewport(), &sized);
        };
        open(linked);
        QTRY_VERIFY(controller.isReady());
        const std::shared_ptr<PdfDocument> old = controller.document();
        holder.replaceDocumentRef(old);
        PdfViewerMagnifierSource source(holder);
        QVERIFY(!source.linksOf(0).has_value());

        open(plain);
        QTRY_VERIFY(controller.isReady() && controller.document() != old);
        holder.replaceDocumentRef(controller.document());
        QVERIFY(!source.linksOf(0).has_value());
        QVERIFY(!old->structure().isFinished());
        release.dismiss();
        gate.release(workers);
        // The old document's five links of page 1 arrive and are dropped; the new page has none.
        QTRY_VERIFY_WITH_TIMEOUT(old->structure().isFinished(), 10000);
        QCOMPARE(old->structure().result().linksPerPage.value(0).size(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(source.linksOf(0), std::optional(QList<PdfLink>()), 10000);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestPdfMagnifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pdf_magnifier.moc"
