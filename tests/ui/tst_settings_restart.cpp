// The PDF navigation defaults chosen in Settings take effect at the next start: a first run
// changes them on the Settings page and quits; a second run, started afresh from the same
// preference file (the per-document navigation state back at its factory values, as in a new
// process), opens the handbook in the chosen distribution and its popover on the chosen tab.
// Runs in a real X server (Xvfb), as the application does.
#include "app_window_test_support.h"
#include "bootstrap/bootstrap.h"
#include "controllers/pdf_navigation_settings_controller.h"
#include "document_server.h"
#include "models/pdf_document_config.h"
#include "navigation/navigation_history_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdfviewer/pdf_viewer_controller.h"
#include "services/pdf_download_service.h"
#include "shell/app_shell.h"
#include "task_test_support.h"
#include "views/material/segmented_button_segment.h"
#include "views/popover/pdf_navigation_popover.h"
#include "views/reader/pdf_navigation_popover_body.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmere;

Q_DECLARE_METATYPE(quillmere::PdfNavigationTabId)
Q_DECLARE_METATYPE(quillmere::PdfPageDistribution)

class TestSettingsRestart : public QObject
{
    Q_OBJECT

    devserver::DocumentServer m_server{{QStringLiteral(QUILLMERE_SAMPLE_DOCUMENTS_DIR), false, 0}};
    QTemporaryDir m_support;

    std::unique_ptr<PdfDownloadService> service(PreferenceStore &store, PdfDocumentType type)
    {
        PdfDownloadServiceOptions options;
        const QString supportDir = m_support.path();
        options.supportDirectoryProvider = [supportDir] { return supportDir; };
        options.logLine = [](const QString &) {};
        options.maxAttempts = 1;
        return std::make_unique<PdfDownloadService>(store, PdfDocumentConfig::make(type, m_server.baseUrl()),
                                                    options);
    }

    QString preferencesPath() const { return m_support.filePath(QStringLiteral("preferences.json")); }

private Q_SLOTS:
    void initTestCase()
    {
        test::prepareUi();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_server.listen());
    }

    void defaultsApplyAtTheNextStart_data()
    {
        QTest::addColumn<PdfNavigationTabId>("tab");
        QTest::addColumn<PdfPageDistribution>("distribution");
        QTest::newRow("thumbnails, horizontal")
            << PdfNavigationTabId::thumbnails << PdfPageDistribution::horizontalSingle;
        QTest::newRow("search, vertical double")
            << PdfNavigationTabId::search << PdfPageDistribution::verticalDouble;
    }

    void defaultsApplyAtTheNextStart()
    {
        QFETCH(PdfNavigationTabId, tab);
        QFETCH(PdfPageDistribution, distribution);
        QFile::remove(preferencesPath());

        // The first run: both defaults changed in Settings, then the application quits.
        {
            auto store = PreferenceStore::open(preferencesPath());
            MainWindow window;
            MyApp *root = test::showRootView(window, *store, readStartupValues(*store));
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            root->shell().history().navigateTo(NavigationLocation::settings);
            test::awaitTask(root->pdfNavigationSettings().setDefaultTab(tab));
            test::awaitTask(root->pdfNavigationSettings().setDefaultPageDistribution(distribution));
            test::awaitTask(store->flush());
        }

        // A new process starts with the navigation state at its factory values.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);

        // The second run reads the file afresh and shows the handbook.
        auto store = PreferenceStore::open(preferencesPath());
        const StartupValues values = readStartupValues(*store);
        QCOMPARE(values.initialDefaultTab, tab);
        QCOMPARE(values.initialDefaultPageDistribution, distribution);
        std::unique_ptr<PdfDownloadService> handbook = service(*store, PdfDocumentType::handbook);
        std::unique_ptr<PdfDownloadService> manual = service(*store, PdfDocumentType::userManual);
        test::awaitTask(handbook->initialize());
        test::awaitTask(manual->initialize());
        test::awaitTask(handbook->refreshInBackground(), 60000);
        QVERIFY(handbook->snapshot().cachedFilePath);

        MainWindow window;
        auto *root = new MyApp(*store, values, test::applicationPageBuilder(),
                               ShellServices{handbook.get(), manual.get()});
        window.setContent(root);
        window.resize(1280, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        root->shell().navigateToResourcesSubDestination(ResourcesSubDestinationIndex::handbook);
        SharedPdfViewerControllerHolder &holder =
            SharedPdfViewerControllerHolder::forType(PdfDocumentType::handbook);
        QTRY_VERIFY_WITH_TIMEOUT(holder.controller().isReady(), 15000);

        // The document in the chosen distribution: pages side by side or one under the other.
        const QList<QRectF> pages = holder.controller().pageRects();
        QVERIFY(pages.size() > 3);
        const bool sideBySide = qFuzzyCompare(pages.at(1).top(), pages.at(2).top()) ||
                                qFuzzyCompare(pages.at(0).top(), pages.at(1).top());
        QCOMPARE(sideBySide, distribution != PdfPageDistribution::verticalSingle);
        if (distribution == PdfPageDistribution::horizontalSingle)
            QVERIFY(pages.at(1).left() > pages.at(0).right());
        else
            QVERIFY(pages.at(2).top() > pages.at(0).bottom());

        // The popover opens on the chosen tab (its chord, Alt+N).
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_N,
                        Qt::AltModifier);
        PdfNavigationPopoverBody *body = nullptr;
        QTRY_VERIFY((body = window.findChild<PdfNavigationPopoverBody *>()));
        QCOMPARE(body->currentTab(), tab);
        QCOMPARE(body->bottomBar()->distributionSegment(distribution)->isChecked(), true);
    }
};

QTEST_MAIN(TestSettingsRestart)
#include "tst_settings_restart.moc"
