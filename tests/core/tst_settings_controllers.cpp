/*
 * Checks how the settings controllers read, change, save and reset preferences, using a real
 * PreferenceStore on a temporary file. Start-up values come from static readInitial functions and
 * are handed to the constructors, so a controller can begin with a value that is not on disk.
 * Setters and resets return tasks, which the tests await before looking at the raw JSON, at
 * signals or at callbacks. The store must outlive the controllers that refer to it, and
 * PdfNavigationSessionState is shared across tests, so those that touch it seed it again at the
 * end.
 */
#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/pdf_navigation_settings_controller.h"
#include "controllers/resources_menu_settings_controller.h"
#include "controllers/settings_resetter.h"
#include "controllers/theme_controller.h"
#include "controllers/web_resources_settings_controller.h"
#include "navigation/pdf_navigation_session_state.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "task_test_support.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using test::awaitTask;

class TestSettingsControllers : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Replaced before each test function and data row. Controllers are built on a reference or
    // pointer to it, so none may be kept across a replacement.
    std::unique_ptr<PreferenceStore> m_store;

    QString path() const { return m_dir.filePath(QStringLiteral("preferences.json")); }

    // What is on disk, so a test sees writes rather than the store's memory.
    QJsonObject onDisk() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    // Replaces the file and reopens the store on it. The old store is destroyed first so that it
    // is no longer around when the file is rewritten, and the new one is opened last because the
    // contents must be in place by then.
    void storeWith(const QByteArray &json)
    {
        m_store.reset();
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        m_store = PreferenceStore::open(path());
    }

private Q_SLOTS:
    void init()
    {
        m_store.reset();
        // Without a file the store starts empty, which lets tests use the file's existence as
        // proof that something was written.
        QFile::remove(path());
        m_store = PreferenceStore::open(path());
    }

    void startUpReads_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<PdfNavigationTabId>("tab");
        QTest::addColumn<PdfPageDistribution>("distribution");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<bool>("darkPages");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("logsFolder");

        // An empty object gives the factory defaults: the theme follows the system, the overlay
        // and dark pages are on, and the other two flags are off.
        QTest::newRow("first run") << QByteArray("{}") << ThemeMode::system
                                   << PdfNavigationTabId::tableOfContent
                                   << PdfPageDistribution::verticalSingle << true << true << false << false;
        // Every stored value differs from its default, so a reader that ignored its key would fail
        // this row.
        QTest::newRow("everything set")
            << QByteArray(R"({"settings.darkMode":true,"settings.pdfNavigation.defaultTab":"thumbnails",
                "settings.pdfNavigation.defaultPageDistribution":"horizontalSingle",
                "settings.pdfNavigation.pageNumberOverlayVisible":false,
                "settings.pdfNavigation.darkPagesInDarkMode":false,
                "settings.webResources.playVideosInFullScreen":true,
                "settings.resourcesMenu.showOpenLogsFolder":true})")
            << ThemeMode::dark << PdfNavigationTabId::thumbnails << PdfPageDistribution::horizontalSingle
            << false << false << true << true;
        // "Search" and "verticaldouble" differ from known names only in case and must fall back to
        // the defaults. The stored false for dark mode means light, which is not the same as
        // having no value.
        QTest::newRow("light, names compared exactly")
            << QByteArray(R"({"settings.darkMode":false,"settings.pdfNavigation.defaultTab":"Search",
                "settings.pdfNavigation.defaultPageDistribution":"verticaldouble"})")
            << ThemeMode::light << PdfNavigationTabId::tableOfContent << PdfPageDistribution::verticalSingle
            << true << true << false << false;
        // Nothing is converted: the string "true" does not turn dark mode on, and the number 0
        // does not hide the overlay. Each falls back as if its key were missing.
        QTest::newRow("wrong types fall back")
            << QByteArray(R"({"settings.darkMode":"true","settings.pdfNavigation.defaultTab":2,
                "settings.pdfNavigation.pageNumberOverlayVisible":0,
                "settings.pdfNavigation.darkPagesInDarkMode":"false",
                "settings.resourcesMenu.showOpenLogsFolder":"yes"})")
            << ThemeMode::system << PdfNavigationTabId::tableOfContent << PdfPageDistribution::verticalSingle
            << true << true << false << false;
    }

    void startUpReads()
    {
        QFETCH(QByteArray, stored);
        QFETCH(ThemeMode, theme);
        QFETCH(PdfNavigationTabId, tab);
        QFETCH(PdfPageDistribution, distribution);
        QFETCH(bool, overlay);
        QFETCH(bool, darkPages);
        QFETCH(bool, fullScreen);
        QFETCH(bool, logsFolder);
        storeWith(stored);
        // The readers are static and need only the store, so start-up values are available before
        // any controller exists.
        QCOMPARE(ThemeController::readInitialMode(*m_store), theme);
        QCOMPARE(PdfNavigationSettingsController::readInitialDefaultTab(*m_store), tab);
        QCOMPARE(PdfNavigationSettingsController::readInitialDefaultPageDistribution(*m_store), distribution);
        QCOMPARE(PdfNavigationSettingsController::readInitialPageNumberOverlayVisible(*m_store), overlay);
        QCOMPARE(PdfNavigationSettingsController::readInitialDarkPages(*m_store), darkPages);
        QCOMPARE(WebResourcesSettingsController::readInitialPlayVideosInFullScreen(*m_store), fullScreen);
        QCOMPARE(ResourcesMenuSettingsController::readInitialShowOpenLogsFolder(*m_store), logsFolder);
    }

    void themeModes()
    {
        ThemeController theme(*m_store, ThemeMode::system);
        // Counts change notices from here on; the counts below are running totals.
        QSignalSpy spy(&theme, &ThemeController::changed);

        // Resetting while following the system writes nothing.
        awaitTask(theme.resetToFactoryDefaults());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!QFile::exists(path()));

        // Light while the system is light too: stored, and no longer the factory default.
        awaitTask(theme.setDarkMode(false));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(theme.mode(), ThemeMode::light);
        QVERIFY(!theme.isAtFactoryDefaults());
        // Dark mode has three states on disk: true, false and no key at all, the last meaning that
        // the system's theme is followed.
        QCOMPARE(onDisk().value(prefkeys::darkMode), QJsonValue(false));

        awaitTask(theme.setDarkMode(false)); // unchanged: no notice
        QCOMPARE(spy.count(), 1);

        // Going from light to system counts as a change, hence the second notice. Removing the
        // key, rather than storing false, is what tells the two apart at the next start.
        awaitTask(theme.resetToFactoryDefaults()); // the key goes away
        QCOMPARE(theme.mode(), ThemeMode::system);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!onDisk().contains(prefkeys::darkMode));
    }

    // Listeners hear a new value before it is written; the callbacks run after the write,
    // even when nothing changed.
    void navigationDefaults()
    {
        // Signals and callbacks write into one list, so the comparisons check their relative order
        // as well as their number. The tab entries also record what the file held at that moment.
        QList<QString> events;
        PdfNavigationSettingsController settings(
            PdfPageDistribution::verticalSingle, PdfNavigationTabId::tableOfContent, true, true, *m_store,
            [&](PdfNavigationTabId tab) {
                events << "tab callback " + pdfNavigationTabName(tab) +
                              " stored=" + onDisk().value(prefkeys::pdfDefaultTab).toString();
            },
            [&](PdfPageDistribution d) { events << "distribution callback " + pdfPageDistributionName(d); });
        connect(&settings, &Observable::changed, this,
                [&] { events << "changed, stored=" + onDisk().value(prefkeys::pdfDefaultTab).toString(); });

        // The tab already has this value, so there is no change notice and no write, yet the
        // callback still runs; "stored=" is empty because no file exists.
        awaitTask(settings.setDefaultTab(PdfNavigationTabId::tableOfContent));
        QCOMPARE(events, QList<QString>{"tab callback tableOfContent stored="});
        QVERIFY(!QFile::exists(path()));

        events.clear();
        awaitTask(settings.setDefaultTab(PdfNavigationTabId::search));
        // The notice still sees the old file, while the callback sees "search". A listener that
        // needs the saved value must therefore not rely on the signal.
        QCOMPARE(events, QList<QString>({"changed, stored=", "tab callback search stored=search"}));

        events.clear();
        // Four values change: the distribution and three flags. Each gives one notice, and only
        // the distribution has a callback, which comes directly after its own notice. The stored
        // tab stays "search" throughout because restore() leaves an equal tab alone.
        awaitTask(settings.restore(PdfPageDistribution::verticalDouble, PdfNavigationTabId::search, false,
                                   false, false));
        // The tab is unchanged, so its setter (and callback) is skipped.
        QCOMPARE(events, QList<QString>({"changed, stored=search", "distribution callback verticalDouble",
                                         "changed, stored=search", "changed, stored=search",
                                         "changed, stored=search"}));
        QCOMPARE(onDisk().value(prefkeys::pdfReopenWhereLeftOff), QJsonValue(false));
        QCOMPARE(onDisk().value(prefkeys::pdfDarkPagesInDarkMode), QJsonValue(false));
        QVERIFY(!settings.isAtFactoryDefaults());

        events.clear();
        awaitTask(settings.resetToFactoryDefaults());
        QVERIFY(settings.isAtFactoryDefaults());
        // One snapshot taken after the reset has been awaited. Unlike the theme, this group writes
        // its default values out in full, so all five keys are expected to be present.
        const QJsonObject stored = onDisk();
        QCOMPARE(stored.value(prefkeys::pdfDefaultTab), QJsonValue(QStringLiteral("tableOfContent")));
        QCOMPARE(stored.value(prefkeys::pdfDefaultPageDistribution),
                 QJsonValue(QStringLiteral("verticalSingle")));
        QCOMPARE(stored.value(prefkeys::pdfPageNumberOverlayVisible), QJsonValue(true));
        QCOMPARE(stored.value(prefkeys::pdfReopenWhereLeftOff), QJsonValue(true));
        QCOMPARE(stored.value(prefkeys::pdfDarkPagesInDarkMode), QJsonValue(true));
        QVERIFY(settings.darkPages());
    }

    void defaultCallbacksReachEveryDocument()
    {
        // The session state outlives any single test, so it is put into a known state before the
        // checks.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
        // A reference to the shared object for this document type, so changes pushed by the
        // controller below show up through it.
        PdfNavigationSessionState &manual = PdfNavigationSessionState::of(PdfDocumentType::userManual);
        manual.rememberTab(PdfNavigationTabId::thumbnails); // the user switched tabs before
        QSignalSpy distribution(&manual, &PdfNavigationSessionState::pageDistributionChanged);

        // No callbacks are passed here, so the controller's own defaults apply; these are what
        // carry a new default into the session state of the documents.
        PdfNavigationSettingsController settings(PdfPageDistribution::verticalSingle,
                                                 PdfNavigationTabId::tableOfContent, true, true, *m_store);
        awaitTask(settings.setDefaultTab(PdfNavigationTabId::tableOfContent)); // same value, still pushed
        // The user manual had moved to thumbnails, so this passes only if setting an unchanged
        // default still overrides what a document remembered.
        for (PdfDocumentType type : kPdfDocumentTypes)
            QCOMPARE(PdfNavigationSessionState::of(type).tab(), PdfNavigationTabId::tableOfContent);

        awaitTask(settings.setDefaultPageDistribution(PdfPageDistribution::horizontalSingle));
        // One notice for one change; the document checked next is a different one, to show that
        // the value reached more than the manual.
        QCOMPARE(distribution.count(), 1);
        QCOMPARE(PdfNavigationSessionState::of(PdfDocumentType::handbook).pageDistribution(),
                 PdfPageDistribution::horizontalSingle);
        // Puts the shared state back so that later tests do not inherit the horizontal layout.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }

    void booleanGroupsResetToAnExplicitFalse()
    {
        ResourcesMenuSettingsController menu(*m_store, false);
        awaitTask(menu.resetToFactoryDefaults());
        QVERIFY(!QFile::exists(path())); // already false: nothing written

        awaitTask(menu.setShowOpenLogsFolder(true));
        QVERIFY(!menu.isAtFactoryDefaults());
        // This time the value really changes from true, so the reset has something to write.
        awaitTask(menu.resetToFactoryDefaults());
        QCOMPARE(onDisk().value(prefkeys::showOpenLogsFolder), QJsonValue(false)); // present, not absent

        WebResourcesSettingsController web(false, *m_store);
        awaitTask(web.setPlayVideosInFullScreen(true));
        QVERIFY(web.playVideosInFullScreen());
        QVERIFY(!web.launchPlayVideosInFullScreen()); // the launch value stays as read
        QCOMPARE(onDisk().value(prefkeys::playVideosInFullScreen), QJsonValue(true));
    }

    // Resets whose writes end after the window and its controllers went away (the resetter
    // itself a temporary, as the Settings page makes it) finish without touching them.
    void resetsOutliveTheirControllers()
    {
        // Every controller starts away from its defaults, so each group has something to reset.
        // These values are passed in directly and were never stored, which the checks on missing
        // keys at the end depend on.
        auto theme = std::make_unique<ThemeController>(*m_store, ThemeMode::dark);
        auto navigation = std::make_unique<PdfNavigationSettingsController>(
            PdfPageDistribution::horizontalSingle, PdfNavigationTabId::search, false, false, *m_store);
        auto web = std::make_unique<WebResourcesSettingsController>(true, *m_store);
        auto menu = std::make_unique<ResourcesMenuSettingsController>(*m_store, true);
        auto keyboard = std::make_unique<KeyboardShortcutsController>(ShortcutOverrides{}, m_store.get());
        // The other groups get their non-default state from the constructor; this one starts
        // without overrides, so giving home an empty list of shortcuts is what takes it off its
        // defaults.
        awaitTask(keyboard->setShortcuts(AppAction::home, {}));
        // Each call builds a new resetter that is destroyed at the end of the full expression
        // using it. The tasks started below therefore outlive the resetter they came from.
        const auto resetter = [&] { return SettingsResetter(*theme, *navigation, *web, *menu, *keyboard); };
        for (SettingsGroup group : kSettingsGroups)
            QVERIFY(!resetter().isAtFactoryDefaults(group));

        QCoro::Task<> all = resetter().resetAll(); // under way: the theme's write
        QCoro::Task<SettingsResetter::Undo> one = resetter().reset(SettingsGroup::keyboard);
        // Nothing has been awaited since the resets began, so the controllers disappear while both
        // tasks are still unfinished. On resuming, the tasks must notice this before they use a
        // controller.
        theme.reset();
        navigation.reset();
        web.reset();
        menu.reset();
        keyboard.reset();
        // Both tasks have to finish normally even though their controllers are gone.
        awaitTask(std::move(all));
        awaitTask(std::move(one));
        // Waits for the store's outstanding writes, so the file checked below is final.
        awaitTask(m_store->flush());
        // The keyboard's reset was written; the groups after the theme were left alone.
        QVERIFY(!onDisk().contains(prefkeys::keyboardShortcuts));
        // Had resetAll() carried on into this group, it would have stored an explicit false, as a
        // menu reset does; a missing key shows that it stopped. The same reasoning applies to the
        // video setting.
        QVERIFY(!onDisk().contains(prefkeys::showOpenLogsFolder));
        QVERIFY(!onDisk().contains(prefkeys::playVideosInFullScreen));
        // Returns the shared session state to its defaults, whatever the resets pushed into it.
        PdfNavigationSessionState::seed(PdfPageDistribution::verticalSingle,
                                        PdfNavigationTabId::tableOfContent);
    }
};

QTEST_GUILESS_MAIN(TestSettingsControllers)
#include "tst_settings_controllers.moc"
