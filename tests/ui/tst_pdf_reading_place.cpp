/*
 * Runs the sample handbook in a real view page and checks at which place a run opens and which
 * place it leaves stored. A Run sets up the cache folder, the preference store, the place keeper,
 * the history tracker and the page, in that order, and takes them down again. Two Runs over one
 * folder act as a restart, because the preferences file in that folder is what they share. The
 * table test writes a place before the run and checks how it is applied; the other test lets the
 * first run write it and compares the second run's view with it.
 */
#include "models/pdf_document_config.h"
#include "models/pdf_download_manifest.h"
#include "models/pdf_reading_place.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pages/embedded_pdf_view_page.h"
#include "pdf/pdf_reading_place_keeper.h"
#include "pdf/pdf_toolbar_history_tracker.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "platform/core/preference_store.h"
#include "task_test_support.h"
#include "widget_test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace std::chrono_literals;

namespace {

// Made-up versions of 64 characters, the length of a SHA-256 in hex. They reach a run through its
// manifest and are not computed from the PDF, so a test can turn a stored place into one of
// another version by changing the letter.
const QString kVersionA = QString(64, QLatin1Char('a'));
const QString kVersionB = QString(64, QLatin1Char('b'));

// The text comes from toJson, the counterpart of the fromJson used below, so a row differs from a
// good value just in the field it changes. Nothing here checks the range, which lets rows write
// page 0 or page 900.
QString placeJson(PdfDocumentType document, const QString &sha, int page, QPointF offset, double zoom,
                  PdfPageDistribution distribution = PdfPageDistribution::verticalSingle)
{
    return PdfReadingPlace{document, sha, page, offset, zoom, distribution}.toJson();
}

// One run of the application as far as one document goes: the keeper made at start, then the
// handbook shown from a cache folder whose manifest names `sha`.
struct Run
{
    // The order matters: the PDF and its manifest must be on disk before the page is made, and the
    // keeper and the tracker must exist before it too, or they could miss the document becoming
    // ready.
    Run(const QString &folder, const QString &sha, bool reopen = true, bool askFirst = false)
    {
        const PdfDocumentConfig &config = PdfDocumentConfig::handbook();
        const QString pdf = folder + QLatin1Char('/') + config.pdfFileName;
        // A second run over the same folder finds the PDF already there and keeps it.
        if (!QFile::exists(pdf))
            QFile::copy(QStringLiteral(QUILLMERE_SAMPLE_PDF), pdf);
        // Written anew at each start, so the sha argument decides which version this run shows,
        // whatever an earlier run left in the folder.
        QFile sidecar(folder + QLatin1Char('/') + config.manifestFileName);
        if (sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate))
            sidecar.write(PdfDownloadManifest{QStringLiteral("1"), sha, 1000}.toJson().toUtf8());
        // Closing writes out what QFile still buffers, so the page made below reads a whole
        // manifest.
        sidecar.close();
        // Loads what an earlier run, or the test itself, stored in this folder. A fresh folder has
        // no preferences yet.
        store = PreferenceStore::open(folder + QStringLiteral("/preferences.json"));
        // The setting is handed over as a function and the delay before a save is cut to 50 ms.
        // The waits in the tests are measured against that delay: 2000 ms for a save that must
        // come, 300 ms for one that must not.
        keeper = std::make_unique<PdfReadingPlaceKeeper>(
            PdfDocumentType::handbook, holder, *store, [reopen] { return reopen; }, 50ms);
        history = std::make_unique<PdfToolbarHistoryTracker>(holder, nullptr, 50ms);
        history->attach();
        if (askFirst)
            holder.markPlaceRequested();
        page = std::make_unique<EmbeddedPdfViewPage>(pdf, config, holder);
        // The same size in each run. A fitted zoom and the visible rectangle depend on it, and the
        // restart test compares both between two runs.
        page->resize(900, 700);
        page->show();
    }

    ~Run()
    {
        // Taken down by hand, in the reverse order of making, so that the flush below runs when
        // the page, the tracker and the keeper are gone and can add nothing more. The members' own
        // destruction would come too late for that.
        page.reset();
        history.reset();
        keeper.reset();
        // After a failure the event loop is not run again: the store's own end waits its writes.
        if (!QTest::currentTestFailed())
            test::awaitTask(store->flush());
    }

    // A ready controller is not enough, since the keeper may still be bringing the view to the
    // stored place. Returns false if either is unfinished after 15 seconds.
    bool opened() const
    {
        return QTest::qWaitFor(
            [this] { return holder.controller().isReady() && !keeper->isOpeningPending(); }, 15000);
    }
    // Page numbers start at 1, so 0 can stand for no page without matching an expected one.
    int currentPage() const { return holder.controller().pageNumber().value_or(0); }

    // Declared first and so destroyed last: the keeper, the tracker and the page are all given
    // this holder.
    SharedPdfViewerControllerHolder holder;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<PdfReadingPlaceKeeper> keeper;
    std::unique_ptr<PdfToolbarHistoryTracker> history;
    std::unique_ptr<EmbeddedPdfViewPage> page;
};

} // namespace

class TestPdfReadingPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    // The session state is reached through static functions and outlives a Run. Without this, the
    // row that opens with double pages would leave that distribution to the row after it, which
    // expects single pages.
    void init()
    {
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }

    // The run shows kVersionA in all rows, so a place written with kVersionB is one of another
    // version. The log column holds the end of the expected message, which tells apart the rows
    // that open at page 1 for different reasons.
    void opensAtTheStoredPlace_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("reopen");
        QTest::addColumn<bool>("askFirst");
        QTest::addColumn<int>("page");
        // Whether the stored offset and zoom apply (on the stored page) or the page is shown as
        // a page change shows it.
        QTest::addColumn<bool>("exact");
        QTest::addColumn<PdfPageDistribution>("distribution");
        QTest::addColumn<QString>("log");

        const QString same = placeJson(PdfDocumentType::handbook, kVersionA, 123, {0.1, 0.25}, 2.0);
        QTest::newRow("same version") << same << true << false << 123 << true
                                      << PdfPageDistribution::verticalSingle << "reopened at page 123";
        QTest::newRow("same version, double pages")
            << placeJson(PdfDocumentType::handbook, kVersionA, 123, {0.1, 0.25}, 2.0,
                         PdfPageDistribution::verticalDouble)
            << true << false << 123 << true << PdfPageDistribution::verticalDouble << "reopened at page 123";
        // At a zoom that needs no scroll bar: the view does not move after it opened.
        QTest::newRow("other version keeps the page, not the offset")
            << placeJson(PdfDocumentType::handbook, kVersionB, 123, {0.1, 0.25}, 1.0) << true << false << 123
            << false << PdfPageDistribution::verticalSingle << "reopened at page 123";
        // Page 900 is past the end of the 240-page sample, so the run opens at 240, the nearest
        // page there is, and not at page 1.
        QTest::newRow("other version, past its last page")
            << placeJson(PdfDocumentType::handbook, kVersionB, 900, {0.1, 0.25}, 1.0) << true << false << 240
            << false << PdfPageDistribution::verticalSingle << "reopened at page 240";
        // A null string, which the test takes as the sign to write no preference at all.
        QTest::newRow("missing") << QString() << true << false << 1 << false
                                 << PdfPageDistribution::verticalSingle << "page 1: none is stored";
        // The JSON breaks off after the page key, so it cannot be parsed.
        QTest::newRow("malformed") << QStringLiteral("{\"document\":\"handbook\",\"page\":") << true << false
                                   << 1 << false << PdfPageDistribution::verticalSingle
                                   << "page 1: the stored value is malformed";
        QTest::newRow("page zero is malformed")
            << placeJson(PdfDocumentType::handbook, kVersionA, 0, {}, 2.0) << true << false << 1 << false
            << PdfPageDistribution::verticalSingle << "page 1: the stored value is malformed";
        // Page 5 and double pages both differ from what is expected, so the row fails if any part
        // of another document's place is used.
        QTest::newRow("foreign") << placeJson(PdfDocumentType::userManual, kVersionA, 5, {}, 2.0,
                                              PdfPageDistribution::verticalDouble)
                                 << true << false << 1 << false << PdfPageDistribution::verticalSingle
                                 << "page 1: the stored value is of the userManual";
        QTest::newRow("setting off") << same << false << false << 1 << false
                                     << PdfPageDistribution::verticalSingle << "(turned off)";
        // The place is good and the setting is on, yet the run opens at page 1: markPlaceRequested
        // was called before the page was made, and that request goes before the stored place.
        QTest::newRow("a place asked for first wins")
            << same << true << true << 1 << false << PdfPageDistribution::verticalSingle << "place asked for";
    }

    // The first show of a run opens at the remembered place, or at page 1 with one log line
    // saying why not; the page history starts where the document opened.
    void opensAtTheStoredPlace()
    {
        QFETCH(QString, stored);
        QFETCH(bool, reopen);
        QFETCH(bool, askFirst);
        QFETCH(int, page);
        QFETCH(bool, exact);
        QFETCH(PdfPageDistribution, distribution);
        QFETCH(QString, log);
        QTemporaryDir folder;
        if (!stored.isNull()) {
            auto store = PreferenceStore::open(folder.filePath(QStringLiteral("preferences.json")));
            test::awaitTask(
                store->setString(PdfReadingPlaceKeeper::preferenceKey(PdfDocumentType::handbook), stored));
        }

        // Must be set before the run starts, since the message comes while it opens. QTest fails
        // the test if an announced message never arrives, so this also checks the text. The escape
        // is needed for rows such as the one with parentheses, and the end anchor keeps a longer
        // reason from matching.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^Reading place: the_vantorel.pdf .*") +
                                                QRegularExpression::escape(log) + QLatin1Char('$')));
        Run run(folder.path(), kVersionA, reopen, askFirst);
        QVERIFY(run.opened());
        QCOMPARE(run.currentPage(), page);
        QCOMPARE(PdfNavigationSessionState::of(PdfDocumentType::handbook).pageDistribution(), distribution);
        // Exactly one entry: a visit to page 1 recorded before the jump to page 123 would show up
        // here as a second page.
        QTRY_COMPARE(run.history->history().pages(), QList<int>{page});
        // The place is stored for the version shown, also when the reader has not moved.
        const QString key = PdfReadingPlaceKeeper::preferenceKey(PdfDocumentType::handbook);
        // A key that is missing or unreadable becomes a default place, whose sha256 does not
        // match, so the macro tries again instead of reading an empty optional. In the rows stored
        // with kVersionB this passes after the keeper has replaced the old value.
        QTRY_COMPARE(PdfReadingPlace::fromJson(run.store->getString(key).value_or(QString()))
                         .value_or(PdfReadingPlace{})
                         .sha256,
                     kVersionA);

        const std::optional<PdfReadingPlace> now = run.keeper->currentPlace();
        QVERIFY(now);
        QCOMPARE(now->sha256, kVersionA);
        QCOMPARE(now->page, page);
        if (exact) {
            QCOMPARE(now->zoom, 2.0);
            QVERIFY2(qAbs(now->offset.x() - 0.1) < 1e-3 && qAbs(now->offset.y() - 0.25) < 1e-3,
                     qPrintable(QStringLiteral("offset %1, %2").arg(now->offset.x()).arg(now->offset.y())));
        } else if (page > 1 && page < 240) {
            // The page's top edge at the view's top: the offset went, the zoom stayed.
            QCOMPARE(now->zoom, 1.0);
            QVERIFY(qAbs(now->offset.y()) < 1e-3);
        }
    }

    // The place is saved once the view rests and at once when flushed; the next run opens
    // exactly there, and a document shown without a change writes nothing back.
    void savesWhereTheViewRests()
    {
        QTemporaryDir folder;
        const QString key = PdfReadingPlaceKeeper::preferenceKey(PdfDocumentType::handbook);
        QRectF leftAt;
        double zoom = 0;
        {
            // The scope ends the first run, including the flush in its destructor, before the
            // second one opens the same preferences file.
            Run first(folder.path(), kVersionA);
            QVERIFY(first.opened());
            PdfViewerController &controller = first.holder.controller();
            QSignalSpy saved(first.keeper.get(), &PdfReadingPlaceKeeper::saved);
            QVERIFY(saved.wait(2000)); // the viewer's first fit is a place too
            controller.goToPage(57);
            // Checked straight after the jump, before the event loop runs: the move has marked a
            // save as due but not yet made it.
            QVERIFY(first.keeper->hasPendingSave());
            QVERIFY(saved.wait(2000));
            std::optional<PdfReadingPlace> stored = PdfReadingPlace::fromJson(*first.store->getString(key));
            QVERIFY(stored);
            QCOMPARE(stored->page, 57);
            QCOMPARE(stored->sha256, kVersionA);

            // Zoomed and scrolled, then quit before the delay: the flush keeps it.
            controller.setZoom(controller.centerPosition(), 1.7);
            controller.goToPage(80);
            controller.ensureVisible(80, QRectF(300, 500, 10, 10));
            QVERIFY(first.keeper->hasPendingSave());
            // A QCoro task starts running when it is called, so the new place is already readable
            // from the store on the next line. Awaiting the task further down waits for the rest
            // of the flush.
            QCoro::Task<> flush = first.keeper->flushPendingSave();
            stored = PdfReadingPlace::fromJson(*first.store->getString(key));
            QVERIFY(stored);
            QCOMPARE(stored->page, 80);
            test::awaitTask(std::move(flush));
            // Noted after the last move, and nothing moves the view between here and the end of
            // the run, so this is the place the second run has to show.
            leftAt = controller.visibleRect();
            zoom = controller.zoom();
        }
        Run second(folder.path(), kVersionA);
        QVERIFY(second.opened());
        QCOMPARE(second.holder.controller().zoom(), zoom);
        const QRectF now = second.holder.controller().visibleRect();
        QVERIFY2(qAbs(now.left() - leftAt.left()) < 0.01 && qAbs(now.top() - leftAt.top()) < 0.01,
                 qPrintable(QStringLiteral("left at %1,%2, reopened at %3,%4")
                                .arg(leftAt.left())
                                .arg(leftAt.top())
                                .arg(now.left())
                                .arg(now.top())));
        // The spy is made after the opening has finished, so it sees just the saves that come
        // later. Waiting 300 ms is six times the save delay, long enough for a save that was
        // wrongly scheduled to arrive.
        QSignalSpy saved(second.keeper.get(), &PdfReadingPlaceKeeper::saved);
        QVERIFY(!saved.wait(300));
    }
};

QTEST_MAIN(TestPdfReadingPlace)
#include "tst_pdf_reading_place.moc"
