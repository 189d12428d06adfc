/*
 * Checks when the shell offers its magnifying glass over a PDF document, and that page chords run
 * one at a time. A local document server feeds the download services; the two shared ones are
 * filled once before the cases and dropped after the last. Two cases build a handbook service of
 * their own in an empty directory, to watch the shell while the document is absent or arriving.
 * The cases put the root view in a window of their own, send chords to it and poll the shell until
 * it settles. They share one preference store, so a changed shortcut has to be put back.
 */
#include "app_window_test_support.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "document_server.h"
#include "models/pdf_document_config.h"
#include "pages/destination_pages.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "shell/app_shell.h"
#include "shell/my_app.h"
#include "task_test_support.h"
#include "views/magnifier/magnifying_glass.h"
#include "views/magnifier/magnifying_glass_overlay.h"
#include "views/material/icon_button.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/rail/navigation_drawer.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmere;

namespace {

// Sends a key to where a real one would go: the widget with the focus, or else the active window.
// A window must be active beforehand, or there is no target at all.
void chord(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

// The root view in a window, with the two documents' services.
struct Window
{
    // The services are borrowed and have to outlive the window, so the cases declare it after them
    // or in an inner block.
    Window(PreferenceStore &store, PdfDownloadService *handbook, PdfDownloadService *manual)
    {
        root = new MyApp(store, StartupValues{ThemeMode::light}, test::applicationPageBuilder(),
                         ShellServices{handbook, manual}, &window);
        root->resize(1100, 800);
        window.resize(1100, 800);
        window.show();
        // chord() relies on an active window, so activation is waited for here; a failure only
        // warns and lets the case go on.
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }

    AppShell &shell() const { return root->shell(); }

    QWidget window;
    // A child of the window above, which deletes it.
    MyApp *root;
};

} // namespace

class TestShellMagnifyingGlass : public QObject
{
    Q_OBJECT

    devserver::DocumentServer m_server{{QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR), false, 0}};
    QTemporaryDir m_support;
    // Declared before the services built over it, so that it is destroyed after them.
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<PdfDownloadService> m_handbook;
    std::unique_ptr<PdfDownloadService> m_manual;

    // Needs an open store and a listening server, whose base URL goes into the configuration. With
    // a single attempt, a broken download ends at its first failure instead of being retried.
    std::unique_ptr<PdfDownloadService> service(PdfDocumentType type, const QString &supportDir,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(15))
    {
        PdfDownloadServiceOptions options;
        options.supportDirectoryProvider = [supportDir] { return supportDir; };
        options.logLine = [](const QString &) {};
        options.requestTimeout = timeout;
        options.maxAttempts = 1;
        return std::make_unique<PdfDownloadService>(
            *m_store, PdfDocumentConfig::make(type, m_server.baseUrl()), options);
    }

private Q_SLOTS:
    // The order matters: the server listens before its URL is read, and the store exists before
    // service() dereferences it. Later cases count on both files being cached, so a failed
    // download stops the run here.
    void initTestCase()
    {
        test::prepareUi();
        QVERIFY(m_server.listen());
        m_store = PreferenceStore::open(m_support.filePath(QStringLiteral("preferences.json")));
        m_handbook = service(PdfDocumentType::handbook, m_support.path());
        m_manual = service(PdfDocumentType::userManual, m_support.path());
        test::awaitTask(m_handbook->initialize());
        test::awaitTask(m_manual->initialize());
        test::awaitTask(m_handbook->refreshInBackground(), 60000);
        test::awaitTask(m_manual->refreshInBackground(), 60000);
        QVERIFY(m_handbook->snapshot().cachedFilePath);
        QVERIFY(m_manual->snapshot().cachedFilePath);
    }

    void cleanupTestCase()
    {
        m_handbook.reset();
        m_manual.reset();
    }

    void nothingWhileTheHandbookDownloads()
    {
        // A handbook of its own, whose download hangs after the first bytes.
        QTemporaryDir support;
        m_server.addFault(
            devserver::FaultRule::stallAfter(QStringLiteral("/documents/the-vantorel.pdf"), 1000));
        // The limit of 1500 ms ends the stalled request, so that the refresh can finish.
        std::unique_ptr<PdfDownloadService> downloading =
            service(PdfDocumentType::handbook, support.path(), std::chrono::milliseconds(1500));
        test::awaitTask(downloading->initialize());
        // Started but not awaited: the block below looks at the shell while the task runs, and its
        // end closes the window before the service is destroyed.
        auto refresh = downloading->refreshInBackground();
        {
            Window w(*m_store, downloading.get(), m_manual.get());
            AppShell &shell = w.shell();
            shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
            QTRY_VERIFY(downloading->snapshot().isDownloading);
            QVERIFY(!shell.activeAvailablePdfDocument());
            QVERIFY(!shell.canMagnify());
            QVERIFY(!shell.magnifyingGlassButton()->isVisible());
            QVERIFY(!shell.pdfNavigationButton()->isVisible());
            // The glass and navigation chords fall through: nothing opens.
            chord(Qt::Key_L, Qt::AltModifier);
            chord(Qt::Key_N, Qt::AltModifier);
            QTest::qWait(50);
            QVERIFY(!shell.magnifyingGlassOverlay());
            QVERIFY(!shell.isMagnifyingGlassOn());
            QVERIFY(!shell.pdfNavigationPopover());
        }
        // The fault is cleared only after the refresh has ended; the next case downloads a
        // handbook from the same server and needs it whole.
        test::awaitTask(std::move(refresh), 30000);
        m_server.clearFaults();
    }

    // The glass button names the chord of the document's glass once the document shown has
    // arrived, not the web glass's it named while the download ran.
    void buttonHintFollowsTheDownloadedDocument()
    {
        QTemporaryDir support;
        // Not refreshed until further down, so the window first opens without a handbook.
        std::unique_ptr<PdfDownloadService> downloading = service(PdfDocumentType::handbook, support.path());
        test::awaitTask(downloading->initialize());
        Window w(*m_store, downloading.get(), m_manual.get());
        KeyboardShortcutsController &shortcuts = w.root->keyboardShortcuts();
        const std::optional<AppShortcut> own =
            AppShortcut::fromKeyPress(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(own);
        // Gives the document's glass a chord of its own, so that the two hints differ and the tool
        // tip can tell them apart. The guard that takes it back is declared after the window and
        // so runs while the controller still exists.
        test::awaitTask(shortcuts.setShortcuts(AppAction::pdfMagnifyingGlass, {*own}));
        // The preferences are shared with the other cases.
        const auto restore = qScopeGuard(
            [&shortcuts] { test::awaitTask(shortcuts.resetAction(AppAction::pdfMagnifyingGlass)); });
        const QString pdfHint =
            shortcuts.hintFor(AppAction::pdfMagnifyingGlass, QStringLiteral("Magnifying Glass"));
        QVERIFY(pdfHint !=
                shortcuts.hintFor(AppAction::webMagnifyingGlass, QStringLiteral("Magnifying Glass")));
        AppShell &shell = w.shell();
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        QVERIFY(!shell.activeAvailablePdfDocument());
        QVERIFY(shell.magnifyingGlassButton()->toolTip() != pdfHint);

        test::awaitTask(downloading->refreshInBackground(), 60000);
        // No navigation happens in between: the arrival of the document alone has to update the
        // button.
        QTRY_VERIFY(shell.activeAvailablePdfDocument());
        QTRY_COMPARE(shell.magnifyingGlassButton()->toolTip(), pdfHint);
    }

    void glassFollowsTheShownDocument()
    {
        Window w(*m_store, m_handbook.get(), m_manual.get());
        AppShell &shell = w.shell();
        QVERIFY(!shell.magnifyingGlassButton()->isVisible());
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        QTRY_VERIFY(shell.magnifyingGlassButton()->isVisible());
        QVERIFY(shell.magnifyingGlassButton()->toolTip().startsWith(QStringLiteral("Magnifying Glass")));

        // The chord turns it on over the hub's panel; the button shows it.
        chord(Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(shell.magnifyingGlassOverlay());
        QVERIFY(shell.isMagnifyingGlassOn());
        QVERIFY(shell.magnifyingGlassButton()->isSelected());
        QTRY_VERIFY(shell.magnifyingGlassOverlay()->glass());
        QVERIFY(shell.magnifyingGlassOverlay()->glass()->content());
        QCOMPARE(shell.magnifyingGlassOverlay()->glass()->content()->objectName(),
                 QStringLiteral("pdf-magnifier-content"));

        // The open drawer hides it; closing the drawer brings it back.
        shell.drawer().open();
        // On and shown are two states: the drawer removes the overlay but leaves the glass on, so
        // it returns without another chord.
        QTRY_VERIFY(!shell.magnifyingGlassOverlay());
        QVERIFY(shell.isMagnifyingGlassOn());
        shell.drawer().close();
        QTRY_VERIFY(shell.magnifyingGlassOverlay());

        // Another document turns it off, and coming back leaves it off.
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::userManual);
        // The state flips with the navigation itself and is checked at once, while the overlay may
        // go a little later.
        QVERIFY(!shell.isMagnifyingGlassOn());
        QTRY_VERIFY(!shell.magnifyingGlassOverlay());
        QVERIFY(!shell.magnifyingGlassButton()->isSelected());
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        QVERIFY(!shell.isMagnifyingGlassOn());
        QVERIFY(!shell.magnifyingGlassOverlay());

        // The button turns it on; Escape turns it off.
        QTest::mouseClick(shell.magnifyingGlassButton(), Qt::LeftButton);
        QTRY_VERIFY(shell.magnifyingGlassOverlay());
        // The click may leave the focus on the button; clearing it makes chord() send Escape
        // elsewhere.
        shell.magnifyingGlassButton()->clearFocus();
        chord(Qt::Key_Escape);
        QTRY_VERIFY(!shell.magnifyingGlassOverlay());
        QVERIFY(!shell.isMagnifyingGlassOn());

        // Leaving the Resources destination turns it off as well.
        chord(Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(shell.magnifyingGlassOverlay());
        shell.navigateFromShortcut(NavigationLocation::home);
        QTRY_VERIFY(!shell.magnifyingGlassOverlay());
        QVERIFY(!shell.magnifyingGlassButton()->isVisible());
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        QVERIFY(!shell.isMagnifyingGlassOn());
    }

    void pageChordsNeverOverlap()
    {
        Window w(*m_store, m_handbook.get(), m_manual.get());
        AppShell &shell = w.shell();
        shell.navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        // The holder is shared per document type, so a page left by an earlier case may still
        // stand. The jump to page 1 gives the counts below a fixed start.
        SharedPdfViewerControllerHolder &holder =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);
        QTRY_VERIFY_WITH_TIMEOUT(holder.controller().isReady(), 15000);
        QTRY_VERIFY(shell.pdfNavigationButton()->isVisible());
        // From page 1.
        chord(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(holder.controller().pageNumber(), std::optional(1));
        // The jump has to end before the counters are connected, or its signals would be counted
        // too.
        QTRY_VERIFY(!holder.isNavigationInFlight());

        int settled = 0;
        int running = 0;
        int mostAtOnce = 0;
        bool pressedDuringTheFirst = false;
        connect(&holder, &SharedPdfViewerControllerHolder::pageSettled, this, [&settled] { ++settled; });
        // A start adds one and an end takes one off, so running returns to 0 only when they pair
        // up.
        connect(&holder, &SharedPdfViewerControllerHolder::navigationInFlightChanged, this, [&] {
            running += holder.isNavigationInFlight() ? 1 : -1;
            mostAtOnce = std::max(mostAtOnce, running);
            // A chord arriving while the first page change runs is dropped.
            if (holder.isNavigationInFlight() && !pressedDuringTheFirst) {
                // Set before the nested chord, so that a signal raised by it cannot send another.
                pressedDuringTheFirst = true;
                chord(Qt::Key_Down, Qt::ControlModifier);
            }
        });
        chord(Qt::Key_Down, Qt::ControlModifier);
        QVERIFY(pressedDuringTheFirst);
        QTRY_VERIFY(!holder.isNavigationInFlight());
        // From page 1 the outer chord leads to page 2. Had the nested one been queued instead of
        // dropped, the page would be 3 and settled 2.
        QTRY_COMPARE(holder.controller().pageNumber(), std::optional(2));
        QCOMPARE(settled, 1);
        // Two chords far apart: two pages, one after the other.
        chord(Qt::Key_Down, Qt::ControlModifier);
        QTRY_VERIFY(!holder.isNavigationInFlight());
        chord(Qt::Key_Down, Qt::ControlModifier);
        QTRY_VERIFY(!holder.isNavigationInFlight());
        // Page 2 plus two chords gives page 4, and settled goes from 1 to 3.
        QTRY_COMPARE(holder.controller().pageNumber(), std::optional(4));
        QCOMPARE(settled, 3);
        QCOMPARE(mostAtOnce, 1);
        QCOMPARE(running, 0);
    }
};

// The application object is made first and destroyed last, as the test object and its windows need
// it throughout.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestShellMagnifyingGlass test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_magnifying_glass.moc"
