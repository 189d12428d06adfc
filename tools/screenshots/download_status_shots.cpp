/*
 * Photographs the download status page and icon in their various states. For the page, each scene
 * gets its own local server, files and download service, and a fault added to the server holds or
 * breaks the transfer at a chosen point so that the wanted state lasts long enough to be saved.
 * The icons need no transfer; they are given snapshots made by hand. Faults must be in place
 * before the refresh starts.
 */
#include "download_status_shots.h"

#include "document_server.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "shell/my_app.h"
#include "views/material/symbol_icon.h"
#include "views/status/pdf_download_status_icon.h"
#include "views/status/pdf_download_status_page.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillmere {

namespace {

using devserver::DocumentServer;
using devserver::FaultRule;

// Paths as requested from the server, used to aim the faults. They must match the files that
// Scenario writes below its root directory.
const QString kPdfPath = QStringLiteral("/documents/the-vantorel.pdf");
const QString kManifestPath = QStringLiteral("/documents/the-vantorel.manifest.json");

// A 2.5 MB handbook on a local server and a service with an empty cache.
struct Scenario
{
    // Writes the PDF and its manifest, starts the server and then creates the service, whose
    // configuration takes the server's base URL.
    Scenario()
        : server({root.path(), false})
    {
        QByteArray pdf = QByteArrayLiteral("%PDF-1.7\n");
        // Pads the 9-byte header with 2,539,991 bytes to exactly 2,540,000. The scene that stalls
        // partway relies on this size.
        pdf.append(QByteArray(2'540'000 - pdf.size(), 'x'));
        QDir().mkpath(root.filePath(QStringLiteral("documents")));
        QFile file(root.filePath(QStringLiteral("documents/the-vantorel.pdf")));
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        file.close();
        QFile manifest(root.filePath(QStringLiteral("documents/the-vantorel.manifest.json")));
        manifest.open(QIODevice::WriteOnly);
        // Digest and size are computed from the very bytes written above, so the manifest fits the
        // file even if the size is changed.
        manifest.write(PdfDownloadManifest{
            QStringLiteral("1"),
            QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()),
            pdf.size()}
                           .toJson()
                           .toUtf8());
        manifest.close();
        server.listen();
        store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
        PdfDownloadServiceOptions options;
        // Captures this, so the service depends on the Scenario staying at its address for as long
        // as the service lives.
        options.supportDirectoryProvider = [this] { return support.path(); };
        options.logLine = [](const QString &) {};
        options.requestTimeout = std::chrono::milliseconds(3000);
        service = std::make_unique<PdfDownloadService>(
            *store, PdfDocumentConfig::make(PdfDocumentType::handbook, server.baseUrl()), options);
    }

    // Tries up to 1000 times at 10 ms, about 10 seconds, and returns silently if the condition
    // never holds; the scene is then saved as it stands.
    void waitFor(const std::function<bool()> &condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i)
            QTest::qWait(10);
    }

    // The order of the fields matters: server is constructed from the path of root, and service is
    // given a reference to what store owns.
    QTemporaryDir root;
    QTemporaryDir support;
    DocumentServer server;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<PdfDownloadService> service;
};

// progress is a fraction of a made-up total of 1000 bytes, so 0.4 becomes 400 of 1000. Without a
// value the snapshot is not marked as downloading and its byte counts keep their defaults.
PdfDownloadSnapshot snapshotOf(bool checking, std::optional<double> progress, bool failed, bool cached)
{
    PdfDownloadSnapshot s;
    s.isCheckingForUpdates = checking;
    if (progress) {
        s.isDownloading = true;
        s.totalBytes = 1000;
        s.downloadedBytes = qint64(*progress * 1000);
    }
    if (failed)
        s.failure = PdfDownloadFailure::noConnection;
    s.hasCachedPdf = cached;
    return s;
}

} // namespace

void saveDownloadStatus(ThemeMode mode, const QDir &dir, const QString &suffix,
                        const std::function<MyApp *(ThemeMode)> &makeFrame,
                        const std::function<void(QWidget &, const QDir &, const QString &)> &save)
{
    // Runs one scene: stage brings the frame into the wanted state, then the picture is saved. The
    // frame is deleted at the end of each scene, while the scenario stays, so a page never
    // outlives the service it points to.
    const auto shoot = [&](const QString &state, const std::function<void(MyApp &, Scenario &)> &stage) {
        // Kept to the end of the run: a service is never destroyed while its refresh waits.
        auto *scenario = new Scenario;
        std::unique_ptr<MyApp> frame(makeFrame(mode));
        frame->resize(720, 560);
        frame->show();
        stage(*frame, *scenario);
        save(*frame, dir, QStringLiteral("download-status-%1-%2").arg(state, suffix));
    };
    // The frame is the parent and deletes the page. show() is needed because a child added to a
    // window that is already visible stays hidden. service may be null, which is the first scene.
    const auto pageOver = [](MyApp &frame, PdfDownloadService *service) {
        auto *page = new PdfDownloadStatusPage(PdfDocumentConfig::handbook(), service, &frame);
        page->setGeometry(frame.rect());
        page->show();
        return page;
    };

    shoot(QStringLiteral("no-service"), [&](MyApp &frame, Scenario &) { pageOver(frame, nullptr); });
    shoot(QStringLiteral("checking"), [&](MyApp &frame, Scenario &s) {
        // Stalls the manifest before its first byte, which keeps the service in its checking state
        // while the picture is taken.
        s.server.addFault(FaultRule::stallAfter(kManifestPath, 0));
        pageOver(frame, s.service.get());
        auto refresh = s.service->refreshInBackground();
        s.waitFor([&] { return s.service->snapshot().isCheckingForUpdates; });
    });
    shoot(QStringLiteral("downloading"), [&](MyApp &frame, Scenario &s) {
        // The server stalls after 1,100,000 bytes and the wait below asks for 1,000,000, so it can
        // be met before the stall. The picture shows roughly 40 % of the 2,540,000 bytes. Raising
        // the awaited count above the stall point would use up the whole wait.
        s.server.addFault(FaultRule::stallAfter(kPdfPath, 1'100'000));
        pageOver(frame, s.service.get());
        auto refresh = s.service->refreshInBackground();
        s.waitFor([&] { return s.service->snapshot().downloadedBytes >= 1'000'000; });
    });
    for (const auto &[state, fault] :
         {std::pair{QStringLiteral("failure-server"), FaultRule::withStatus(kPdfPath, 404)},
          std::pair{QStringLiteral("failure-no-connection"), FaultRule::dropAfter(kPdfPath, 1000)}}) {
        // fault = fault copies the value into the lambda, since structured bindings cannot be
        // captured directly before C++20.
        shoot(state, [&, fault = fault](MyApp &frame, Scenario &s) {
            s.server.addFault(fault);
            auto *page = pageOver(frame, s.service.get());
            auto refresh = s.service->refreshInBackground();
            // Waits for the page and not for the service, because the page is what the picture
            // shows.
            s.waitFor([&] { return page->showsFailure(); });
        });
    }

    // The icon decorating a document's entry: idle, checking (segment travelling), 40 %
    // downloaded, failed, cached.
    std::unique_ptr<MyApp> frame(makeFrame(mode));
    frame->resize(420, 80);
    frame->show();
    auto *strip = new QWidget(frame.get());
    strip->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // The order gives the icons from left to right. The third is both checking and downloading.
    const PdfDownloadSnapshot states[] = {
        snapshotOf(false, std::nullopt, false, false), snapshotOf(true, std::nullopt, false, false),
        snapshotOf(true, 0.4, false, false),           snapshotOf(false, std::nullopt, true, false),
        snapshotOf(false, std::nullopt, false, true),
    };
    for (const PdfDownloadSnapshot &snapshot : states) {
        auto *glyph = new SymbolIconView(0xE0E0, 24); // the book's glyph
        auto *icon = new PdfDownloadStatusIcon(glyph);
        icon->setSnapshot(snapshot);
        // Adding the icon to the layout makes strip its parent, so it is deleted along with the
        // frame.
        row->addWidget(icon);
    }
    // Takes up the spare width, which keeps the icons together at the left.
    row->addStretch(1);
    strip->setGeometry(frame->rect());
    strip->raise();
    strip->show();
    QTest::qWait(400); // the travelling segment moves on
    save(*frame, dir, QStringLiteral("download-status-icons-") + suffix);
}

} // namespace quillmere
