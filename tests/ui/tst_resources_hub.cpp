/*
 * Drives a ResourcesHubPage as a real widget and checks what its rail, its panels and its window
 * show. Selection is the state most cases turn on: the hub and a ResourcesSelection move each
 * other, and the rail and current panel must agree with it. The last selected entry and the menu's
 * expansion are static, so they outlive a single hub and carry over from one test to the next. The
 * handbook case runs the whole path from a local server through the download service to the panel
 * that displays the cached file.
 */
#include "document_server.h"
#include "models/pdf_document_config.h"
#include "navigation/resources_selection.h"
#include "pages/embedded_pdf_view_page.h"
#include "pages/resources_hub_page.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "task_test_support.h"
#include "views/material/snackbar.h"
#include "views/rail/overflow_navigation_rail.h"
#include "views/status/pdf_download_status_page.h"
#include "widget_test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

class TestResourcesHub : public QObject
{
    Q_OBJECT

    static QList<bool> groupStarts(const ResourcesHubPage &hub)
    {
        QList<bool> starts;
        // Flags come out in rail order, so position i here belongs to position i of
        // visibleEntries().
        for (const OverflowNavigationRailDestination &destination : hub.rail().destinations())
            starts << destination.startsGroup;
        return starts;
    }

private Q_SLOTS:
    // Qt Test calls this once, before the first test function, so the UI setup is in place when
    // the first hub is built.
    void initTestCase() { test::prepareUi(); }

    void grouping_data()
    {
        QTest::addColumn<bool>("showLogsFolder");
        QTest::addColumn<QList<int>>("entries");
        QTest::addColumn<QList<bool>>("starts");
        // A true marks the first entry of a group. Here the groups are 0-1, 2-4, 5, 6-7 and 8-9.
        // In the row below entry 8 is hidden, so the start flag has to pass to entry 9 rather than
        // vanish with the hidden entry.
        QTest::newRow("with Open Logs Folder")
            << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
            << QList<bool>{false, false, true, false, false, true, true, false, true, false};
        // Support still begins a group of its own.
        QTest::newRow("without") << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}
                                 << QList<bool>{false, false, true, false, false, true, true, false, true};
    }

    void grouping()
    {
        QFETCH(bool, showLogsFolder);
        QFETCH(QList<int>, entries);
        QFETCH(QList<bool>, starts);
        ResourcesHubPage::Arguments arguments;
        arguments.showOpenLogsFolder = showLogsFolder;
        ResourcesHubPage hub(arguments);
        QList<int> visible;
        // Converted to plain numbers so the result can be compared with the integers in the table.
        for (ResourcesSubDestinationIndex entry : hub.visibleEntries())
            visible << toInt(entry);
        QCOMPARE(visible, entries);
        QCOMPARE(groupStarts(hub), starts);
    }

    // One selection, shared: the hub follows it and moves it; Open Logs Folder never becomes it.
    void selectionRules()
    {
        using Sub = ResourcesSubDestinationIndex;
        ResourcesSelection selection(Sub::openLogsFolder); // never a page: the first panel shows
        QCOMPARE(selection.selected(), Sub::torvane);
        // Attached after the selection is built, so the count below covers just the three hub
        // calls.
        QSignalSpy changes(&selection, &Observable::changed);
        ResourcesHubPage::Arguments arguments;
        // The selection is declared before the hub, so it is destroyed after it and the pointer
        // stays valid for the hub's whole life.
        arguments.selection = &selection;
        ResourcesHubPage hub(arguments);
        QCOMPARE(hub.currentPanel(), hub.panel(Sub::torvane));

        hub.selectSubDestination(Sub::kestrithCourse);
        QCOMPARE(hub.currentPanel(), hub.panel(Sub::kestrithCourse));
        hub.selectSubDestination(Sub::kestrithCourse); // already selected: nobody hears
        hub.selectSubDestination(Sub::openLogsFolder); // a command, not a place
        QCOMPARE(changes.count(), 1);
        QCOMPARE(selection.selected(), Sub::kestrithCourse);
        QCOMPARE(ResourcesSelection::lastSelected(), Sub::kestrithCourse); // for later hubs

        // Moved by its other owner (the shell). Without a cached copy the document's panel
        // shows its download status.
        selection.select(Sub::handbook);
        QCOMPARE(hub.currentPanel(), hub.panel(Sub::handbook));
        // The rail counts positions among the visible entries, not enum values. With entry 8
        // hidden, for example, entry 9 sits at position 8.
        QCOMPARE(hub.rail().selectedIndex(), std::optional<int>(hub.visibleEntries().indexOf(Sub::handbook)));
        // Nothing is laid out for a panel before it is on screen.
        QVERIFY(!hub.panel(Sub::handbook)->findChild<PdfDownloadStatusPage *>());
        hub.resize(900, 600);
        hub.show();
        // Looked up straight after show() with no waiting, so the panel's content has to be built
        // during that call. Visibility is polled instead.
        auto *status = hub.panel(Sub::handbook)->findChild<PdfDownloadStatusPage *>();
        QVERIFY(status);
        QTRY_VERIFY(status->isVisible());
        QVERIFY(status->width() > 300);
    }

    // The chord runs from every destination: the failure shows while the hub is hidden too.
    void logsFolderFailureShowsWhereverItRuns()
    {
        QWidget window;
        auto *other = new QWidget(&window);
        // The window owns both children. The hub stays hidden throughout, so the message has to be
        // attached to the window, which is where it is looked up.
        auto *hub = new ResourcesHubPage({}, &window);
        hub->hide();
        other->show();
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::awaitTask(hub->openLogsFolder()); // file logging is off here, so it fails
        Snackbar *message = Snackbar::current(&window);
        QVERIFY(message);
        QCOMPARE(message->message(), QStringLiteral("Unable to open the logs folder."));
    }

    void expansionIsKeptForTheRun()
    {
        // Read first because the value is static and may already have been changed. If it starts
        // false, the first hub turns it true, the second must open with true, and the last toggle
        // puts false back for later tests.
        const bool before = ResourcesHubSessionState::isSecondaryMenuExpanded;
        {
            // The inner block destroys this hub before the next one is built, so the value cannot
            // come from a living page.
            ResourcesHubPage hub({});
            QCOMPARE(hub.isSecondaryMenuExpanded(), before);
            hub.toggleSecondaryMenuExpanded();
        }
        ResourcesHubPage again({});
        QCOMPARE(again.isSecondaryMenuExpanded(), !before);
        again.toggleSecondaryMenuExpanded();
    }

    // The handbook's panel shows the download status until the cached copy is committed, then
    // the document, with a real server on 127.0.0.1.
    void handbookPanelSwitchesWhenCached()
    {
        // Declared first so that it is removed last: the store and the service both use paths
        // inside it, and the provider lambda holds a reference to it.
        QTemporaryDir support;
        devserver::DocumentServer server({QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR), false, 0});
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        auto store = PreferenceStore::open(support.filePath(QStringLiteral("preferences.json")));
        PdfDownloadServiceOptions options;
        options.supportDirectoryProvider = [&support] { return support.path(); };
        options.logLine = [](const QString &) {};
        PdfDownloadService service(
            *store, PdfDocumentConfig::make(PdfDocumentType::handbook, server.baseUrl()), options);
        // The support directory is new and empty, so initializing finds no cached copy and the hub
        // starts without a document view.
        test::awaitTask(service.initialize());

        ResourcesHubPage::Arguments arguments;
        arguments.initialSubDestinationIndex = ResourcesSubDestinationIndex::handbook;
        arguments.handbookPdfDownloadService = &service;
        ResourcesHubPage hub(arguments);
        hub.resize(1000, 700);
        hub.show();
        QVERIFY(!hub.panel(ResourcesSubDestinationIndex::handbook)->findChild<EmbeddedPdfViewPage *>());

        test::awaitTask(service.refreshInBackground(), 30000);
        // Must hold before the path is dereferenced below; a failed QVERIFY leaves the test
        // function.
        QVERIFY(service.snapshot().cachedFilePath.has_value());
        // Polled, since the panel may swap its content on a later pass of the event loop. It also
        // guarantees that the lookup in the comparison below is not null.
        QTRY_VERIFY(hub.panel(ResourcesSubDestinationIndex::handbook)->findChild<EmbeddedPdfViewPage *>());
        QCOMPARE(
            hub.panel(ResourcesSubDestinationIndex::handbook)->findChild<EmbeddedPdfViewPage *>()->filePath(),
            *service.snapshot().cachedFilePath);
    }
};

QTEST_MAIN(TestResourcesHub)
#include "tst_resources_hub.moc"
