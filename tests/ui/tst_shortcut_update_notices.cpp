// Shortcut update notices: shown once after start when a new release took a chord from the
// user, with the two sentence forms, and opening the shortcuts dialog on the sections
// concerned. Over a real controller and preference store, and through the real root view.
#include "app_window_test_support.h"
#include "controllers/keyboard_shortcuts_controller.h"
#include "navigation/app_destination.h"
#include "pages/destination_pages.h"
#include "platform/core/preference_store.h"
#include "shell/main_window.h"
#include "shell/my_app.h"
#include "shortcuts/keyboard_shortcuts_dialog_session_state.h"
#include "task_test_support.h"
#include "views/dialogs/keyboard_shortcuts_dialog.h"
#include "views/dialogs/shortcut_update_notice_dialog.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/icon_button.h"
#include "views/material/material_button.h"
#include "views/material/material_dialog.h"
#include "views/material/text_view.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// The flags after the key are positional. The second is the one set for Ctrl+Q in kCtrlQ, and the
// third, set here, is Alt, so alt('h') is the chord that the notices spell "Alt+H".
AppShortcut alt(char c)
{
    return AppShortcut{LogicalKey::character(char32_t(c)), false, false, true, false};
}

const AppShortcut kCtrlQ{LogicalKey::character('q'), false, true, false, false};

// Members are destroyed in reverse order, so the order here matters: the routes go before the
// window they were made for, the window before the controller installed on it, the controller
// before the store it holds a raw pointer to, and the folder with the preference file last.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(dir.filePath(QStringLiteral("p.json")));
    std::unique_ptr<KeyboardShortcutsController> controller;
    QWidget window;
    RouteStack routes{&window};

    explicit Fixture(const ShortcutOverrides &overrides = {})
    {
        restart(overrides);
        RouteStackScope.install(&window, &routes);
        window.resize(1000, 800);
        window.show();
        // The dialog's session state is reached through instance() and not owned by the fixture,
        // so it outlives a test. Without the clearing, a section opened in one test could still
        // count as expanded in the next.
        KeyboardShortcutsDialogSessionState::instance().expandedSections.clear();
    }

    // A new run: the controller as start-up makes it from the store.
    void restart(const ShortcutOverrides &overrides)
    {
        // The store is kept while the controller is replaced, so whatever one run wrote there is
        // still present for the next. That is what lets a test tell a second start from a first
        // one.
        controller = std::make_unique<KeyboardShortcutsController>(overrides, store.get());
        // The assignment above has destroyed the earlier controller, so the window has to be given
        // the new pointer before anything looks it up again.
        KeyboardShortcutsScope.install(&window, controller.get());
    }

    MaterialDialog *top() const { return MaterialDialog::openOver(&window); }

    // Reads the sentences from the open dialog by object name. The list is empty both when no
    // dialog is open and when the open one is of another kind.
    QStringList shownNotices() const
    {
        QStringList texts;
        if (MaterialDialog *dialog = top()) {
            for (TextView *item :
                 dialog->content()->findChildren<TextView *>(QStringLiteral("ShortcutUpdateNotice")))
                texts << item->text();
        }
        return texts;
    }

    // Needs an open dialog, because top() is used without a check. It returns right after the
    // click, so the loop does not go on over the buttons of a dialog that may be closing.
    void answer(const QString &label)
    {
        for (MaterialButton *button : top()->actions()) {
            if (button->text() == label) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no button ") + label));
    }
};

// The dialog puts a bullet and two spaces before each sentence; describe() returns the same
// sentence without them, as the first data row below shows.
const QString kHomeNotice =
    QStringLiteral("•  Home now uses Alt+H by default, but you gave it to Settings, which keeps it.");

} // namespace

// Lets a notice travel through a QTest data column and come back out with QFETCH. The macro has to
// be used outside any namespace.
Q_DECLARE_METATYPE(ShortcutUpdateNotice)

class TestShortcutUpdateNotices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    // The last field of a notice picks the sentence form: false for a new default that the user's
    // own chord keeps out, true for a chord now reserved. In both rows the second field is the
    // action that has the chord and the third is the one that goes without it.
    void describe_data()
    {
        QTest::addColumn<ShortcutUpdateNotice>("notice");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("taken by the user's chord")
            << ShortcutUpdateNotice{alt('h'), AppAction::settings, AppAction::home, false}
            << "Home now uses Alt+H by default, but you gave it to Settings, which keeps it.";
        QTest::newRow("now locked")
            << ShortcutUpdateNotice{kCtrlQ, AppAction::quit, AppAction::home, true}
            << "Ctrl+Q is now reserved for Quit Application, so it no longer runs Home.";
    }

    void describe()
    {
        QFETCH(ShortcutUpdateNotice, notice);
        QFETCH(QString, sentence);
        QCOMPARE(ShortcutUpdateNoticeDialog::describe(notice), sentence);
    }

    void nothingNewShowsNothing()
    {
        Fixture f;
        // With nothing to tell, the task has to finish by itself; nobody is there to answer a
        // dialog.
        test::awaitTask(showNewShortcutUpdateNotices(&f.window));
        QVERIFY(!f.top());
    }

    void shownOnceUntilItAppliesAgain()
    {
        const ShortcutOverrides settingsTakesAltH{{AppAction::settings, {alt('h')}}};
        Fixture f(settingsTakesAltH);
        // The task is kept and not awaited yet, because it stays pending until the dialog is
        // answered. The next line checks without retrying, so the dialog has to be open by the
        // time this call returns.
        QCoro::Task<> showing = showNewShortcutUpdateNotices(&f.window);
        QVERIFY(f.top());
        QCOMPARE(f.top()->title(), QStringLiteral("Keyboard shortcuts changed"));
        QCOMPARE(f.shownNotices(), QStringList{kHomeNotice});
        f.answer(QStringLiteral("OK"));
        test::awaitTask(std::move(showing));
        QVERIFY(!f.top());
        // Closing the notice only informs the user: Settings still has Alt+H and Home does not
        // take it back.
        QCOMPARE(f.controller->shortcutsFor(AppAction::settings), QList<AppShortcut>{alt('h')});

        // The next start has nothing new to say.
        f.restart(settingsTakesAltH);
        test::awaitTask(showNewShortcutUpdateNotices(&f.window));
        QVERIFY(!f.top());

        // Resolved (and that seen at a start), then the same conflict again: shown again.
        test::awaitTask(f.controller->resetAction(AppAction::settings));
        f.restart({});
        test::awaitTask(showNewShortcutUpdateNotices(&f.window));
        QVERIFY(!f.top());
        f.restart(settingsTakesAltH);
        showing = showNewShortcutUpdateNotices(&f.window);
        QCOMPARE(f.shownNotices(), QStringList{kHomeNotice});
        // Dismissed without a button: nothing more.
        QTest::keyClick(f.top(), Qt::Key_Escape);
        test::awaitTask(std::move(showing));
        QVERIFY(!f.top());
    }

    // Add or Remove Bookmark came with Control+D; a user who had given that chord to another
    // action keeps it and is told.
    void aNewActionsChordHeldByTheUser()
    {
        const AppShortcut ctrlD{LogicalKey::character('d'), false, true, false, false};
        Fixture f({{AppAction::home, {ctrlD}}});
        QCoro::Task<> showing = showNewShortcutUpdateNotices(&f.window);
        QCOMPARE(f.shownNotices(),
                 QStringList{QStringLiteral("•  Add or Remove Bookmark now uses Ctrl+D by default, but you "
                                            "gave it to Home, which keeps it.")});
        f.answer(QStringLiteral("OK"));
        test::awaitTask(std::move(showing));
        QCOMPARE(f.controller->shortcutsFor(AppAction::home), QList<AppShortcut>{ctrlD});
    }

    void keyboardShortcutsOpensTheSectionsConcerned()
    {
        // A PDF action holds the chord a general action has by default.
        Fixture f({{AppAction::pdfNavigation, {alt('n'), alt('h')}}});
        // Of the two chords in the override only Alt+H meets Home's default, so a single sentence
        // is expected.
        QCoro::Task<> showing = showNewShortcutUpdateNotices(&f.window);
        QCOMPARE(
            f.shownNotices(),
            QStringList{QStringLiteral(
                "•  Home now uses Alt+H by default, but you gave it to PDF Navigation, which keeps it.")});
        f.answer(QStringLiteral("Keyboard Shortcuts…"));
        // The name is part of the wait because the notice itself is also a dialog over this
        // window. It also makes the cast below valid, since a failed wait leaves the test first.
        QTRY_VERIFY(f.top() && f.top()->objectName() == QLatin1String("KeyboardShortcutsDialog"));
        auto *dialog = static_cast<KeyboardShortcutsDialog *>(f.top()->content());
        // Going through every section also catches one expanded too many. General is open for Home
        // and the PDF viewer for PDF Navigation, the two actions named in the notice.
        for (AppActionSection section : allAppActionSections())
            QCOMPARE(dialog->isSectionExpanded(section),
                     section == AppActionSection::general || section == AppActionSection::pdfViewer);
        // The notices are done with once the shortcuts dialog closes.
        dialog->closeButton()->click();
        test::awaitTask(std::move(showing));
    }

    void theShellShowsThemAfterItsFirstFrame()
    {
        // The folder and the store are declared before the window so that they outlive the root
        // view, which works on the store.
        QTemporaryDir dir;
        auto store = PreferenceStore::open(dir.filePath(QStringLiteral("p.json")));
        StartupValues values{ThemeMode::light};
        values.shortcutOverrides = {{AppAction::settings, {alt('h')}}};
        MainWindow window;
        MyApp *root = test::showRootView(window, *store, values, QSize(1000, 800));
        // The notice comes only after the event loop has run for a while, so its arrival is waited
        // for.
        QTRY_VERIFY(MaterialDialog::openOver(&window));
        MaterialDialog *notice = MaterialDialog::openOver(&window);
        QCOMPARE(notice->objectName(), QStringLiteral("ShortcutUpdateNoticeDialog"));
        // The shell's chords wait under it.
        QVERIFY(window.routes().isCovered(&root->shell()));
        notice->done();
        QTRY_VERIFY(!MaterialDialog::openOver(&window));
    }
};

// The test class has Q_OBJECT and lives in a .cpp file, so its moc output is included here, after
// the class is complete.
QTEST_MAIN(TestShortcutUpdateNotices)
#include "tst_shortcut_update_notices.moc"
