// The update notice in the real root view: the insert over the bar, the "New Version Available"
// dialog and its choices, and the About dialog's copy of the insert for a skipped release.
#include "app_window_test_support.h"
#include "controllers/update_notice_controller.h"
#include "pages/destination_pages.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "services/update_check_service.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "task_test_support.h"
#include "views/dialogs/about_app_dialog.h"
#include "views/dialogs/update_available_dialog.h"
#include "views/material/material_dialog.h"
#include "views/update/update_available_insert.h"
#include "views/update/update_notice_scope.h"
#include "widget_test_support.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillmere;

namespace {

// Newer than the running 1.0.0 build 1 that start() reports, so a check against this feed finds a
// release.
const QString kFeed =
    QStringLiteral("{\"version\":\"1.1.0\",\"build\":2,\"downloadPage\":\"https://x.test/get\"}");

// Keeps the dialog's order, so comparing the whole list also proves that no further button is
// there.
QStringList actionLabels(const MaterialDialog *dialog)
{
    QStringList labels;
    for (const MaterialButton *button : dialog->actions())
        labels.append(button->text());
    return labels;
}

// Compares the exact text: the label "Download…" ends in the single character U+2026, not three
// dots. Gives nullptr when no button matches.
MaterialButton *action(const MaterialDialog *dialog, const QString &label)
{
    for (MaterialButton *button : dialog->actions()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

} // namespace

// Runs the real window and shell against a canned feed. For each test init() opens an empty
// preference store, the test calls start() to build the service and the window over it, and
// cleanup() takes them down in reverse. A test that needs a stored preference must write it before
// start().
class TestUpdateNotice : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run, which is why init() has to remove the file an earlier
    // test left.
    QTemporaryDir m_dir;
    // The service holds on to this store and the window uses both, so the three are declared in
    // the order they depend on each other.
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<UpdateCheckService> m_service;
    std::unique_ptr<MainWindow> m_window;
    // Handed to the window as its content; usable from start() until cleanup() resets the window.
    MyApp *m_root = nullptr;
    QList<QUrl> m_opened;
    // Whether the insert existed but was hidden just before the window was shown, a moment the
    // tests cannot observe themselves.
    bool m_hiddenBeforeCheck = false;

    // A failing QVERIFY in here returns from this helper only, not from the test that called it.
    void start(const QString &feed)
    {
        UpdateCheckServiceOptions options;
        // Answers with the given text instead of using the network. The feed is captured by value
        // because the check can run after start() has returned.
        options.fetch = [feed](QUrl, std::shared_ptr<FeedFetchStop>) -> QCoro::Task<QString> {
            co_return feed;
        };
        options.packageInfo = []() -> QCoro::Task<PackageInfo> {
            co_return PackageInfo{QStringLiteral("Quillmere"),
                                  QStringLiteral("quillmere"),
                                  QStringLiteral("1.0.0"),
                                  QStringLiteral("1"),
                                  {}};
        };
        options.productWebsite = QStringLiteral("https://quillmere.app");
        options.logLine = [](const QString &) {};
        m_service = std::make_unique<UpdateCheckService>(
            *m_store, QUrl(QStringLiteral("https://x.test/latest.json")), std::move(options));
        StartupValues values{ThemeMode::light};
        // The window gets a bare pointer, so the service has to outlive it.
        values.updateCheckService = m_service.get();
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1000, 700);
        m_root = new MyApp(*m_store, values, test::applicationPageBuilder());
        m_window->setContent(m_root);
        // isVisible() is false for everything in a window not yet shown. isVisibleTo() asks
        // whether the insert would appear with the window, and it has to be read before show(),
        // since the check follows the first frame.
        m_hiddenBeforeCheck = barInsert() && !barInsert()->isVisibleTo(m_window.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Null when the shell has no insert, which start() allows for by testing it first.
    ScopedUpdateAvailableInsert *barInsert() const
    {
        return m_root->shell().findChild<ScopedUpdateAvailableInsert *>();
    }

    // Notes the address instead of opening a browser, and reports success to the dialog.
    ExternalUrlLauncher recordingLauncher()
    {
        return [this](QUrl url) -> QCoro::Task<bool> {
            m_opened.append(url);
            co_return true;
        };
    }

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void init()
    {
        // Removed before the store opens, or a release skipped in an earlier test would still
        // count as skipped.
        QFile::remove(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store = PreferenceStore::open(m_dir.filePath(QStringLiteral("preferences.json")));
        m_opened.clear();
    }

    void cleanup()
    {
        // The window goes first because its widgets use the service and the store, then the
        // service. Pending writes are flushed while the store still exists.
        m_window.reset();
        m_service.reset();
        test::awaitTask(m_store->flush());
        m_store.reset();
    }

    // Hidden (and taking no clicks) until the shell's own check after its first frame finds a
    // release, then it slides down to the top of the bar, centred; a click opens the dialog.
    void insertSlidesInOverTheBar()
    {
        start(kFeed);
        ScopedUpdateAvailableInsert *insert = barInsert();
        QVERIFY(insert);
        QVERIFY(m_hiddenBeforeCheck);
        // The release arrives from the shell's own check, so it is polled for; wantsToShow() can
        // be tested only after that.
        QTRY_VERIFY(m_root->updateNotice().release());
        QVERIFY(insert->wantsToShow());
        QVERIFY(insert->isVisible());
        QTRY_COMPARE(insert->slideProgress(), 1.0);
        QCOMPARE(insert->y(), 0);
        const QWidget *bar = insert->parentWidget();
        // Compares the centres in whole pixels, halving both widths the same way.
        QCOMPARE(insert->x() + insert->width() / 2, bar->width() / 2);

        // cardRect() is in the insert's own coordinates, so its centre can be passed to the click
        // unchanged.
        QTest::mouseClick(insert, Qt::LeftButton, {}, insert->cardRect().center().toPoint());
        MaterialDialog *dialog = nullptr;
        // The assignment is intended: the macro repeats the expression until a dialog is found,
        // and the last result stays in the variable.
        QTRY_VERIFY((dialog = MaterialDialog::openOver(m_window.get())));
        QCOMPARE(dialog->title(), QStringLiteral("New Version Available"));
        QCOMPARE(actionLabels(dialog),
                 (QStringList{"Skip This Version", "Cancel", QStringLiteral("Download\u2026")}));
        action(dialog, QStringLiteral("Cancel"))->click();
        // Cancelled: dismissed for this run, and the insert slides away.
        QTRY_VERIFY(m_root->updateNotice().isDismissed());
        QTRY_COMPARE(insert->slideProgress(), 0.0);
        QVERIFY(!insert->isVisible());
    }

    // The choices differ in what they leave behind. Cancel and Download dismiss the notice for
    // this run, Skip marks the release instead, and Escape changes neither.
    void choices_data()
    {
        QTest::addColumn<QString>("button"); // empty: Escape
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("skipped");
        QTest::addColumn<QString>("opened");
        QTest::newRow("download") << QStringLiteral("Download\u2026") << true << false
                                  << "https://x.test/get";
        QTest::newRow("cancel") << "Cancel" << true << false << "";
        QTest::newRow("skip") << "Skip This Version" << false << true << "";
        QTest::newRow("escape") << "" << false << false << "";
    }

    void choices()
    {
        QFETCH(QString, button);
        QFETCH(bool, dismissed);
        QFETCH(bool, skipped);
        QFETCH(QString, opened);
        start(kFeed);
        UpdateNoticeController &notice = m_root->updateNotice();
        // Checks explicitly, so the release is known before the dialog is built and the test need
        // not wait for the shell's own check.
        test::awaitTask(notice.check());
        bool closed = false;
        // The lambda has a name because its coroutine still reads the captures after it resumes; a
        // temporary would be gone by then.
        auto show = [&]() -> QCoro::Task<> {
            co_await showUpdateAvailableDialog(&m_root->shell(), notice, recordingLauncher());
            closed = true;
        };
        // A QCoro task starts at once and runs to its first suspension, so the dialog is already
        // open on the next line.
        auto showing = show();
        MaterialDialog *dialog = MaterialDialog::openOver(m_window.get());
        QVERIFY(dialog);
        if (button.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            action(dialog, button)->click();
        QTRY_VERIFY(closed);
        QCOMPARE(notice.isDismissed(), dismissed);
        QCOMPARE(notice.isSkipped(), skipped);
        QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        test::awaitTask(m_store->flush());
        // Read through a second store opened on the same file, so the value comes from disk and
        // not from memory. The release is stored as the version with the build in brackets: 1.1.0
        // and 2 give "1.1.0 (2)".
        QCOMPARE(PreferenceStore::open(m_store->filePath())->getString(prefkeys::skippedRelease),
                 skipped ? std::optional<QString>(QStringLiteral("1.1.0 (2)")) : std::nullopt);
    }

    void downloadOpensTheProductSiteWithoutADownloadPage()
    {
        // With no downloadPage in the feed, the download goes to the productWebsite set in
        // start().
        start(QStringLiteral("{\"version\":\"1.1.0\",\"build\":2}"));
        UpdateNoticeController &notice = m_root->updateNotice();
        test::awaitTask(notice.check());
        bool closed = false;
        auto show = [&]() -> QCoro::Task<> {
            co_await showUpdateAvailableDialog(&m_root->shell(), notice, recordingLauncher());
            closed = true;
        };
        auto showing = show();
        action(MaterialDialog::openOver(m_window.get()), QStringLiteral("Download\u2026"))->click();
        QTRY_VERIFY(closed);
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://quillmere.app"))});
    }

    // A skipped release: the bar's insert stays hidden; the About dialog's copy still shows it,
    // and its dialog no longer offers to skip.
    void skippedReleaseShowsOnlyInAbout()
    {
        // Stored before start(), so the release counts as skipped from the first check on.
        test::awaitTask(m_store->setString(prefkeys::skippedRelease, QStringLiteral("1.1.0 (2)")));
        start(kFeed);
        // Waits for a finished check; otherwise the insert would be hidden merely because no
        // release was known yet.
        test::awaitTask(checkForNewerRelease(&m_root->shell()));
        QVERIFY(m_root->updateNotice().isSkipped());
        QVERIFY(!barInsert()->wantsToShow());
        // Waits the length of a full slide, so an insert that had started to move would be visible
        // by now.
        QTest::qWait(ScopedUpdateAvailableInsert::kSlideMs);
        QVERIFY(!barInsert()->isVisible());

        AboutAppDependencies stubs;
        // An empty licence list lets the dialog open without loading real ones.
        stubs.loadLicenses = []() -> QCoro::Task<QList<LicenseEntry>> { co_return {}; };
        bool closed = false;
        auto show = [&]() -> QCoro::Task<> {
            co_await showAboutAppDialog(&m_root->shell(), stubs);
            closed = true;
        };
        auto showing = show();
        auto *dialog = m_window->findChild<AboutAppDialog *>();
        QVERIFY(dialog);
        ScopedUpdateAvailableInsert *insert = dialog->updateInsert();
        QTRY_VERIFY(insert->isVisible());
        QVERIFY(insert->showsAlways() && insert->wantsToShow());
        // Tested without polling: this copy is in place at once and does not slide.
        QCOMPARE(insert->slideProgress(), 1.0);
        // It hangs from the dialog's top edge, whole: nothing of it is cut by the header.
        QCOMPARE(insert->mapTo(MaterialDialog::openOver(m_window.get())->card(), QPoint()).y(), 0);
        // visibleRegion() leaves out what parents clip, so equality with the full rectangle means
        // nothing is cut off.
        QCOMPARE(insert->visibleRegion().boundingRect(), insert->rect());
        QTest::mouseClick(insert, Qt::LeftButton, {}, insert->cardRect().center().toPoint());
        MaterialDialog *update = nullptr;
        // The About dialog is open too and may be returned first, so the title is part of the
        // condition.
        QTRY_VERIFY((update = MaterialDialog::openOver(m_window.get())) &&
                    update->title() == QStringLiteral("New Version Available"));
        QCOMPARE(actionLabels(update), (QStringList{"Cancel", QStringLiteral("Download\u2026")}));
        QTest::keyClick(update, Qt::Key_Escape);
        // The second Escape must reach the About dialog, so the update dialog has to be gone
        // first.
        QTRY_VERIFY(MaterialDialog::openOver(m_window.get()) != update);
        QTest::keyClick(MaterialDialog::openOver(m_window.get()), Qt::Key_Escape);
        QTRY_VERIFY(closed);
    }
};

QTEST_MAIN(TestUpdateNotice)
#include "tst_update_notice.moc"
