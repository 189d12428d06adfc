/*
 * Runs the whole application shell in a real window and steers it as a user would, with chords,
 * clicks on the bar and the drawer, and mouse buttons. Each test starts with a new preference
 * store and window in the light theme, built by init and torn down by cleanup. Results are read
 * mostly from the shell's title and its navigation history, where a location appears as a number.
 * Actions that return a task are awaited before their effect is checked, and effects that arrive
 * later, such as a theme blend, are polled for.
 */
#include "app_window_test_support.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/resources_menu_settings_controller.h"
#include "controllers/theme_controller.h"
#include "navigation/app_destination.h"
#include "navigation/navigation_history_controller.h"
#include "navigation_test_support.h"
#include "pages/destination_pages.h"
#include "pages/resources_hub_page.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "task_test_support.h"
#include "theme/theme_notifier.h"
#include "views/material/icon_button.h"
#include "views/material/navigation_drawer_row.h"
#include "views/rail/navigation_drawer.h"
#include "widget_test_support.h"

#include <QCloseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// A window that can be told to refuse closing, like a platform that vetoes it.
class TestWindow : public MainWindow
{
public:
    // Off by default, so cleanup and the quit test close the window normally.
    bool refuseClose = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // An ignored close event leaves the window visible, and the base class is not told of the
        // attempt.
        if (refuseClose)
            event->ignore();
        else
            MainWindow::closeEvent(event);
    }
};

} // namespace

class TestAppShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared before the window, so the window is destroyed first even without cleanup: its views
    // are built on this store.
    std::unique_ptr<PreferenceStore> m_store;
    std::unique_ptr<TestWindow> m_window;
    // Set by init and not owned here. It is of use only until cleanup destroys the window.
    MyApp *m_root = nullptr;

    AppShell &shell() { return m_root->shell(); }
    // Finds a bar button by the plain name of its action and returns null when there is none.
    IconButton *barButton(const QString &name)
    {
        // The accessible name is the tooltip, which may name a chord: "Back (Ctrl+←)".
        for (IconButton *button : m_root->findChildren<IconButton *>()) {
            const QString accessible = button->accessibleName();
            // The " (" after the name keeps the match exact: "Back" finds "Back (Ctrl+←)" but
            // would not find a button called "Backup".
            if (accessible == name || accessible.startsWith(name + QStringLiteral(" (")))
                return button;
        }
        return nullptr;
    }
    // Chords go through the application, where the dispatcher sees them first.
    void chord(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Keys go to the focused widget, as they do for a user, or to the window when nothing has
        // the focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        QTest::keyClick(target, key, modifiers);
    }

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    void init()
    {
        // The directory is shared by all tests, so a file left by the last one has to go before
        // the store opens and reads it.
        QFile::remove(m_dir.filePath(QStringLiteral("preferences.json")));
        m_store = PreferenceStore::open(m_dir.filePath(QStringLiteral("preferences.json")));
        m_window = std::make_unique<TestWindow>();
        // Starts in light mode, which the dark mode tests take as given.
        m_root = test::showRootView(*m_window, *m_store, StartupValues{ThemeMode::light}, m_window->size());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
    }

    void cleanup()
    {
        // The window goes first, while the store that its content refers to still exists.
        m_window.reset();
        m_store.reset();
    }

    void startState()
    {
        QCOMPARE(shell().title(), QStringLiteral("Quillmere"));
        // Location 0 is home, the only entry at the start, so there is nowhere to go back or
        // forward to.
        QCOMPARE(test::locationNumbers(shell().history().entries()), QList<int>{0});
        QVERIFY(!barButton(QStringLiteral("Back"))->isEnabled());
        QVERIFY(!barButton(QStringLiteral("Forward"))->isEnabled());
        QVERIFY(barButton(QStringLiteral("Main Menu"))->isEnabled());
        QVERIFY(!shell().drawer().isOpen());
    }

    void drawerRemembersTheResourcesPlace()
    {
        NavigationDrawer &drawer = shell().drawer();
        QTest::mouseClick(barButton(QStringLiteral("Main Menu")), Qt::LeftButton);
        QVERIFY(drawer.isOpen());
        // Nothing is remembered yet, so Resources opens at its default place.
        QTest::mouseClick(drawer.row(RootDestination::resources), Qt::LeftButton);
        QVERIFY(!drawer.isOpen());
        QCOMPARE(shell().title(), QStringLiteral("The Torvane"));

        // Makes the handbook the last place visited in Resources. Going home must not forget it.
        chord(Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier); // the handbook
        QCOMPARE(shell().title(), QStringLiteral("The Vantorel Handbook"));
        chord(Qt::Key_H, Qt::AltModifier); // home
        QCOMPARE(shell().title(), QStringLiteral("Quillmere"));

        drawer.open();
        // The same row that led to the default place before now leads to the handbook.
        QTest::mouseClick(drawer.row(RootDestination::resources), Qt::LeftButton);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::handbook);
        chord(Qt::Key_R, Qt::AltModifier); // the resources action goes back there too
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::handbook);
    }

    // The hub's selection has one owner: a rail choice moves the location at once while
    // Resources is shown, and only the remembered place while it is not.
    void railChoicesAndLocationsShareOneSelection()
    {
        using Sub = ResourcesSubDestinationIndex;
        ResourcesHubPage *hub = shell().resourcesHub();
        chord(Qt::Key_R, Qt::AltModifier);
        // Resources is on screen, so the choice becomes a new location in the history.
        hub->selectSubDestination(Sub::userManual);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::userManual);
        QCOMPARE(shell().title(), QStringLiteral("User's Manual"));
        QCOMPARE(hub->currentPanel(), hub->panel(Sub::userManual));

        chord(Qt::Key_H, Qt::AltModifier);
        // Home is on screen now. The choice must not navigate, and takes effect only with the next
        // chord to Resources.
        hub->selectSubDestination(Sub::support);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::home);
        chord(Qt::Key_R, Qt::AltModifier);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::support);

        // The history ends in manual, home, support, so two steps back reach the manual. The
        // remembered choice was support, and the hub has to follow the location instead.
        shell().history().goBack(); // home
        shell().history().goBack(); // the manual: the hub shows it again
        QCOMPARE(hub->selectedSubDestinationIndex(), Sub::userManual);
        QCOMPARE(hub->currentPanel(), hub->panel(Sub::userManual));
    }

    void logsFolderEntryFollowsTheSetting()
    {
        ResourcesHubPage *hub = shell().resourcesHub();
        QVERIFY(hub);
        QVERIFY(!hub->visibleEntries().contains(ResourcesSubDestinationIndex::openLogsFolder));
        // The same hub page is checked before and after, so the entry has to come and go without
        // the page being rebuilt.
        test::awaitTask(m_root->resourcesMenuSettings().setShowOpenLogsFolder(true));
        QVERIFY(hub->visibleEntries().contains(ResourcesSubDestinationIndex::openLogsFolder));
        test::awaitTask(m_root->resourcesMenuSettings().setShowOpenLogsFolder(false));
        QVERIFY(!hub->visibleEntries().contains(ResourcesSubDestinationIndex::openLogsFolder));
    }

    void toDoRowsCannotBeChosen()
    {
        NavigationDrawer &drawer = shell().drawer();
        drawer.open();
        // Both ends belong to the range of placeholder rows.
        for (int index = toInt(kFirstPlaceholderDestination); index <= toInt(kLastPlaceholderDestination);
             ++index) {
            QVERIFY(!drawer.row(index)->isEnabled());
            // Pressing the disabled row must neither add to the history nor close the drawer, and
            // both are checked after the loop.
            QTest::mouseClick(drawer.row(index), Qt::LeftButton);
        }
        QCOMPARE(test::locationNumbers(shell().history().entries()), QList<int>{0});
        chord(Qt::Key_1, Qt::AltModifier); // their chords have no handler either
        QCOMPARE(test::locationNumbers(shell().history().entries()), QList<int>{0});
        QVERIFY(drawer.isOpen());
        // Sent straight to the focused widget, so something must hold the focus while the drawer
        // is open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!drawer.isOpen());
    }

    void settingsChordClosesTheDrawer()
    {
        shell().drawer().open();
        // The chord has to work although the drawer is open and has the focus, and moving to
        // another page closes it.
        chord(Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(!shell().drawer().isOpen());
        QCOMPARE(shell().title(), QStringLiteral("Settings"));
    }

    void backAndForwardAcrossDestinations()
    {
        chord(Qt::Key_Comma, Qt::ControlModifier);             // settings
        chord(Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier); // support
        chord(Qt::Key_U, Qt::AltModifier | Qt::ShiftModifier); // user's manual
        // Home is 0, settings 9, support 107 and the user's manual 108, in the order they were
        // visited. The current index is now 3.
        QCOMPARE(test::locationNumbers(shell().history().entries()), QList<int>({0, 9, 107, 108}));

        // Two steps back go from index 3 to 1, settings. Going back drops no entries, so Forward
        // then leads to support at index 2.
        chord(Qt::Key_Left, Qt::ControlModifier);
        chord(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(shell().title(), QStringLiteral("Settings"));
        QVERIFY(barButton(QStringLiteral("Forward"))->isEnabled());
        QTest::mouseClick(barButton(QStringLiteral("Forward")), Qt::LeftButton);
        QCOMPARE(shell().title(), QStringLiteral("Support"));
        chord(Qt::Key_Left, Qt::ControlModifier);
        chord(Qt::Key_Left, Qt::ControlModifier);
        // The steps run 2, 1, 0, and the third one stays at 0 without wrapping round or failing.
        chord(Qt::Key_Left, Qt::ControlModifier); // already at the start: nothing more
        QCOMPARE(shell().history().index(), 0);
        QVERIFY(!barButton(QStringLiteral("Back"))->isEnabled());
        chord(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::settings);

        // The mouse's own back and forward buttons, anywhere over the page.
        QWidget *page = shell().currentPage();
        // Starts from settings at index 1: forward leads to 2, support, and the two back presses
        // lead through 1 to 0, home.
        QTest::mouseClick(page, Qt::ForwardButton);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::support);
        QTest::mouseClick(page, Qt::BackButton);
        QTest::mouseClick(shell().currentPage(), Qt::BackButton);
        QCOMPARE(shell().history().currentLocation(), NavigationLocation::home);
    }

    void barTooltipsNameTheirChords_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("menu") << "Main Menu"
                              << "Main Menu";
        // The code points are the left and right arrows. They lie outside Latin-1, so the text is
        // decoded as UTF-8.
        QTest::newRow("back") << "Back" << QString::fromUtf8("Back (Ctrl+\u2190)");
        QTest::newRow("forward") << "Forward" << QString::fromUtf8("Forward (Ctrl+\u2192)");
    }

    void barTooltipsNameTheirChords()
    {
        QFETCH(QString, button);
        QFETCH(QString, tooltip);
        QCOMPARE(barButton(button)->toolTip(), tooltip);
        // The accessible name carries the chord as well, which is why barButton also accepts a
        // name followed by " (".
        QCOMPARE(barButton(button)->accessibleName(), tooltip);
    }

    void barTooltipsFollowChordChanges()
    {
        KeyboardShortcutsController &shortcuts = m_root->keyboardShortcuts();
        // The two flags that are true come out as Ctrl and Shift, and the character 'b' is shown
        // as a capital.
        test::awaitTask(shortcuts.setShortcuts(
            AppAction::back, {AppShortcut{LogicalKey::character('b'), false, true, false, true}}));
        QCOMPARE(barButton(QStringLiteral("Back"))->toolTip(), QStringLiteral("Back (Ctrl+Shift+B)"));
        // The reset brings back the arrow chord, and the tooltip has to follow this change too.
        test::awaitTask(shortcuts.resetAction(AppAction::back));
        QCOMPARE(barButton(QStringLiteral("Back"))->toolTip(), QString::fromUtf8("Back (Ctrl+\u2190)"));
    }

    // The chord toggles the scheme shown now: during the blend that is the earlier scheme for
    // its first half (a second press keeps dark) and the new one after (it goes back to light).
    void darkModeChordDuringTheTransition()
    {
        // The mode changes at once, while the theme on screen blends towards it, so the two differ
        // for a while.
        chord(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(m_root->themeController().mode(), ThemeMode::dark);
        QVERIFY(!appTheme(m_root).isDark()); // the blend has not reached its middle yet
        // Light is still showing, so this press asks for dark again. A toggle based on the stored
        // mode would have gone back to light.
        chord(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(m_root->themeController().mode(), ThemeMode::dark);
        QTRY_VERIFY(appTheme(m_root).isDark());

        // Back to light without the chord, and waited for, so that the second half starts from a
        // settled theme.
        test::awaitTask(m_root->themeController().setDarkMode(false));
        QTRY_VERIFY(!appTheme(m_root).isDark());
        chord(Qt::Key_T, Qt::ControlModifier);
        // Past the middle of the blend, the dark scheme shows: the next press turns it back.
        QTRY_VERIFY(appTheme(m_root).isDark());
        chord(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(m_root->themeController().mode(), ThemeMode::light);
        QTRY_VERIFY(!appTheme(m_root).isDark());
    }

    // Following the desktop: a later change of its appearance applies at once.
    void systemThemeFollowsTheDesktop()
    {
        // The test starts in fixed light mode, which would ignore the desktop. The factory setting
        // follows it.
        test::awaitTask(m_root->themeController().resetToFactoryDefaults());
        // The palette belongs to the whole application, so the original is kept and put back at
        // the end for the tests that follow.
        const QPalette desktop = QApplication::palette();
        QPalette dark = desktop;
        // The window colour is all that changes, so it alone must decide between dark and light.
        dark.setColor(QPalette::Window, Qt::black);
        QApplication::setPalette(dark);
        QTRY_VERIFY(appTheme(m_root).isDark());
        QPalette light = desktop;
        light.setColor(QPalette::Window, Qt::white);
        QApplication::setPalette(light);
        QTRY_VERIFY(!appTheme(m_root).isDark());
        QApplication::setPalette(desktop);
    }

    void darkModeChordTogglesAndStores()
    {
        QVERIFY(!appTheme(m_root).isDark());
        chord(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(m_root->themeController().mode(), ThemeMode::dark);
        QTRY_VERIFY(appTheme(m_root).isDark());
        // Makes sure the change has reached the file before it is read.
        test::awaitTask(m_store->flush());
        // Opens a second store on the same file, so the value comes from disk and not from the
        // memory of the first one.
        QCOMPARE(PreferenceStore::open(m_store->filePath())->getBool(prefkeys::darkMode),
                 std::optional<bool>(true));
        chord(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(m_root->themeController().mode(), ThemeMode::light);
    }

    void quitChordClosesTheWindow()
    {
        chord(Qt::Key_Q, Qt::ControlModifier);
        // Polled, since the quit flow may still be running when the key press returns.
        QTRY_VERIFY(!m_window->isVisible());
    }

    void failingQuitKeepsTheApplicationOpen()
    {
        m_window->refuseClose = true;
        // Has to come before the quit. It keeps the expected message out of the output and fails
        // the test if the message never appears.
        QTest::ignoreMessage(QtDebugMsg, "Quit flow error: the window refused to close");
        // The refusal is reported through that message. The task itself still finishes, and the
        // window stays open.
        test::awaitTask(shell().quitApplication());
        QVERIFY(m_window->isVisible());
    }
};

QTEST_MAIN(TestAppShell)
#include "tst_app_shell.moc"
