/*
 * Drives the real Settings page through its search, the section resets with their undo, the reset
 * of everything, the theme switch and the restart note. A fixture builds the application window
 * over a preference store in a temporary directory and moves to Settings, so a case starts from
 * the startup values it passes in. Cases act through the page's controls, key presses or the
 * controllers, then compare the page, the controllers and the stored keys. Much of this settles
 * through the event loop, which is why many checks poll, or await a task, before the next step
 * relies on the result.
 */
#include "app_window_test_support.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/pdf_navigation_settings_controller.h"
#include "controllers/resources_menu_settings_controller.h"
#include "controllers/theme_controller.h"
#include "controllers/web_resources_settings_controller.h"
#include "fake_web_view_controller.h"
#include "input/app_action_handlers.h"
#include "navigation/navigation_history_controller.h"
#include "pages/destination_pages.h"
#include "pages/settings_page.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "platform/ui/embedded_web_view_backend.h"
#include "shell/app_shell.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "task_test_support.h"
#include "theme/theme_notifier.h"
#include "views/material/app_search_field.h"
#include "views/material/icon_button.h"
#include "views/material/material_button.h"
#include "views/material/material_dialog.h"
#include "views/material/material_switch.h"
#include "views/material/snackbar.h"
#include "views/reset_all_settings_button.h"
#include "widget_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quillmere;

// Lets a list of groups be a data column: addColumn and QFETCH pass cells through Qt's meta-type
// system, which has to know the type.
Q_DECLARE_METATYPE(QList<quillmere::SettingsGroup>)

namespace {

// The real root view with its controllers over a preference file in a temporary directory,
// showing Settings.
struct Fixture : test::AppWindow
{
    SettingsPage *page;

    explicit Fixture(StartupValues values = StartupValues{ThemeMode::light})
        : test::AppWindow(std::move(values))
    {
        // The navigation comes first, because currentPage() is read right after it and must
        // already be the Settings page; any other class would leave the pointer null.
        root->shell().history().navigateTo(NavigationLocation::settings);
        page = qobject_cast<SettingsPage *>(root->shell().currentPage());
    }

    // Searches the whole window and not just the page, since the button sits in the bar; the
    // result is null if there is none.
    ResetAllSettingsButton *resetAllButton() const { return window.findChild<ResetAllSettingsButton *>(); }
};

} // namespace

class TestSettingsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void searchFiltersItemsAndSections_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<SettingsGroup>>("sections");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("counter");

        const QStringList pdfItems{QStringLiteral("Default Selected Tab"),
                                   QStringLiteral("Default Selected Page Distribution"),
                                   QStringLiteral("Page Number Overlay")};
        const QStringList darkItems{QStringLiteral("Dark Mode"), QStringLiteral("Dark Pages in Dark Mode")};
        const QList<SettingsGroup> darkSections{SettingsGroup::general, SettingsGroup::pdfNavigation};
        // Without a query the page lists 1 + 3 + 4 = 8 items under four sections, and the counter
        // stays blank instead of reading 8. Web resources are missing from the sections, as no
        // embedded web view backend is installed for this case.
        QTest::newRow("empty shows everything")
            << QString()
            << QList<SettingsGroup>{SettingsGroup::general, SettingsGroup::pdfNavigation,
                                    SettingsGroup::resourcesMenu, SettingsGroup::keyboard}
            << (QStringList{QStringLiteral("Dark Mode")} + pdfItems +
                QStringList{QStringLiteral("Reopen Documents Where You Left Off"),
                            QStringLiteral("Dark Pages in Dark Mode"),
                            QStringLiteral("Show Open Logs Folder"), QStringLiteral("Keyboard Shortcuts")})
            << QString();
        QTest::newRow("dark") << QStringLiteral("dark") << darkSections << darkItems << QStringLiteral("2");
        // The section is itself called PDF Navigation, yet just three of its five items are
        // expected: a hit in the section's name does not bring in the other two.
        QTest::newRow("PDF in the descriptions")
            << QStringLiteral("PDF") << QList<SettingsGroup>{SettingsGroup::pdfNavigation} << pdfItems
            << QStringLiteral("3");
        // These words stand in none of the labels, so a hit proves that descriptions are searched
        // as well.
        QTest::newRow("description only")
            << QStringLiteral("eye strain") << QList<SettingsGroup>{SettingsGroup::general}
            << QStringList{QStringLiteral("Dark Mode")} << QStringLiteral("1");
        // Two leading blanks, a trailing one, capitals and an accent must fold away and give the
        // same result as plain "dark".
        QTest::newRow("accents, case and blanks")
            << QStringLiteral("  DÀRK ") << darkSections << darkItems << QStringLiteral("2");
        QTest::newRow("nothing matches")
            << QStringLiteral("zebra") << QList<SettingsGroup>{} << QStringList{} << QString();
        // Pasted text nobody means: no match, no crash, and the page answers at once.
        QTest::newRow("lone surrogate") << QStringLiteral("da") + QChar(0xD834) + QStringLiteral("rk")
                                        << QList<SettingsGroup>{} << QStringList{} << QString();
        // The NUL splits "dark" in two. A search that stopped at it would see "da" and list the
        // dark items, so the empty result shows that the whole string counts.
        QTest::newRow("NUL") << QStringLiteral("da") + QChar(u'\0') + QStringLiteral("rk")
                             << QList<SettingsGroup>{} << QStringList{} << QString();
        // 1024 * 1024 gives 1,048,576 letters. A single d occurs in several labels, but the query
        // counts as one long word and so fits none of them.
        QTest::newRow("1 MiB line") << QString(1024 * 1024, QLatin1Char('d')) << QList<SettingsGroup>{}
                                    << QStringList{} << QString();
    }

    // The number of hits is no column of its own: it follows from the labels. The no-match text
    // has to appear exactly when the section list is empty.
    void searchFiltersItemsAndSections()
    {
        QFETCH(QString, query);
        QFETCH(QList<SettingsGroup>, sections);
        QFETCH(QStringList, labels);
        QFETCH(QString, counter);
        Fixture f;
        QVERIFY(f.page);
        f.page->setQuery(query);
        QCOMPARE(f.page->shownSections(), sections);
        QCOMPARE(f.page->shownItemLabels(), labels);
        QCOMPARE(f.page->resultCount(), labels.size());
        QCOMPARE(f.page->searchField()->counterText(), counter);
        QCOMPARE(f.page->isNoMatchTextShown(), sections.isEmpty());
        // No section title, so no section reset button, without a match.
        for (SettingsGroup group : {SettingsGroup::general, SettingsGroup::keyboard})
            QCOMPARE(f.page->sectionResetButton(group)->isVisibleTo(f.page), sections.contains(group));
    }

    // The chord focuses the field; what is typed filters; the clear button shows everything again.
    void typingInTheFieldFilters()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The chord goes to the window and not to the field, so the application has to move the
        // focus by itself.
        QTest::keyClick(&f.window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(f.page->searchField()->input()->hasFocus());
        QTest::keyClicks(f.page->searchField()->input(), QStringLiteral("overlay"));
        QCOMPARE(f.page->query(), QStringLiteral("overlay"));
        QCOMPARE(f.page->shownItemLabels(), QStringList{QStringLiteral("Page Number Overlay")});
        auto *clear =
            f.page->searchField()->findChild<QAbstractButton *>(QStringLiteral("app-search-field-clear"));
        QVERIFY(clear);
        clear->click();
        QCOMPARE(f.page->query(), QString());
        // 8 is the full list, as in the row with the empty query.
        QCOMPARE(f.page->resultCount(), 8);
    }

    // A section's reset, its message, and "Undo" bringing back what it held.
    void resetOffersUndo_data()
    {
        // The group travels as a plain int, which needs no meta-type declaration for the enum; the
        // test casts it back.
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("message");
        QTest::newRow("general from explicit light")
            << int(SettingsGroup::general)
            << QStringLiteral("General settings were reset to their default values.");
        QTest::newRow("pdf navigation")
            << int(SettingsGroup::pdfNavigation)
            << QStringLiteral("PDF Navigation settings were reset to their default values.");
        QTest::newRow("resources menu")
            << int(SettingsGroup::resourcesMenu)
            << QStringLiteral("Resources Menu settings were reset to their default values.");
        QTest::newRow("keyboard") << int(SettingsGroup::keyboard)
                                  << QStringLiteral("Keyboard settings were reset to their default values.");
    }

    // Moves settings of four groups off their defaults, resets one group, checks it and then
    // presses "Undo". The checks after that cover the other groups too, so an undo that leaves a
    // neighbour changed fails.
    void resetOffersUndo()
    {
        QFETCH(int, group);
        QFETCH(QString, message);
        StartupValues values{ThemeMode::light};
        // Off their factory values, so that a reset has something to change; it turns dark pages
        // on again and the logs folder entry off.
        values.initialDefaultTab = PdfNavigationTabId::thumbnails;
        values.initialDefaultPageDistribution = PdfPageDistribution::horizontalSingle;
        values.pageNumberOverlayVisible = false;
        values.darkPages = false;
        values.showOpenLogsFolder = true;
        Fixture f(values);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // An empty list takes the chords away from Home, which counts as an override and so gives
        // the Keyboard section something to reset.
        test::awaitTask(f.root->keyboardShortcuts().setShortcuts(AppAction::home, {}));
        const ShortcutOverrides overrides = f.root->keyboardShortcuts().overrides();
        // The reading place switch, through the page.
        const QList<MaterialSwitch *> switches = f.page->findChildren<MaterialSwitch *>();
        const auto reopen = std::ranges::find_if(switches, [](const MaterialSwitch *toggle) {
            return toggle->accessibleName() == QStringLiteral("Reopen Documents Where You Left Off");
        });
        QVERIFY(reopen != switches.end());
        // The startup values above leave this setting alone, so it starts at its default, which is
        // on; the click turns it off.
        QVERIFY((*reopen)->isChecked());
        (*reopen)->click();
        QTRY_COMPARE(f.store->getBool(prefkeys::pdfReopenWhereLeftOff), std::optional<bool>(false));

        IconButton *reset = f.page->sectionResetButton(SettingsGroup(group));
        QVERIFY(reset->isEnabled());
        reset->click();
        QTRY_VERIFY(Snackbar::current(f.page));
        Snackbar *shown = Snackbar::current(f.page);
        QCOMPARE(shown->message(), message);
        QCOMPARE(shown->actionLabel(), QStringLiteral("Undo"));
        // The message stays for 8 seconds, and the "Undo" click further down has to fall within
        // them, because it uses this same snackbar.
        QCOMPARE(shown->duration(), std::chrono::milliseconds(8000));
        QTRY_VERIFY(!reset->isEnabled());

        switch (SettingsGroup(group)) {
        case SettingsGroup::general:
            QCOMPARE(f.root->themeController().mode(), ThemeMode::system);
            // System mode is stored as no key at all, so the reset removes the entry instead of
            // writing a value.
            QTRY_VERIFY(!f.store->containsKey(prefkeys::darkMode));
            break;
        case SettingsGroup::pdfNavigation:
            QVERIFY(f.root->pdfNavigationSettings().isAtFactoryDefaults());
            QTRY_VERIFY((*reopen)->isChecked());
            QVERIFY(f.root->pdfNavigationSettings().darkPages());
            QTRY_VERIFY(qobject_cast<QAbstractButton *>(
                            f.page->itemControl(QStringLiteral("Dark Pages in Dark Mode")))
                            ->isChecked());
            break;
        case SettingsGroup::resourcesMenu:
            // Unlike the theme, this default is written out: the key holds false after the reset.
            QTRY_COMPARE(f.store->getBool(prefkeys::showOpenLogsFolder), std::optional<bool>(false));
            break;
        default:
            QVERIFY(f.root->keyboardShortcuts().isAtFactoryDefaults());
        }

        // From here on the state checks are the same for all rows but one, as the starting state
        // must be back whichever group was reset.
        shown->actionButton()->click();
        QTRY_VERIFY(reset->isEnabled());
        QTRY_COMPARE(f.root->themeController().mode(), ThemeMode::light);
        // Undo stores the explicit choice again.
        if (SettingsGroup(group) == SettingsGroup::general)
            QTRY_COMPARE(f.store->getBool(prefkeys::darkMode), std::optional<bool>(false));
        QTRY_COMPARE(f.root->pdfNavigationSettings().defaultTab(), PdfNavigationTabId::thumbnails);
        QTRY_COMPARE(f.root->pdfNavigationSettings().defaultPageDistribution(),
                     PdfPageDistribution::horizontalSingle);
        QTRY_COMPARE(f.root->pdfNavigationSettings().pageNumberOverlayVisible(), false);
        QTRY_COMPARE(f.root->pdfNavigationSettings().reopenWhereLeftOff(), false);
        QTRY_VERIFY(!(*reopen)->isChecked());
        QTRY_COMPARE(f.root->pdfNavigationSettings().darkPages(), false);
        QTRY_COMPARE(f.root->resourcesMenuSettings().showOpenLogsFolder(), true);
        QTRY_COMPARE(f.root->keyboardShortcuts().overrides(), overrides);
    }

    // A change made after the reset wins: "Undo" then restores nothing.
    void undoAfterALaterChangeRestoresNothing()
    {
        // Two settings are off their defaults, and only the tab changes again after the reset. The
        // distribution then shows whether "Undo" restores part of the group.
        StartupValues values{ThemeMode::light};
        values.initialDefaultTab = PdfNavigationTabId::search;
        values.initialDefaultPageDistribution = PdfPageDistribution::verticalDouble;
        Fixture f(values);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.page->sectionResetButton(SettingsGroup::pdfNavigation)->click();
        QTRY_VERIFY(Snackbar::current(f.page));
        QTRY_VERIFY(f.root->pdfNavigationSettings().isAtFactoryDefaults());

        auto *tab = qobject_cast<QComboBox *>(f.page->itemControl(QStringLiteral("Default Selected Tab")));
        QCOMPARE(tab->currentText(), QStringLiteral("Table of Content"));
        tab->setFocus();
        // One step down from Table of Content selects the thumbnails tab, the later change that
        // makes the pending undo stale.
        QTest::keyClick(tab, Qt::Key_Down);
        QTRY_COMPARE(f.root->pdfNavigationSettings().defaultTab(), PdfNavigationTabId::thumbnails);

        Snackbar::current(f.page)->actionButton()->click();
        // Nothing is expected to happen, so there is no state to poll for; the pause gives a
        // wrongly run undo time to show.
        QTest::qWait(50);
        QCOMPARE(f.root->pdfNavigationSettings().defaultTab(), PdfNavigationTabId::thumbnails);
        // This setting was not touched after the reset, yet it stays at verticalSingle and does
        // not return to verticalDouble: undo is all or nothing.
        QCOMPARE(f.root->pdfNavigationSettings().defaultPageDistribution(),
                 PdfPageDistribution::verticalSingle);
    }

    // At factory defaults nothing can be reset: the section buttons, the bar's button and its
    // action are all off; one change turns on its section and the bar's.
    void defaultsDisableEveryReset()
    {
        // System mode is needed here, since the fixture's own default, light, would enable the
        // General reset.
        Fixture f(StartupValues{ThemeMode::system});
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        ResetAllSettingsButton *resetAll = f.resetAllButton();
        QVERIFY(resetAll && resetAll->isVisible());
        QCOMPARE(resetAll->accessibleName(), QStringLiteral("Reset All Settings"));
        for (SettingsGroup group : kSettingsGroups) {
            // A group without a button is passed over; the failure message names the group whose
            // button is on.
            if (IconButton *button = f.page->sectionResetButton(group))
                QVERIFY2(!button->isEnabled(), qPrintable(settingsGroupLabel(group)));
        }
        QVERIFY(!resetAll->isEnabled());
        // The missing callback turns off the action itself, which a disabled button alone would
        // not prove.
        QVERIFY(!resetAll->actionHandlers()->callbackFor(AppAction::resetAllSettings));

        test::awaitTask(f.root->resourcesMenuSettings().setShowOpenLogsFolder(true));
        QVERIFY(f.page->sectionResetButton(SettingsGroup::resourcesMenu)->isEnabled());
        QVERIFY(!f.page->sectionResetButton(SettingsGroup::general)->isEnabled());
        QVERIFY(resetAll->isEnabled());
        QVERIFY(resetAll->actionHandlers()->callbackFor(AppAction::resetAllSettings));

        // Elsewhere than Settings the button and its action are gone.
        f.root->shell().history().navigateTo(NavigationLocation::home);
        QVERIFY(!resetAll->isVisible());
        QVERIFY(!resetAll->actionHandlers()->callbackFor(AppAction::resetAllSettings));
    }

    // "Cancel" changes nothing; "Reset" puts every group back, with nothing to undo.
    void resetAllAsksFirst()
    {
        StartupValues values{ThemeMode::dark};
        values.initialDefaultTab = PdfNavigationTabId::search;
        // This setting has no section here, as no web view backend is installed; the reset of
        // everything has to reach it all the same.
        values.playVideosInFullScreen = true;
        values.showOpenLogsFolder = true;
        Fixture f(values);
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        test::awaitTask(f.root->keyboardShortcuts().setShortcuts(AppAction::home, {}));
        // Leaves a message with a pending undo on the page, so that the last check can show that
        // it disappears.
        f.page->sectionResetButton(SettingsGroup::general)->click();
        QTRY_VERIFY(Snackbar::current(f.page));
        // The section reset put the mode to system. Going back to dark gives "Cancel" something to
        // preserve and the full reset something to change.
        test::awaitTask(f.root->themeController().setDarkMode(true));

        f.resetAllButton()->click();
        QTRY_VERIFY(MaterialDialog::openOver(&f.window));
        MaterialDialog *ask = MaterialDialog::openOver(&f.window);
        QCOMPARE(ask->title(), QStringLiteral("Reset all settings?"));
        // The order counts: the case presses index 0 to cancel and index 1 to reset.
        QCOMPARE(ask->actions().size(), 2);
        QCOMPARE(ask->actions().at(0)->text(), QStringLiteral("Cancel"));
        ask->actions().at(0)->click();
        QTRY_VERIFY(!MaterialDialog::openOver(&f.window));
        QCOMPARE(f.root->themeController().mode(), ThemeMode::dark);

        f.resetAllButton()->click();
        QTRY_VERIFY(MaterialDialog::openOver(&f.window));
        MaterialDialog::openOver(&f.window)->actions().at(1)->click();
        // The button turns off once nothing is left to reset, which tells that the reset is done;
        // the controllers are then read without polling.
        QTRY_VERIFY(!f.resetAllButton()->isEnabled());
        QCOMPARE(f.root->themeController().mode(), ThemeMode::system);
        QVERIFY(f.root->pdfNavigationSettings().isAtFactoryDefaults());
        QVERIFY(!f.root->webResourcesSettings().playVideosInFullScreen());
        QVERIFY(!f.root->resourcesMenuSettings().showOpenLogsFolder());
        QVERIFY(f.root->keyboardShortcuts().isAtFactoryDefaults());
        QTRY_COMPARE(f.store->getBool(prefkeys::playVideosInFullScreen), std::optional<bool>(false));
        // The earlier message and its undo went with the reset.
        QVERIFY(!Snackbar::current(f.page));
    }

    // "Dark Mode" shows what is in force, the desktop's choice included, and stores a choice.
    void darkModeSwitchFollowsTheTheme()
    {
        Fixture f(StartupValues{ThemeMode::system});
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto *toggle = qobject_cast<QAbstractButton *>(f.page->itemControl(QStringLiteral("Dark Mode")));
        // Fixes the starting brightness, so that the outcome does not depend on the desktop the
        // test runs on.
        f.root->themeNotifier().setBrightness(Brightness::light, false);
        QTRY_VERIFY(!toggle->isChecked());
        // What the root view does when the desktop turns dark while the mode follows it.
        f.root->themeNotifier().setBrightness(Brightness::dark, false);
        QTRY_VERIFY(toggle->isChecked());
        // The switch is on although the mode is still system: it mirrors the brightness in force,
        // not the stored mode.
        QCOMPARE(f.root->themeController().mode(), ThemeMode::system);

        toggle->setFocus();
        // Space flips the switch from on to off, which turns the followed theme into an explicit
        // light one, stored as false.
        QTest::keyClick(toggle, Qt::Key_Space);
        QCOMPARE(f.root->themeController().mode(), ThemeMode::light);
        QTRY_VERIFY(!toggle->isChecked());
        QTRY_COMPARE(f.store->getBool(prefkeys::darkMode), std::optional<bool>(false));
    }

    // Where an embedded web view exists, full-screen videos are listed with a restart note
    // that tells when the value in force differs from the one the application started with.
    void restartNoteFollowsTheLaunchValue()
    {
        // Installed before the fixture, so that the backend exists when the page is built. The two
        // functions supply a fake controller and a plain widget, both owned by the parent they are
        // given.
        installEmbeddedWebViewBackend(
            {[](QObject *parent) -> WebViewController * { return new test::FakeWebViewController(parent); },
             [](WebViewController &, QWidget *parent) { return new QWidget(parent); }});
        // Declared ahead of the fixture and so run after its destruction: the backend goes once
        // the window is gone, even when a check returns early.
        const auto uninstall = qScopeGuard([] { installEmbeddedWebViewBackend({}); });
        Fixture f;
        const QString label = QStringLiteral("Play Videos in Full Screen");
        QVERIFY(f.page->shownSections().contains(SettingsGroup::webResources));
        QCOMPARE(f.page->restartBadgeText(label), QStringLiteral("Requires restart"));
        QCOMPARE(f.page->restartBadgeText(QStringLiteral("Dark Mode")), QString());

        // Only the longer note, "Restart Quillmere to apply this change.", contains both words;
        // "Requires restart" has just one. The count therefore goes from 0 to 1 when the note
        // changes, without the query being set again.
        f.page->setQuery(QStringLiteral("restart quillmere"));
        QCOMPARE(f.page->resultCount(), 0);
        test::awaitTask(f.root->webResourcesSettings().setPlayVideosInFullScreen(true));
        QCOMPARE(f.page->restartBadgeText(label), QStringLiteral("Restart Quillmere to apply this change."));
        QCOMPARE(f.page->shownItemLabels(), QStringList{label});

        // Back at the launch value nothing is pending, so the shorter note returns and the item
        // drops out of the result.
        test::awaitTask(f.root->webResourcesSettings().setPlayVideosInFullScreen(false));
        QCOMPARE(f.page->restartBadgeText(label), QStringLiteral("Requires restart"));
        QCOMPARE(f.page->resultCount(), 0);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
