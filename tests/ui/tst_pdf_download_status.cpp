// The download status page and icon on the offscreen platform, following a real download
// service that talks to a real document server.
#include "document_server.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "task_test_support.h"
#include "views/status/download_size_text.h"
#include "views/status/pdf_download_status_decoration.h"
#include "views/status/pdf_download_status_page.h"
#include "views/status/stadium_progress_painter.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using namespace quillmere;
using devserver::DocumentServer;
using devserver::FaultRule;
using Ranges = QList<std::pair<qreal, qreal>>;

namespace {

// The fault rules use this path, so it must match the place below the server's root where
// Published writes the PDF.
const QString kPdfPath = QStringLiteral("/documents/user-manual.pdf");

// A user's manual of `size` bytes published on a document server, and a service for it.
struct Published
{
    // Only the 9-byte header looks like a PDF; the rest is filler up to `size`, for example
    // 199,991 bytes of 'x' for 200,000. That is enough for a download, but the file can't be shown
    // as a document. A size below 9 leaves the header alone.
    explicit Published(qint64 size)
        : server({root.path(), false})
    {
        QByteArray pdf = QByteArrayLiteral("%PDF-1.7\n");
        pdf.append(QByteArray(size - pdf.size(), 'x'));
        QDir().mkpath(root.filePath(QStringLiteral("documents")));
        QFile file(root.filePath(QStringLiteral("documents/user-manual.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();
        QFile manifest(root.filePath(QStringLiteral("documents/user-manual.manifest.json")));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        // Hash and size are computed from the same bytes that were written as the PDF, so manifest
        // and file agree. Changing one without the other would break that match.
        manifest.write(
            QStringLiteral("{\"version\":\"1\",\"sha256\":\"%1\",\"size\":%2}")
                .arg(QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()))
                .arg(pdf.size())
                .toUtf8());
        manifest.close();
        // The server is listening before its base URL goes into the document config and before the
        // service can send a request.
        QVERIFY(server.listen());
        store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
        PdfDownloadServiceOptions options;
        // The provider captures `this`, so a Published has to stay where it was constructed; the
        // tests keep it as a local variable.
        options.supportDirectoryProvider = [this] { return support.path(); };
        options.logLine = [](const QString &) {};
        options.requestTimeout = std::chrono::milliseconds(5000);
        service = std::make_unique<PdfDownloadService>(
            *store, PdfDocumentConfig::make(PdfDocumentType::userManual, server.baseUrl()), options);
    }

    // The order of these members matters. The server is initialised from the path of `root`, so
    // `root` comes first; the service is built on the store and comes last, so it is destroyed
    // before the store, the server and both directories.
    QTemporaryDir root;
    QTemporaryDir support;
    DocumentServer server;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<PdfDownloadService> service;
};

// The state of a refresh while only the manifest is being checked: no byte count and no total yet.
PdfDownloadSnapshot checking()
{
    PdfDownloadSnapshot s;
    s.isCheckingForUpdates = true;
    return s;
}

// Builds on checking(), so isCheckingForUpdates stays set during the download. Code that reads a
// snapshot must therefore let isDownloading decide between the two phases.
PdfDownloadSnapshot downloading(qint64 received, qint64 total)
{
    PdfDownloadSnapshot s = checking();
    s.isDownloading = true;
    s.downloadedBytes = received;
    s.totalBytes = total;
    return s;
}

} // namespace

// The class has no members: a test that needs a server builds its own Published, so faults and
// cached files don't carry over to the next test.
class TestPdfDownloadStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTEST_MAIN has already created the application object when this runs, before the first page
    // is built.
    void initTestCase() { test::prepareUi(); }

    void withoutServiceItPrepares()
    {
        // With a null service there is no snapshot to follow, so the page falls back to the
        // preparing text, with no size, progress or retry button.
        PdfDownloadStatusPage page(PdfDocumentConfig::handbook(), nullptr);
        QVERIFY(!page.showsFailure());
        QCOMPARE(page.titleText(), QStringLiteral("Preparing The Vantorel Handbook…"));
        QCOMPARE(page.bodyText(),
                 QStringLiteral(
                     "The Vantorel Handbook will become available after the first download completes."));
        QCOMPARE(page.sizeText(), std::nullopt);
        QCOMPARE(page.progressValue(), std::nullopt);
        QCOMPARE(page.retryButton(), nullptr);
    }

    void followsADownload()
    {
        // 200,000 bytes are 0.2 MB in units of a million bytes, which is the total in the size
        // text expected below.
        Published published(200 * 1000);
        // Slow enough to be seen half way.
        published.server.addFault(FaultRule::trickled(kPdfPath, 4000, 5));
        PdfDownloadService &service = *published.service;
        PdfDownloadStatusPage page(service.documentConfig(), &service);
        page.resize(600, 500);
        page.show();

        // The task is kept and not awaited, so the page can be examined while the download is
        // still running.
        auto refresh = service.refreshInBackground();
        // Waiting for the first bytes as well as the flag makes sure that the page has progress to
        // show.
        QTRY_VERIFY(service.snapshot().isDownloading && service.snapshot().downloadedBytes > 0);
        QCOMPARE(page.titleText(), QStringLiteral("Downloading User's Manual…"));
        // The expected size and progress come from the service's current snapshot, as the number
        // of bytes at this moment can't be known beforehand. No events are processed between these
        // comparisons, so the page must already match the snapshot.
        QCOMPARE(page.sizeText(), std::optional<QString>(QStringLiteral("%1 of 0.2 MB")
                                                             .arg(quillmere::formatDownloadSize(
                                                                 service.snapshot().downloadedBytes))));
        QCOMPARE(page.progressValue(), service.snapshot().downloadProgress());
        // Lets the download finish before the page, the service and the server are destroyed at
        // the end of the test.
        QTRY_VERIFY_WITH_TIMEOUT(service.snapshot().hasCachedPdf, 20000);
    }

    void failureAndRetry()
    {
        Published published(10 * 1000);
        FaultRule notFound = FaultRule::withStatus(kPdfPath, 404);
        // The rule must be used up by the first refresh. With a higher count the retry would meet
        // the 404 again; with a lower one the first refresh would succeed and no failure would be
        // shown.
        notFound.times = 3; // the three attempts of the first refresh
        published.server.addFault(notFound);
        PdfDownloadService &service = *published.service;
        PdfDownloadStatusPage page(service.documentConfig(), &service);
        page.show();

        // Waits for the whole refresh with all its attempts, as the failure is only looked at once
        // they are over.
        test::awaitTask(service.refreshInBackground(), 20000);
        QVERIFY(page.showsFailure());
        QCOMPARE(page.titleText(), QStringLiteral("User's Manual could not be downloaded"));
        // An HTTP 404 counts as a server failure, not as a missing connection.
        QCOMPARE(page.bodyText(), PdfDownloadStatusPage::failureText(PdfDownloadFailure::server));
        QVERIFY(page.retryButton() && page.retryButton()->isEnabled());

        // Retry brings the preparing content back at once, then the download succeeds.
        QTest::mouseClick(page.retryButton(), Qt::LeftButton);
        // Not polled: the click itself must clear the failure, before any answer from the server.
        QVERIFY(!page.showsFailure());
        QCOMPARE(page.titleText(), QStringLiteral("Preparing User's Manual…"));
        QTRY_VERIFY_WITH_TIMEOUT(service.snapshot().hasCachedPdf, 20000);
        QVERIFY(!page.showsFailure());
    }

    void failureTexts_data()
    {
        // These are the complete texts the user reads, so a change of wording in the page has to
        // be made here too.
        QTest::addColumn<PdfDownloadFailure>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("noConnection")
            << PdfDownloadFailure::noConnection
            << QStringLiteral("Quillmere could not connect to the download server. Check "
                              "your internet connection, then retry.");
        QTest::newRow("certificate") << PdfDownloadFailure::certificate
                                     << QStringLiteral(
                                            "The secure connection to the download server could not be "
                                            "verified. Check that the date and time of this device are "
                                            "correct. On a public Wi-Fi network, you may need to sign in "
                                            "to the network first.");
        QTest::newRow("server")
            << PdfDownloadFailure::server
            << QStringLiteral("The download server did not respond as expected. Please retry later.");
        QTest::newRow("invalidFile")
            << PdfDownloadFailure::invalidFile
            << QStringLiteral("The downloaded file was damaged and has been discarded. Please retry.");
        QTest::newRow("storage") << PdfDownloadFailure::storage
                                 << QStringLiteral(
                                        "The document could not be saved on this device. Check that there "
                                        "is enough free space, then retry.");
        QTest::newRow("unknown") << PdfDownloadFailure::unknown
                                 << QStringLiteral("The download failed. Please retry.");
    }

    void failureTexts()
    {
        QFETCH(PdfDownloadFailure, failure);
        QFETCH(QString, text);
        QCOMPARE(PdfDownloadStatusPage::failureText(failure), text);
    }

    void formatDownloadSize_data()
    {
        // One MB is 1,000,000 bytes. Below ten there is one decimal, from ten on there is none,
        // and the choice is made before rounding: 9,960,000 gives "10.0 MB" but 10,000,000 gives
        // "10 MB". Halves go up, even for 2.55, whose nearest double lies slightly below it and
        // would come out as 2.5 if simply printed with one decimal.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << QStringLiteral("0.0 MB");
        QTest::newRow("2.54") << qint64(2'540'000) << QStringLiteral("2.5 MB");
        QTest::newRow("2.55 up") << qint64(2'550'000) << QStringLiteral("2.6 MB");
        QTest::newRow("9.96 to ten") << qint64(9'960'000) << QStringLiteral("10.0 MB");
        QTest::newRow("ten") << qint64(10'000'000) << QStringLiteral("10 MB");
        QTest::newRow("12.5 half up") << qint64(12'500'000) << QStringLiteral("13 MB");
        QTest::newRow("large") << qint64(1'234'400'000) << QStringLiteral("1234 MB");
    }

    void formatDownloadSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The qualifier is needed: inside the class the plain name would find this test function
        // and not the free function under test.
        QCOMPARE(quillmere::formatDownloadSize(bytes), text);
    }

    void outline()
    {
        // For an area of 40 by 20 the shape is 54 by 30: the straight edges run from x = 8 to 32,
        // and an arc of radius 15 closes each end.
        const QPainterPath path = StadiumProgressPainter::outlineFor(QSizeF(40, 20));
        // Two straight edges of 24 and two half circles of radius 15 (the arcs are Bézier curves,
        // measured to within a fraction of a pixel).
        QVERIFY(qAbs(path.length() - (48 + 30 * std::numbers::pi)) < 0.25);
        // Centred, and beyond the area where it is larger.
        const QRectF bounds = path.boundingRect();
        // The excess is shared equally between opposite sides: (54 - 40) / 2 = 7 to the left and
        // (30 - 20) / 2 = 5 above.
        QVERIFY(qAbs(bounds.left() + 7) < 0.01 && qAbs(bounds.top() + 5) < 0.01);
        QVERIFY(qAbs(bounds.width() - 54) < 0.01 && qAbs(bounds.height() - 30) < 0.01);
        // It starts at the top centre and runs clockwise: next comes the right end.
        QCOMPARE(path.pointAtPercent(0), QPointF(20, -5));
        // Half of the upper edge is 12 long, so from x = 20 this point is at 32, where the right
        // arc begins.
        QVERIFY(qAbs(path.pointAtPercent(path.percentAtLength(12)).x() - 32) < 0.01);
        // A quarter of a circle further on is the rightmost point, x = 32 + 15 = 47, at half
        // height, y = 10. A path running the other way would be at the left end.
        const QPointF quarterArc = path.pointAtPercent(path.percentAtLength(12 + 15 * std::numbers::pi / 2));
        QVERIFY(qAbs(quarterArc.x() - 47) < 0.3 && qAbs(quarterArc.y() - 10) < 0.3);
    }

    void strokedRanges_data()
    {
        // With a known progress the phase is ignored: 0.5 strokes 0 to 50 although the phase is
        // 0.9. Without one, a segment of a quarter of the length starts at the phase. At 0.9 it
        // would run from 90 to 115, so it is split in two; at 0.75 it ends exactly at 100 and no
        // empty second range may follow.
        QTest::addColumn<std::optional<qreal>>("progress");
        QTest::addColumn<qreal>("phase");
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("nothing at 0") << std::optional<qreal>(0.0) << 0.0 << Ranges{};
        QTest::newRow("determinate") << std::optional<qreal>(0.5) << 0.9 << Ranges{{0, 50}};
        QTest::newRow("full") << std::optional<qreal>(1.0) << 0.0 << Ranges{{0, 100}};
        QTest::newRow("segment") << std::optional<qreal>() << 0.5 << Ranges{{50, 75}};
        QTest::newRow("to the end") << std::optional<qreal>() << 0.75 << Ranges{{75, 100}};
        QTest::newRow("wraps") << std::optional<qreal>() << 0.9 << Ranges{{90, 100}, {0, 15}};
    }

    void strokedRanges()
    {
        QFETCH(std::optional<qreal>, progress);
        QFETCH(qreal, phase);
        QFETCH(Ranges, ranges);
        const Ranges actual = StadiumProgressPainter::strokedRanges(progress, phase, 100);
        // The sizes are compared first because the loop uses the indices of `ranges` to read
        // `actual`.
        QCOMPARE(actual.size(), ranges.size());
        for (qsizetype i = 0; i < ranges.size(); ++i) {
            // qFuzzyCompare can't compare usefully with 0, and several ranges start there, so 1 is
            // added to both sides.
            QVERIFY(qFuzzyCompare(1 + actual[i].first, 1 + ranges[i].first));
            QVERIFY(qFuzzyCompare(1 + actual[i].second, 1 + ranges[i].second));
        }
    }

    // The one decoration of a document's state, as the rail and the status icon draw it.
    void statusDecoration()
    {
        PdfDownloadStatusDecoration decoration;
        QSignalSpy repaints(&decoration, &NavigationRailIconDecoration::changed);
        const AppTheme theme = buildAppTheme(Brightness::light);
        QVERIFY(!decoration.isActive() && !decoration.isAnimating() && !decoration.showsBadge());

        // The manifest check: progress unknown, the segment travels.
        decoration.setSnapshot(checking());
        QVERIFY(decoration.isActive() && decoration.isIndeterminate() && decoration.isAnimating());
        // No value means that the progress is unknown, which is different from the 0.0 expected
        // when the download starts.
        QCOMPARE(decoration.progressPainter(theme).progress, std::nullopt);
        QCOMPARE(decoration.progressPainter(theme).color, theme.color(&color::ColorScheme::primary));

        // From the start of the download the outline is determinate, without animation.
        decoration.setSnapshot(downloading(0, 1000));
        // The snapshot still says that updates are being checked, but a running download takes
        // precedence and stops the animation.
        QVERIFY(decoration.isActive() && !decoration.isIndeterminate() && !decoration.isAnimating());
        QCOMPARE(decoration.progressPainter(theme).progress, std::optional<qreal>(0.0));
        decoration.setSnapshot(downloading(250, 1000));
        QCOMPARE(decoration.progressPainter(theme).progress, std::optional<qreal>(0.25));

        // A failed first download: the error dot.
        PdfDownloadSnapshot failed;
        failed.failure = PdfDownloadFailure::noConnection;
        decoration.setSnapshot(failed);
        // The dot needs both a failure and the lack of a cached PDF; the next step adds the PDF
        // and leaves the failure set.
        QVERIFY(!decoration.isActive() && decoration.showsBadge());

        // A cached document: nothing, also after a failed refresh.
        failed.hasCachedPdf = true;
        failed.cachedFilePath = QStringLiteral("/cache/a.pdf");
        decoration.setSnapshot(failed);
        QVERIFY(!decoration.isActive() && !decoration.showsBadge() && !decoration.isAnimating());
        PdfDownloadSnapshot refreshing = failed;
        // With a document to read, a refresh in the background must not show in the decoration.
        refreshing.isCheckingForUpdates = true;
        decoration.setSnapshot(refreshing);
        QVERIFY(!decoration.isActive() && !decoration.isAnimating());
        // Six snapshots have been set so far. The bound is a minimum, so additional signals do no
        // harm.
        QVERIFY(repaints.count() >= 6);

        // What it paints: the outline beneath the icon while active, the dot above after a
        // failure, nothing once cached.
        const auto painted = [&theme, &decoration](bool above) {
            // Renders one layer on a transparent image and reports whether any pixel changed. The
            // fill is needed because a new QImage has undefined content.
            QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // The icon is centred in the image, 28 pixels from the sides and 18 from top and
            // bottom, which leaves room for an outline larger than the icon.
            const QRectF icon(28, 18, 24, 24);
            above ? decoration.paintAbove(painter, icon, theme) : decoration.paintBelow(painter, icon, theme);
            // Painting has to be finished before the image is compared.
            painter.end();
            return image != [] {
                QImage empty(80, 60, QImage::Format_ARGB32_Premultiplied);
                empty.fill(Qt::transparent);
                return empty;
            }();
        };
        // The decoration still holds the refreshing snapshot with a cached document, so both
        // layers stay empty.
        QVERIFY(!painted(false) && !painted(true));
        decoration.setSnapshot(downloading(500, 1000));
        QVERIFY(painted(false) && !painted(true));
        // `failed` was given a cached document above; both fields are taken back so that it stands
        // for a failed first download again.
        failed.hasCachedPdf = false;
        failed.cachedFilePath.reset();
        decoration.setSnapshot(failed);
        QVERIFY(!painted(false) && painted(true));
    }
};

QTEST_MAIN(TestPdfDownloadStatus)
#include "tst_pdf_download_status.moc"
