/*
 * Drives the PDF viewer through real widgets, synthetic mouse and key events and small PDFs
 * written to a temporary folder, checking what comes back through callbacks, the controller and
 * the image cache. initTestCase writes one shared document, which most of the tests open. Loading,
 * rendering, link lookup and text extraction finish in the background, so tests wait with the QTRY
 * macros before reading results. The later tests go below the widgets, to the cache budget, the
 * engine's job queue, the backend and the stopping of engine threads.
 */
#include "pdf_test_files.h"
#include "pdfviewer/pdf_backend.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_document_view.h"
#include "pdfviewer/pdf_image_cache_budget.h"
#include "pdfviewer/pdf_page_image_cache.h"
#include "pdfviewer/pdf_page_image_view.h"
#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/pdf_viewer.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace quillmere;

namespace {

// Gives the cache tests an image of an exact size in memory; the pixels are left uninitialised as
// only the byte count matters. The height is fixed at 16, so 64 KiB gives 65536 / 4 / 16 = 1024
// pixels of width, and 1024 x 16 x 4 is 65536 again. Sizes that are not a multiple of 64 bytes are
// rounded down.
QImage imageOfBytes(qint64 bytes)
{
    // RGB32: 4 bytes a pixel.
    return QImage(int(bytes / 4 / 16), 16, QImage::Format_RGB32);
}

// Log filled by the callbacks from paramsRecording. They hold it by reference, so it must be
// declared before the viewer in a test and thus be destroyed after it.
struct Events
{
    int ready = 0;
    // Empty until the load callback has run, which keeps "not finished yet" apart from "finished
    // and failed".
    std::optional<bool> loadFinished;
    int errorBanners = 0;
    QList<bool> documentChanges; // true: a document, false: none
    QList<PdfLink> taps;
    int keysSeen = 0;
    QList<int> paintedPages;
};

} // namespace

// Qt Test runs initTestCase first and then the private slots in the order they are declared.
// Members outside that section, such as paramsRecording, are helpers and not run as tests.
class TestPdfViewer : public QObject
{
    Q_OBJECT

private:
    // Deletes the folder and all test files in it when the test object goes.
    QTemporaryDir m_dir;
    // The document with links that initTestCase writes. Tests only read it; a test that needs a
    // damaged or encrypted file writes it under another name.
    QString m_path;

    // Builds viewer parameters whose callbacks do nothing but record into events. The reference is
    // captured, not a copy, so counts go on rising if the same log is passed to a second open().
    PdfViewerParams paramsRecording(Events &events, bool handleKeys = false)
    {
        PdfViewerParams params;
        params.linkColor = QColor(0, 0, 255, 30);
        params.onViewerReady = [&events](const std::shared_ptr<PdfDocument> &, PdfViewerController *) {
            ++events.ready;
        };
        params.onDocumentLoadFinished = [&events](const std::shared_ptr<PdfDocument> &, bool ok) {
            events.loadFinished = ok;
        };
        params.onDocumentChanged = [&events](const std::shared_ptr<PdfDocument> &document) {
            events.documentChanges.append(bool(document));
        };
        params.errorBannerBuilder = [&events](const QString &error, const QString &) {
            ++events.errorBanners;
            return new QLabel(error);
        };
        params.onLinkTap = [&events](const PdfLink &link) { events.taps.append(link); };
        // handleKeys is captured by value because the parameter is gone by the time a key arrives.
        // Returning true tells the viewer the application has used the key, so the viewer does not
        // act on it.
        params.onKeyEvent = [&events, handleKeys](QKeyEvent *) {
            ++events.keysSeen;
            return handleKeys;
        };
        params.pagePaintCallbacks.append(
            [&events](QPainter &, const QRectF &, int page) { events.paintedPages.append(page); });
        return params;
    }

private Q_SLOTS:
    // Writes a plain three-page text PDF, then derives the shared document from it with
    // addStructure. Page 1 gets two known lines for the selection test; page 3 keeps its generated
    // text, which the copy test looks for.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString plain = m_dir.filePath("plain.pdf");
        QList<test::TestPage> pages = test::letterPages(3);
        // Index 1 is page 2. Turned to landscape it is the widest page, so it sets the document's
        // width and gives the thumbnail test a shape other than portrait.
        pages[1].size = QSizeF(792, 612);
        pages[0].lines = {QStringLiteral("Alpha bravo charlie"), QStringLiteral("delta echo foxtrot")};
        QVERIFY(test::writeTextPdf(plain, pages));
        m_path = m_dir.filePath("viewer.pdf");
        test::addStructure(plain, m_path);
    }

    void opensAndReportsThroughTheController()
    {
        Events events;
        PdfViewerController controller;
        QSignalSpy changed(&controller, &PdfViewerController::changed);
        PdfViewer viewer;
        viewer.resize(500, 400);
        viewer.show();
        QVERIFY(!controller.isReady());
        viewer.open(m_path, &controller, paramsRecording(events));
        // Opening is asynchronous: the wait runs the event loop until the viewer reports ready.
        // The plain comparisons after it also require that the load and document callbacks have
        // fired by then.
        QTRY_COMPARE(events.ready, 1);
        QCOMPARE(events.loadFinished, std::optional<bool>(true));
        QCOMPARE(events.documentChanges, QList<bool>{true});
        QVERIFY(controller.isReady());
        QCOMPARE(controller.pageCount(), 3);
        // pageSizes() counts from 0 while pageNumber() and goToPage() count from 1, so index 1 is
        // the landscape page 2.
        QCOMPARE(controller.pageSizes().at(1), QSizeF(792, 612));
        QCOMPARE(controller.pageNumber(), 1);
        QCOMPARE(controller.zoom(), controller.coverScale());
        // The layout is as wide as the widest page plus 16: 792 + 16 = 808.
        QCOMPARE(controller.layout().documentSize.width(), 792 + 16.0);
        QCOMPARE(controller.viewSize(), QSizeF(viewer.viewport()->size()));

        // The signal has already fired while opening, so only a rise above this count shows that
        // moving to a page notifies listeners.
        const int before = changed.count();
        QVERIFY(controller.goToPage(3));
        QCOMPARE(controller.pageNumber(), 3);
        QVERIFY(changed.count() > before);
        QVERIFY(controller.zoomUp());
        QVERIFY(controller.zoom() > controller.coverScale());

        // Converting there and back must return the same point whatever the zoom and scroll
        // position, here after both have been changed. The dereferences need a ready controller
        // with a view.
        const QPointF documentPoint(100, 1000);
        QCOMPARE(*controller.globalToDocument(*controller.documentToGlobal(documentPoint)), documentPoint);
        QCOMPARE(*controller.windowToDocument(*controller.documentToWindow(documentPoint)), documentPoint);

        // Pages are painted, then rendered off the UI thread into the cache.
        QTRY_VERIFY(!events.paintedPages.isEmpty());
        QTRY_VERIFY(viewer.imageCache()->count() > 0);
        // An inactive viewer gives up its images at once: the next line reads the cache without
        // waiting.
        viewer.setActive(false);
        QCOMPARE(viewer.imageCache()->usedBytes(), 0);

        // Opening again, even the same path, first lets go of the current document. The callback
        // with no document must have come before open() returns, since no event loop runs before
        // the check.
        viewer.open(m_path, &controller, paramsRecording(events));
        QCOMPARE(events.documentChanges.last(), false);
    }

    // Other page colours render the pages again from the open document, the old images
    // standing in meanwhile; the pages as printed come back the same way.
    void pageColorsChangeWithoutReopening()
    {
        // The ready count and the document list are checked after each change of colours; a reload
        // would raise the one or lengthen the other.
        Events events;
        PdfViewerController controller;
        PdfViewer viewer;
        viewer.resize(500, 400);
        viewer.show();
        viewer.open(m_path, &controller, paramsRecording(events));
        QTRY_COMPARE(events.ready, 1);
        // Kept to compare the pointer later: the same object after the change means the document
        // was not opened again.
        const std::shared_ptr<PdfDocument> document = viewer.document();
        // A point of bare paper: the first page's top-left corner, a little inside.
        const auto paper = [&] {
            // Reads the colour from the viewport as painted, not from the cache, so it covers the
            // whole path from rendering to screen. The page rectangle is in document coordinates
            // and has to be mapped to the view first. The alpha bits are forced on because qRgb()
            // values are opaque and the comparison is of all 32 bits.
            const QRectF page = viewer.geometry().documentToView(controller.layout().pageRects.at(0));
            return viewer.viewport()->grab().toImage().pixel(page.toRect().topLeft() + QPoint(4, 4)) |
                   0xff000000;
        };
        QTRY_COMPARE(paper(), qRgb(255, 255, 255));

        const PdfPageColors dark{qRgb(0x15, 0x13, 0x0e), qRgb(0xe8, 0xe2, 0xd9)};
        viewer.setPageColors(dark);
        QTRY_COMPARE(paper(), dark.paper);
        QCOMPARE(viewer.document(), document);
        QCOMPARE(events.ready, 1);
        QCOMPARE(events.documentChanges, QList<bool>{true});

        // Default-constructed colours stand for the pages as printed, so white paper has to
        // return.
        viewer.setPageColors(PdfPageColors{});
        QTRY_COMPARE(paper(), qRgb(255, 255, 255));
        QCOMPARE(events.ready, 1);
    }

    // Opening reads the file through a counter, so the loading banner can show the amount read.
    void loadingCountsTheBytesRead()
    {
        const std::shared_ptr<PdfDocument> document = PdfDocument::open(m_path);
        // Waits for the end of loading and not for readiness, so a failed load is reported by the
        // next check straight away instead of after the full timeout.
        QTRY_VERIFY(document->state() != PdfDocument::State::loading);
        QVERIFY(document->isReady());
        QVERIFY(document->bytesLoaded() > 0);
        QVERIFY(document->bytesLoaded() <= document->fileSize());
    }

    // At 400 % only the visible regions are rendered, in tiles over a low-resolution page, and
    // the cache never holds more than its limit however many pages go by.
    void highZoomRendersTilesWithinTheLimit()
    {
        // Far too small for whole pages at this zoom: a 612 x 792 page at four pixels a point
        // takes 2448 x 3168 x 4 bytes, about 30 MiB against 6 MiB here. Only tiles of the visible
        // part can fit.
        const qint64 limit = 6 * 1024 * 1024;
        Events events;
        PdfViewerController controller;
        PdfViewer viewer;
        PdfViewerParams params = paramsRecording(events);
        params.maxImageBytesCachedOnMemory = limit;
        viewer.resize(600, 500);
        viewer.show();
        viewer.open(m_path, &controller, params);
        QTRY_COMPARE(events.ready, 1);
        QVERIFY(controller.setZoom(controller.centerPosition(), 4.0));
        for (int page = 1; page <= 3; ++page) {
            QVERIFY(controller.goToPage(page));
            // repaint() paints immediately instead of queueing, so the wait that follows is about
            // the page just reached. The second repaint() draws with the images that have arrived.
            viewer.viewport()->repaint();
            QTRY_VERIFY(!viewer.isRendering() && viewer.missingImages() == 0);
            viewer.viewport()->repaint();
            // Keys count pages from 0, so page 3 is looked up as index 2. Both kinds must be
            // present for the page shown: tiles for sharpness and the whole-page image beneath
            // them.
            const QList<PdfImageKey> keys = viewer.imageCache()->keys();
            QVERIFY(std::any_of(keys.begin(), keys.end(), [page](const PdfImageKey &k) {
                return k.pageIndex == page - 1 && k.isTile();
            }));
            QVERIFY(std::any_of(keys.begin(), keys.end(), [page](const PdfImageKey &k) {
                return k.pageIndex == page - 1 && !k.isTile();
            }));
        }
        // The peak catches a brief overshoot during scrolling that the amount in use at the end
        // would not show.
        QVERIFY(viewer.imageCache()->peakBytes() <= limit);
        QVERIFY(viewer.imageCache()->usedBytes() <= limit);
    }

    // Once nothing has changed for a while, the images of pages scrolled away go back to the
    // shared budget; what is on screen stays, so the view shows the same without rendering.
    void idleViewerLetsGoOfWhatItDoesNotShow()
    {
        auto budget = std::make_shared<PdfImageCacheBudget>(64 * 1024 * 1024);
        Events events;
        PdfViewerController controller;
        PdfViewer viewer;
        PdfViewerParams params = paramsRecording(events);
        // This viewer is the budget's only user, which is why the two byte counts can be compared
        // for equality further down.
        params.imageCacheBudget = budget;
        params.idleImageTrimDelayMs = 300;
        viewer.resize(600, 500);
        viewer.show();
        viewer.open(m_path, &controller, params);
        QTRY_COMPARE(events.ready, 1);
        QVERIFY(controller.setZoom(controller.centerPosition(), 4.0));
        // Paints, waits until nothing is being rendered or missing, and paints again, so each
        // page's images have been made and used before the next page is visited.
        const auto settle = [&viewer] {
            viewer.viewport()->repaint();
            QTRY_VERIFY(!viewer.isRendering() && viewer.missingImages() == 0);
            viewer.viewport()->repaint();
        };
        for (int page = 1; page <= 3; ++page) {
            QVERIFY(controller.goToPage(page));
            settle();
        }
        // Collects the page indexes that still have tiles. Whole-page images are left out, so the
        // checks below say nothing about them.
        const auto pagesHeld = [&viewer] {
            QSet<int> pages;
            for (const PdfImageKey &key : viewer.imageCache()->keys()) {
                if (key.isTile())
                    pages.insert(key.pageIndex);
            }
            return pages;
        };
        // Page 1 must still be held after page 3 has been shown. This shows that memory limits
        // have not pushed it out, so its later loss is down to the idle trim.
        QVERIFY(pagesHeld().contains(0));
        const qint64 busy = viewer.imageCache()->usedBytes();

        QTRY_VERIFY_WITH_TIMEOUT(!pagesHeld().contains(0), 5000);
        // Index 2 is page 3, the one on screen; its tiles have to survive the trim.
        QCOMPARE(pagesHeld(), QSet<int>{2});
        QVERIFY(viewer.imageCache()->usedBytes() < busy);
        QCOMPARE(budget->usedBytes(), viewer.imageCache()->usedBytes());
        QCOMPARE(viewer.missingImages(), 0);
        // The trim frees nothing the next frame needs: painting again renders nothing.
        viewer.viewport()->repaint();
        // Delivers whatever the repaint queued, so a render request made in response would be
        // counted by the check below.
        QCoreApplication::processEvents();
        QCOMPARE(viewer.pendingRenders(), 0);
        QCOMPARE(viewer.missingImages(), 0);
    }

    // Each row runs the test once. The kind serves both as the file name and as the choice of
    // damage.
    void brokenFilesEndInTheErrorCallback_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero-length") << "zero";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("encrypted") << "encrypted";
        QTest::newRow("missing") << "missing";
    }

    // Every kind of unusable file must end the same way: one failed load, one error banner, no
    // ready callback and a controller that stays not ready. "missing" matches no branch below, so
    // its file is never created.
    void brokenFilesEndInTheErrorCallback()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + ".pdf");
        QFile source(m_path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // The truncated file keeps the first 200 bytes: it still begins like a PDF but lacks the
        // end, where a reader looks for the cross-reference table. The encrypted one is made from
        // the intact document.
        if (kind == "zero")
            QVERIFY(test::writeBytes(path, {}));
        else if (kind == "garbage")
            QVERIFY(test::writeBytes(path, QByteArray(20000, '\x5a')));
        else if (kind == "truncated")
            QVERIFY(test::writeBytes(path, bytes.left(200)));
        else if (kind == "encrypted")
            test::encryptPdf(m_path, path);

        Events events;
        PdfViewerController controller;
        PdfViewer viewer;
        viewer.resize(300, 300);
        viewer.show();
        viewer.open(path, &controller, paramsRecording(events));
        // Waits for the load callback because onViewerReady does not come for a file that fails.
        QTRY_VERIFY(events.loadFinished.has_value());
        QCOMPARE(*events.loadFinished, false);
        QCOMPARE(events.errorBanners, 1);
        QCOMPARE(events.ready, 0);
        QVERIFY(!controller.isReady());
        QVERIFY(!controller.pageNumber());
    }

    void linkTapsReachTheCallbackUnchanged()
    {
        Events events;
        PdfViewerController controller;
        PdfViewer viewer;
        viewer.resize(700, 600);
        viewer.show();
        viewer.open(m_path, &controller, paramsRecording(events));
        QTRY_COMPARE(events.ready, 1);
        // Links come from QPDF in the background.
        auto tap = [&](QRectF pageRect) {
            // Maps the centre of a rectangle on page 1 to the document, then to the view, and
            // clicks there, so the taps do not depend on zoom or scroll position.
            const QPointF view =
                *controller.documentToView(controller.pageRectToDocument(1, pageRect).center());
            QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, view.toPoint());
        };
        // Waits for one known link before tapping; a click made before the links are loaded would
        // report nothing.
        QTRY_VERIFY(viewer.linkAt(
            *controller.documentToView(controller.pageRectToDocument(1, QRectF(72, 292, 128, 20)).center())));
        // Page rectangles here have y running down from the top, whereas PDF measures up from the
        // bottom. A link whose top edge is 500 points up a 792-point page starts at 792 - 500 =
        // 292, the rectangle waited for above.
        tap(QRectF(72, 792 - 500, 128, 20)); // javascript:
        tap(QRectF(72, 792 - 460, 128, 20)); // file:
        tap(QRectF(72, 792 - 620, 128, 20)); // page 2
        QCOMPARE(events.taps.size(), 3);
        // Addresses are handed over as they stand in the file, whatever their scheme; deciding
        // what to do with them is left to the callback. An internal link carries a destination
        // instead, with a page number counted from 1.
        QCOMPARE(events.taps[0].address, QStringLiteral("javascript:alert(1)"));
        QCOMPARE(events.taps[1].address, QStringLiteral("file:///etc/passwd"));
        QCOMPARE(events.taps[2].destination->pageNumber, 2);
        // The viewer does not follow links by itself.
        QCOMPARE(controller.pageNumber(), 1);
        // Off any link nothing is reported.
        QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        // Still three, so the click in the corner added no entry.
        QCOMPARE(events.taps.size(), 3);
    }

    void keysGoToTheApplicationFirst()
    {
        // Both outlive the viewer, which reports the document going away when it is destroyed.
        Events events;
        // A second log is needed because events.ready is already 1 after the first open, so
        // waiting on it again would return before the new document is ready.
        Events passing;
        PdfViewerController controller;
        PdfViewer viewer;
        viewer.resize(500, 400);
        viewer.show();
        viewer.open(m_path, &controller, paramsRecording(events, true));
        QTRY_COMPARE(events.ready, 1);
        // The callback sees the key and claims it, so the page must not change.
        QTest::keyClick(&viewer, Qt::Key_PageDown);
        QCOMPARE(events.keysSeen, 1);
        QCOMPARE(controller.pageNumber(), 1);

        // Now the callback declines each key and the viewer's own bindings apply. From page 1,
        // Page Down goes to 2, End to 3, Shift+Space back to 2 and Home to 1.
        viewer.open(m_path, &controller, paramsRecording(passing, false));
        QTRY_COMPARE(passing.ready, 1);
        QTest::keyClick(&viewer, Qt::Key_PageDown);
        QCOMPARE(controller.pageNumber(), 2);
        QTest::keyClick(&viewer, Qt::Key_End);
        QCOMPARE(controller.pageNumber(), 3);
        QTest::keyClick(&viewer, Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(controller.pageNumber(), 2);
        QTest::keyClick(&viewer, Qt::Key_Home);
        QCOMPARE(controller.pageNumber(), 1);
        // Down moves by less than a page, so the test looks at the top of the visible area and not
        // at the page number.
        const double top = controller.visibleRect().top();
        QTest::keyClick(&viewer, Qt::Key_Down);
        QVERIFY(controller.visibleRect().top() > top);
    }

    void selectsAndCopiesText()
    {
        Events events;
        PdfViewerController controller;
        PdfViewer viewer;
        viewer.resize(700, 600);
        viewer.show();
        viewer.open(m_path, &controller, paramsRecording(events));
        QTRY_COMPARE(events.ready, 1);

        // Drag across the first line of page 1 (baseline at y = 100 points).
        const QPointF from =
            *controller.documentToView(controller.pageRectToDocument(1, QRectF(71, 95, 1, 1)).center());
        // Both ends of the drag lie about 5 points above the baseline, within the height of the
        // letters, and so on the first line only.
        const QPointF to =
            *controller.documentToView(controller.pageRectToDocument(1, QRectF(150, 95, 1, 1)).center());
        QTest::mousePress(viewer.viewport(), Qt::LeftButton, {}, from.toPoint());
        // Built by hand so that it reads as a drag: a move changes no button, hence NoButton
        // first, while the next argument says the left button is held down.
        QMouseEvent move(QEvent::MouseMove, to, viewer.viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewer.viewport(), &move);
        QTest::mouseRelease(viewer.viewport(), Qt::LeftButton, {}, to.toPoint());
        // The selected text arrives later than the mouse events, so it is waited for. "delta"
        // begins the second line, and its absence shows the selection stayed on the first.
        QTRY_VERIFY(viewer.selection()->text().startsWith(QStringLiteral("Alpha")));
        QVERIFY(!viewer.selection()->text().contains(QStringLiteral("delta")));
        QVERIFY(!viewer.selection()->rectsOnPage(0).isEmpty());

        QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Alpha")));

        QTest::keyClick(&viewer, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
        // The clipboard still holds the earlier copy, which also starts with "Alpha". Waiting for
        // text from the last page makes sure that the copy of the whole document has arrived.
        QTRY_VERIFY(
            QGuiApplication::clipboard()->text().contains(QStringLiteral("Page 3 of the sample text")));
        const QString all = QGuiApplication::clipboard()->text();
        QVERIFY(all.contains(QStringLiteral("delta echo foxtrot")));
        QVERIFY(all.indexOf(QStringLiteral("Page 2")) < all.indexOf(QStringLiteral("Page 3")));
    }

    void thumbnailViews()
    {
        const QString garbage = m_dir.filePath("thumbs-garbage.pdf");
        QVERIFY(test::writeBytes(garbage, QByteArray(3000, 'g')));
        // Records which builder ran and in what order, so the test can check that loading comes
        // before the failure.
        QStringList shown;
        PdfDocumentView view;
        view.setLoadingBuilder([&] {
            shown.append("loading");
            return new QLabel("loading");
        });
        view.setFailedBuilder([&](const std::shared_ptr<PdfDocument> &) {
            shown.append("failed");
            return new QLabel("failed");
        });
        // The view may delete its content widget; a QPointer then turns null instead of dangling.
        QPointer<PdfPageImageView> page2;
        view.setContentBuilder([&](const std::shared_ptr<PdfDocument> &document) {
            shown.append(QString("pages %1").arg(document->pageCount()));
            page2 = new PdfPageImageView(document, 2);
            page2->setImageHeight(220);
            return page2.data();
        });
        view.resize(400, 300);
        view.show();
        view.setFilePath(garbage);
        QTRY_COMPARE(shown, (QStringList{"loading", "failed"}));
        view.setFilePath(m_path);
        // Only the last entry is compared, as a loading entry may come before it.
        QTRY_COMPARE(shown.last(), QStringLiteral("pages 3"));
        QVERIFY(page2);
        // Page 2 is landscape (792 x 612): at 220 high it is shown 285 wide.
        QCOMPARE(page2->sizeHint(), QSize(285, 220));
        // It fills its slot (here the whole view) as far as the page's shape allows.
        QTRY_VERIFY(page2->hasImage());
        // The image is made in device pixels, so the fitted width is multiplied by the screen's
        // pixel ratio.
        const QSizeF fitted = QSizeF(792, 612).scaled(QSizeF(page2->size()), Qt::KeepAspectRatio);
        QCOMPARE(page2->image().width(), qRound(fitted.width() * page2->devicePixelRatioF()));
        // Never finer than the maximum resolution.
        page2->setMaximumDpi(18);
        // PDF points are 72 to the inch, so 18 dpi is a quarter of that: 792 / 4 = 198 and 612 / 4
        // = 153. The image shrinks although the widget keeps its size.
        QTRY_COMPARE(page2->image().size(), QSize(198, 153));
        QSignalSpy clicked(page2.data(), &PdfPageImageView::clicked);
        QTest::mouseClick(page2, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(clicked.count(), 1);
        // The signal carries the page number counted from 1, as passed to the constructor.
        QCOMPARE(clicked.first().first().toInt(), 2);
    }

    void budgetEvictsTheLeastRecentlyUsedAcrossViewers()
    {
        // Two caches of two units each share a budget of three, so either limit can be reached
        // without the other. beginFrame() separates older uses from current ones, and the order of
        // the inserts decides which image is oldest.
        const qint64 unit = 64 * 1024;
        auto budget = std::make_shared<PdfImageCacheBudget>(3 * unit);
        PdfPageImageCache first(2 * unit, budget);
        PdfPageImageCache second(2 * unit, budget);
        QVERIFY(first.insert(PdfImageKey{0, 100}, imageOfBytes(unit)));
        QVERIFY(second.insert(PdfImageKey{0, 100}, imageOfBytes(unit)));
        first.beginFrame();
        second.beginFrame();
        QVERIFY(first.insert(PdfImageKey{1, 100}, imageOfBytes(unit)));
        QCOMPARE(budget->usedBytes(), 3 * unit);
        // The shared budget is full: the oldest image of either viewer goes (first's page 0).
        first.beginFrame();
        second.beginFrame();
        // After this, first holds page 1 and second holds pages 0 and 1: three units again, with
        // the space taken from the other viewer's cache.
        QVERIFY(second.insert(PdfImageKey{1, 100}, imageOfBytes(unit)));
        QVERIFY(!first.contains(PdfImageKey{0, 100}));
        QVERIFY(second.contains(PdfImageKey{0, 100}));
        QCOMPARE(budget->usedBytes(), 3 * unit);
        // The per-viewer limit holds too.
        second.beginFrame();
        // second is at its own limit of two units, so its page 0 has to go, leaving pages 1 and 2.
        QVERIFY(second.insert(PdfImageKey{2, 100}, imageOfBytes(unit)));
        QCOMPARE(second.usedBytes(), 2 * unit);
        QVERIFY(second.peakBytes() <= second.maximumBytes());
        // Images used in the current frame stay; what does not fit is refused.
        second.beginFrame();
        // find() counts as a use in this frame. With both images in use nothing can be evicted, so
        // the next insert is refused.
        QVERIFY(second.find(PdfImageKey{1, 100}));
        QVERIFY(second.find(PdfImageKey{2, 100}));
        QVERIFY(!second.insert(PdfImageKey{3, 100}, imageOfBytes(unit)));
        // Three units exceed this cache's limit of two, so no eviction could make room.
        QVERIFY(!second.insert(PdfImageKey{4, 100}, imageOfBytes(3 * unit)));
        first.clear();
        second.clear();
        // Clearing a cache has to return its bytes to the shared budget, or other viewers would be
        // short of room.
        QCOMPARE(budget->usedBytes(), 0);
    }

    // Runs last: documents held for the whole run (as the application's shared holders do) must
    // not keep the process from ending; the exit routine stops their engine threads.
    // What the reader asked for (a search match's rectangles) runs before guessed work such as
    // neighbouring pages and the sizes of pages not shown yet, however much of that is queued.
    void askedForWorkGoesBeforeGuesses()
    {
        std::shared_ptr<PdfDocument> document = PdfDocument::open(m_path);
        QTRY_VERIFY(document->state() != PdfDocument::State::loading);
        QVERIFY(document->isReady());
        QTRY_VERIFY(document->arePageSizesFinal());

        // Set on the test thread and read on the engine thread, hence atomic.
        std::atomic<bool> released = false;
        QMutex mutex;
        QString order;
        // Appends one letter for each job that runs. Jobs run on the engine's thread, so the
        // string is guarded by a mutex; the returned 0 only satisfies submit<int>.
        const auto note = [&mutex, &order](QChar what) {
            const QMutexLocker lock(&mutex);
            order.append(what);
            return 0;
        };
        // Holds the engine thread while the rest is queued.
        document->engine().submit<int>(PdfJobPriority::visible, [&released](PdfEngineDocument &) {
            while (!released)
                QThread::msleep(1);
            return 0;
        });
        QList<QFuture<int>> queued;
        // Queued as p, p, p, t, i. By priority the interactive job overtakes the four before it
        // and the thumbnail comes last, which gives "ipppt".
        for (int i = 0; i < 3; ++i)
            queued.append(document->engine().submit<int>(
                PdfJobPriority::prefetch, [&note](PdfEngineDocument &) { return note(u'p'); }));
        queued.append(document->engine().submit<int>(PdfJobPriority::thumbnail,
                                                     [&note](PdfEngineDocument &) { return note(u't'); }));
        queued.append(document->engine().submit<int>(PdfJobPriority::interactive,
                                                     [&note](PdfEngineDocument &) { return note(u'i'); }));
        // Released only once everything is queued; any earlier and jobs could run simply in the
        // order they arrived.
        released = true;
        // The jobs refer to local variables, so they must all have finished before the test
        // returns, and before order is read.
        for (QFuture<int> &future : queued)
            future.waitForFinished();
        QCOMPARE(order, QStringLiteral("ipppt"));
    }

    // A long reading: after a few hundred pages the engine reads the document again, from the
    // file it opened (gone from its folder meanwhile), and every page stays what it was.
    void longReadingKeepsEveryPageAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        constexpr int kPages = 900;
        QVERIFY(test::writeTextPdf(path, test::letterPages(kPages)));
        const PdfBackend *backend = pdfBackend();
        QVERIFY(backend);
        // Uses the backend directly on the test thread, without PdfDocument or its engine thread.
        const std::unique_ptr<PdfEngineDocument> document = backend->createDocument();
        auto file = std::make_unique<QFile>(path);
        QVERIFY(file->open(QIODevice::ReadOnly));
        // The document takes ownership of the open file and can go on reading from it.
        QCOMPARE(document->load(std::move(file)), PdfLoadError::none);
        // With the name gone, the path cannot be opened again; any later read has to go through
        // the handle passed to load().
        QVERIFY(QFile::remove(path));

        const QSize thumbnail(61, 79);
        // Reference picture of page 1, compared pixel for pixel after each round.
        const QImage first = document->render(0, thumbnail, QRect(), false);
        QVERIFY(!first.isNull());
        // Two rounds of 900 pages make 1800 text reads, and the second starts again at page 1
        // after the last page. Index i must give the text of page i + 1.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kPages; ++i) {
                const QString text = document->pageText(i).text;
                QVERIFY2(text.startsWith(QStringLiteral("Page %1 of the sample text").arg(i + 1)),
                         qPrintable(text));
            }
            QCOMPARE(document->pageCount(), kPages);
            QCOMPARE(document->render(0, thumbnail, QRect(), false), first);
            // The first four characters of the last page, "Page", lie on one line and so give one
            // rectangle.
            QCOMPARE(document->rangeRects(kPages - 1, 0, 4).size(), 1);
        }
    }

    // An image is made with the pixel ratio it is shown at; giving it later, to an image the
    // engine's future still shares, would copy every pixel on the UI thread.
    void imagesComeWithTheirPixelRatio()
    {
        std::shared_ptr<PdfDocument> document = PdfDocument::open(m_path);
        QTRY_VERIFY(document->isReady());
        PdfRenderRequest request{0, QSize(612, 792), QRect(), true};
        request.devicePixelRatio = 2.0;
        QFuture<QImage> rendered = document->render(request, PdfJobPriority::visible);
        rendered.waitForFinished();
        QCOMPARE(rendered.result().devicePixelRatio(), 2.0);
        // A QImage copy shares its pixels with the result the future still holds. Setting the
        // ratio it already has leaves them shared, so both pointers are equal; a different ratio
        // would detach the copy. constBits() is used because bits() would itself detach.
        QImage delivered = rendered.result();
        delivered.setDevicePixelRatio(2.0);
        QCOMPARE(delivered.constBits(), rendered.result().constBits());
    }

    void engineThreadsStopAtExitWithDocumentsStillOpen()
    {
        // Held until the end of the test, so the engine has to stop while its document is still
        // open.
        std::shared_ptr<PdfDocument> kept = PdfDocument::open(m_path);
        QTRY_VERIFY(kept->isReady());
        QElapsedTimer clock;
        clock.start();
        PdfEngine::waitForAll();
        QVERIFY(clock.elapsed() < 5000);
        // Work asked of a stopped engine is abandoned, not left waiting forever.
        QFuture<QImage> image =
            kept->render(PdfRenderRequest{0, QSize(10, 10), QRect(), true}, PdfJobPriority::visible);
        QTRY_VERIFY(image.isFinished());
        // Either form of an abandoned job is accepted: a cancelled future, or a finished one
        // without a result.
        QVERIFY(image.isCanceled() || image.resultCount() == 0);
    }
};

// Creates the QApplication that the widgets need and runs the class. The moc output is included
// after it because a Q_OBJECT class defined in a .cpp file needs its meta-object code in the same
// translation unit.
QTEST_MAIN(TestPdfViewer)
#include "tst_pdf_viewer.moc"
