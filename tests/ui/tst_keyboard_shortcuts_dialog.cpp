// The keyboard shortcuts dialog and its recorder over a real controller and preference store:
// what the recorder accepts and refuses, reassigning, search by name and by chord with the
// expansion rules, removing, restoring and resetting chords, and the dialog's size.
#include "controllers/keyboard_shortcuts_controller.h"
#include "input/app_action_dispatcher.h"
#include "input/app_action_handlers.h"
#include "platform/core/preference_store.h"
#include "shortcuts/keyboard_shortcuts_dialog_session_state.h"
#include "task_test_support.h"
#include "views/dialogs/keyboard_shortcuts_dialog.h"
#include "views/dialogs/keyboard_shortcuts_rows.h"
#include "views/dialogs/shortcut_recorder_dialog.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/app_search_field.h"
#include "views/material/icon_button.h"
#include "views/material/material_button.h"
#include "views/material/material_dialog.h"
#include "views/route_stack.h"
#include "widget_test_support.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;

namespace {

// Only the modifiers a test needs are named, in the order Ctrl, Alt, Shift: chord(character('k'),
// true, true) is Ctrl+Alt+K. The second field of AppShortcut stays false for chords built here.
AppShortcut chord(LogicalKeyId key, bool control = false, bool alt = false, bool shift = false)
{
    return AppShortcut{key, false, control, alt, shift};
}

// Takes a lower-case ASCII letter, the form the recorder yields too: pressing Qt::Key_H with Alt
// compares equal to alt('h'). Where char is signed, a value above 127 would be sign-extended by
// the cast and name another character.
AppShortcut alt(char c)
{
    return chord(LogicalKey::character(char32_t(c)), false, true);
}

// The built-in chord of Toggle Dark Mode, which another action may take over. kCtrlQ below belongs
// to Quit Application, where it is locked, so the two stand for the two ways a chord can already
// be in use.
const AppShortcut kCtrlT = chord(LogicalKey::character('t'), true);
const AppShortcut kCtrlQ = chord(LogicalKey::character('q'), true);

// A window that publishes a controller over a real store, with its route stack.
struct Fixture
{
    // Members are built in this order and destroyed in reverse, and the order matters: the store
    // opens its file inside dir, the controller keeps working on the raw pointer from store, and
    // routes is given the address of window. Moving one up would hand it something not yet
    // constructed.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(dir.filePath(QStringLiteral("p.json")));
    KeyboardShortcutsController controller;
    QWidget window;
    RouteStack routes{&window};

    // Actions missing from the overrides keep their built-in chords, so a test lists only what
    // differs: overriding Settings alone still leaves Home on Alt+H. An empty override list for an
    // action means that it has no chord.
    explicit Fixture(ShortcutOverrides overrides = {}, QSize size = {1000, 800})
        : controller(std::move(overrides), store.get())
    {
        // open() passes nothing but the window, so the controller and the route stack are
        // published on it before any dialog is opened.
        KeyboardShortcutsScope.install(&window, &controller);
        RouteStackScope.install(&window, &routes);
        window.resize(size);
        window.show();
        // Focus answers only in the active window.
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        // The session state is one object for the whole process, so sections expanded by an
        // earlier test would otherwise show up in the next. A test that wants a starting state
        // sets it after constructing the fixture, since this line wipes it.
        KeyboardShortcutsDialogSessionState::instance().expandedSections.clear();
    }

    // The cast is unchecked and relies on the new dialog's content being a
    // KeyboardShortcutsDialog. The pointer is good only while that dialog is open; after closing
    // it, take the result of a new open().
    KeyboardShortcutsDialog *open(const QSet<AppActionSection> &expand = {})
    {
        return static_cast<KeyboardShortcutsDialog *>(
            KeyboardShortcutsDialog::open(&window, expand)->content());
    }

    // Null when no dialog is open over the window. While the recorder or the reset question is up,
    // this is that dialog and not the shortcuts dialog beneath it.
    MaterialDialog *top() const { return MaterialDialog::openOver(&window); }

    // Null both without a dialog and when the top one holds something else, so !recorder() also
    // holds while the shortcuts dialog is still open underneath. Tests fetch it again after a key,
    // because the key may have closed it.
    ShortcutRecorderDialog *recorder() const
    {
        MaterialDialog *dialog = top();
        return dialog ? qobject_cast<ShortcutRecorderDialog *>(dialog->content()) : nullptr;
    }

    // Matches the whole label and gives null when there is none, which lets a test check the label
    // itself: asking for "Reassign" fails while the button still says "Save".
    MaterialButton *button(MaterialDialog *dialog, const QString &label) const
    {
        for (MaterialButton *b : dialog->actions()) {
            if (b->text() == label)
                return b;
        }
        return nullptr;
    }
};

// Gives the internal names such as "pdfViewer", in the order listed, so comparisons check the
// order as well as the contents. labelsOf below gives the visible texts such as "Zoom In".
QStringList namesOf(const QList<AppActionSection> &sections)
{
    QStringList names;
    for (AppActionSection section : sections)
        names << sectionName(section);
    return names;
}

QStringList labelsOf(const QList<AppAction> &actions)
{
    QStringList labels;
    for (AppAction action : actions)
        labels << actionLabel(action);
    return labels;
}

} // namespace

// Test data columns travel in QVariant, which needs these types declared as metatypes. The macro
// has to stand outside any namespace and before the first use. QList<AppShortcut> then needs no
// declaration of its own.
Q_DECLARE_METATYPE(AppShortcut)
Q_DECLARE_METATYPE(AppAction)
Q_DECLARE_METATYPE(std::optional<AppShortcut>)

class TestKeyboardShortcutsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::prepareUi(); }

    // Each row presses one chord in the recorder. An absent `replaced` adds a chord, a present one
    // is swapped for the new chord. `message` and `canSave` are independent, since some messages
    // only warn. `homeAfterEnter` is what Home holds once Enter has been pressed and, after a
    // refusal, Escape has cancelled.
    void recorder_data()
    {
        QTest::addColumn<AppAction>("action");
        QTest::addColumn<std::optional<AppShortcut>>("replaced");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("saveLabel");
        QTest::addColumn<QList<AppShortcut>>("homeAfterEnter");

        const std::optional<AppShortcut> adding;
        const QList<AppShortcut> unchanged{alt('h')};
        // A function key needs no modifier, unlike the K of the next row. Its message is a
        // warning, so saving stays possible and F5 is appended after Alt+H.
        QTest::newRow("F5 alone") << AppAction::home << adding << int(Qt::Key_F5) << 0
                                  << "It will not work while a text field has the focus." << true << "Save"
                                  << QList<AppShortcut>{alt('h'), chord(LogicalKey::functionKey(5))};
        QTest::newRow("plain K") << AppAction::home << adding << int(Qt::Key_K) << 0
                                 << "Hold at least one of Ctrl or Alt with the key." << false << "Save"
                                 << unchanged;
        // Qt reports Shift+Tab as Key_Backtab rather than Key_Tab, so the recorder has to refuse
        // that key as well.
        QTest::newRow("Shift+Tab") << AppAction::home << adding << int(Qt::Key_Backtab)
                                   << int(Qt::ShiftModifier)
                                   << "Tab, Enter and Escape cannot be used in shortcuts." << false << "Save"
                                   << unchanged;
        QTest::newRow("Ctrl+Enter") << AppAction::home << adding << int(Qt::Key_Return)
                                    << int(Qt::ControlModifier)
                                    << "Tab, Enter and Escape cannot be used in shortcuts." << false << "Save"
                                    << unchanged;
        // Ctrl+Q is locked to Quit Application, so it cannot be reassigned; compare Ctrl+T below,
        // which is also taken but can be moved.
        QTest::newRow("locked elsewhere")
            << AppAction::home << adding << int(Qt::Key_Q) << int(Qt::ControlModifier)
            << "Used by Quit Application, where it cannot be changed." << false << "Save" << unchanged;
        QTest::newRow("already there") << AppAction::home << adding << int(Qt::Key_H) << int(Qt::AltModifier)
                                       << "Home already has this shortcut." << false << "Save" << unchanged;
        // Alt+H is already on Home, yet this is no duplicate because it is the very chord being
        // replaced. Saving is allowed without a message and changes nothing.
        QTest::newRow("same as the replaced one")
            << AppAction::home << std::optional<AppShortcut>(alt('h')) << int(Qt::Key_H)
            << int(Qt::AltModifier) << QString() << true << "Save" << unchanged;
        // Alt+J takes the position of Alt+H, giving {Alt+J}; adding it would have given {Alt+H,
        // Alt+J}.
        QTest::newRow("replacing keeps the place")
            << AppAction::home << std::optional<AppShortcut>(alt('h')) << int(Qt::Key_J)
            << int(Qt::AltModifier) << QString() << true << "Save" << QList<AppShortcut>{alt('j')};
        // A chord that another action can give up turns the button into "Reassign". Saving then
        // changes two actions: Home gains Ctrl+T and Toggle Dark Mode loses it.
        QTest::newRow("used by another")
            << AppAction::home << adding << int(Qt::Key_T) << int(Qt::ControlModifier)
            << "Used by Toggle Dark Mode: it will be removed from there." << true << "Reassign"
            << QList<AppShortcut>{alt('h'), kCtrlT};
        // Having a modifier does not rule out the text field warning: Ctrl+Alt+K gets the same one
        // as F5, while Alt+J gets none.
        QTest::newRow("typed in text fields")
            << AppAction::home << adding << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::AltModifier)
            << "It will not work while a text field has the focus." << true << "Save"
            << QList<AppShortcut>{alt('h'), chord(LogicalKey::character('k'), true, true)};
    }

    // Runs one row from the open recorder to the stored result: the key's effect is read from the
    // message, the verdict and the button, then Enter and, if needed, Escape end the recording,
    // and the controller shows what was kept.
    void recorder()
    {
        QFETCH(AppAction, action);
        QFETCH(std::optional<AppShortcut>, replaced);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, message);
        QFETCH(bool, canSave);
        QFETCH(QString, saveLabel);
        QFETCH(QList<AppShortcut>, homeAfterEnter);

        Fixture f;
        KeyboardShortcutsDialog *dialog = f.open({AppActionSection::general});
        // A QCoro task starts running at once, so the recorder is already open when this call
        // returns. The task is kept and awaited below, as it ends only when the recorder is saved
        // or cancelled.
        QCoro::Task<> recording = dialog->recordShortcut(action, replaced);
        ShortcutRecorderDialog *recorder = f.recorder();
        QVERIFY(recorder);
        QCOMPARE(f.top()->title(), actionLabel(action));
        // Focus may arrive a few events later, and a key sent before then would not test what the
        // user gets.
        QTRY_VERIFY(recorder->hasFocus());
        QCOMPARE(recorder->shownChord(), QStringLiteral("Waiting for keys…"));

        QTest::keyClick(recorder, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(recorder->message(), message);
        QCOMPARE(recorder->verdict().canSave, canSave);
        // Looked up only after the key, because the label follows the chord: "Save" becomes
        // "Reassign" when another action must give it up.
        MaterialButton *save = f.button(f.top(), saveLabel);
        QVERIFY2(save, qPrintable(saveLabel));
        QCOMPARE(save->isEnabled(), canSave);

        // Enter saves what can be saved; otherwise it is one more refused key, and Escape cancels.
        QTest::keyClick(recorder, Qt::Key_Return);
        if (!canSave) {
            QVERIFY(f.recorder());
            QCOMPARE(f.recorder()->message(),
                     QStringLiteral("Tab, Enter and Escape cannot be used in shortcuts."));
            QTest::keyClick(f.recorder(), Qt::Key_Escape);
        }
        // Both ways out of the recorder end this task. The controller's chords are read only after
        // it, when a save has gone through.
        test::awaitTask(std::move(recording));
        QVERIFY(!f.recorder());
        QCOMPARE(f.controller.shortcutsFor(AppAction::home), homeAfterEnter);
        // Ctrl+T was the only chord of Toggle Dark Mode, so losing it leaves an empty list.
        if (saveLabel == QLatin1String("Reassign"))
            QVERIFY(f.controller.shortcutsFor(AppAction::toggleDarkMode).isEmpty());
    }

    // Alt+J starts on two actions at once. Reassigning must take it from both and leave their
    // other chords alone: Toggle Dark Mode goes from {Ctrl+T, Alt+J} to {Ctrl+T}, Settings from
    // {Alt+J} to nothing, and Home ends with {Alt+H, Alt+J}.
    void reassignTakesTheChordFromEveryAction()
    {
        Fixture f({{AppAction::settings, {alt('j')}}, {AppAction::toggleDarkMode, {kCtrlT, alt('j')}}});
        KeyboardShortcutsDialog *dialog = f.open();
        QCoro::Task<> recording = dialog->recordShortcut(AppAction::home, std::nullopt);
        QTest::keyClick(f.recorder(), Qt::Key_J, Qt::AltModifier);
        QCOMPARE(f.recorder()->message(),
                 QStringLiteral("Used by Toggle Dark Mode, Settings: it will be removed from there."));
        f.button(f.top(), QStringLiteral("Reassign"))->click();
        test::awaitTask(std::move(recording));
        QCOMPARE(f.controller.shortcutsFor(AppAction::home), (QList<AppShortcut>{alt('h'), alt('j')}));
        QCOMPARE(f.controller.shortcutsFor(AppAction::toggleDarkMode), QList<AppShortcut>{kCtrlT});
        QVERIFY(f.controller.shortcutsFor(AppAction::settings).isEmpty());
        QVERIFY(f.controller.conflictsFor(AppAction::home, alt('j')).isEmpty());
        // The row shows the new chord at once.
        QCOMPARE(dialog->chipsOf(AppAction::home).size(), 0); // General is collapsed
        // chipsOf() finds nothing in a collapsed section, so General has to be expanded before the
        // labels can be read.
        dialog->toggleSection(AppActionSection::general);
        QStringList chips;
        for (ShortcutChip *chip : dialog->chipsOf(AppAction::home))
            chips << chip->label();
        QCOMPARE(chips, (QStringList{"Alt+H", "Alt+J"}));
    }

    void searchByNameExpandsItsResults()
    {
        Fixture f;
        // Set between the fixture, which clears this state, and open(), which reads it. It is also
        // the state that has to come back once the search is cleared.
        KeyboardShortcutsDialogSessionState::instance().expandedSections = {AppActionSection::general};
        KeyboardShortcutsDialog *dialog = f.open();
        QVERIFY(!dialog->isSectionExpanded(AppActionSection::pdfViewer));
        QCOMPARE(dialog->listedSections().size(), 6);

        QTest::keyClicks(dialog->searchField()->input(), QStringLiteral("zoom"));
        QCOMPARE(namesOf(dialog->listedSections()), (QStringList{"pdfViewer", "webViewer"}));
        for (AppActionSection section : {AppActionSection::pdfViewer, AppActionSection::webViewer}) {
            QCOMPARE(labelsOf(dialog->listedActions(section)), (QStringList{"Zoom In", "Zoom Out"}));
            QVERIFY(dialog->isSectionExpanded(section));
            QCOMPARE(dialog->sectionHeader(section)->countText(), QStringLiteral("(2)"));
        }
        QVERIFY(dialog->actionRow(AppAction::webZoomOut));
        // Two matching actions in each of two sections make 4, while each header counts its own 2.
        QCOMPARE(dialog->searchField()->counterText(), QStringLiteral("4"));
        // The tooltip goes by the listed sections only: both results are expanded, so it offers to
        // collapse, although sections hidden by the search are collapsed. Collapsing one result
        // below turns it back to "Expand All".
        QCOMPARE(dialog->expandAllButton()->toolTip(), QStringLiteral("Collapse All"));

        // Collapsing during the search is forgotten with it.
        dialog->sectionHeader(AppActionSection::pdfViewer)->click();
        QVERIFY(!dialog->isSectionExpanded(AppActionSection::pdfViewer));
        QVERIFY(!dialog->actionRow(AppAction::zoomIn));
        QCOMPARE(dialog->expandAllButton()->toolTip(), QStringLiteral("Expand All"));
        dialog->searchField()
            ->findChild<QAbstractButton *>(QStringLiteral("app-search-field-clear"))
            ->click();
        QCOMPARE(dialog->listedSections().size(), 6);
        QVERIFY(dialog->isSectionExpanded(AppActionSection::general));
        QVERIFY(!dialog->isSectionExpanded(AppActionSection::pdfViewer));
        QVERIFY(!dialog->isSectionExpanded(AppActionSection::webViewer));
        // The search expands its results without writing to the session state, which still holds
        // just General.
        QCOMPARE(KeyboardShortcutsDialogSessionState::instance().expandedSections,
                 QSet<AppActionSection>{AppActionSection::general});

        QTest::keyClicks(dialog->searchField()->input(), QStringLiteral("nothing like it"));
        QVERIFY(dialog->listedSections().isEmpty());
        QCOMPARE(dialog->emptyMessage(), QStringLiteral("No shortcut name matches your search."));
        QVERIFY(!dialog->expandAllButton()->isEnabled());
    }

    // One section is collapsed after expanding all of them, so the reopened dialog can be told
    // apart both from a fresh one, with everything collapsed, and from one that merely expands
    // everything.
    void expandedSectionsOutliveTheDialog()
    {
        Fixture f;
        KeyboardShortcutsDialog *dialog = f.open({AppActionSection::about});
        QVERIFY(dialog->isSectionExpanded(AppActionSection::about));
        dialog->expandAllButton()->click();
        for (AppActionSection section : allAppActionSections())
            QVERIFY(dialog->isSectionExpanded(section));
        dialog->sectionHeader(AppActionSection::resources)->click();
        dialog->closeButton()->click();
        // Closing may finish a few events later. The old `dialog` pointer must not be used from
        // here on, which is why it is overwritten by the next open().
        QTRY_VERIFY(!f.top());
        dialog = f.open();
        QVERIFY(!dialog->isSectionExpanded(AppActionSection::resources));
        QVERIFY(dialog->isSectionExpanded(AppActionSection::webViewer));
    }

    // Walks through the mode's states: waiting for keys, paused by a press elsewhere, a chord
    // searched, waiting again after clearing, and left by Escape. isSearchByShortcut() covers the
    // whole mode, isWaitingForKeys() only the times when the next press is taken as the chord.
    void searchByShortcut()
    {
        Fixture f;
        KeyboardShortcutsDialog *dialog = f.open();
        QLineEdit *input = dialog->searchField()->input();
        dialog->searchByShortcutButton()->click();
        QVERIFY(dialog->isWaitingForKeys());
        QVERIFY(dialog->searchByShortcutButton()->isChecked());
        // Keys are captured by this widget and not by the input, which is read-only here and
        // merely displays the chord. Key events in this mode therefore go to the capture target.
        QTRY_VERIFY(dialog->keyCaptureTarget()->hasFocus());
        QCOMPARE(input->placeholderText(), QStringLiteral("Waiting for keys…"));
        QVERIFY(input->isReadOnly());
        QCOMPARE(dialog->listedSections().size(), 6); // every action until a chord is pressed

        // A press outside the search row stops waiting; a press on the field waits again.
        QTest::mousePress(f.top()->card(), Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(!dialog->isWaitingForKeys());
        QCOMPARE(input->placeholderText(), QStringLiteral("Click here, then press keys"));
        QTest::mouseClick(input, Qt::LeftButton);
        QVERIFY(dialog->isWaitingForKeys());
        QTRY_VERIFY(dialog->keyCaptureTarget()->hasFocus());

        // Shift+Escape is a chord like any other.
        QTest::keyClick(dialog->keyCaptureTarget(), Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(!dialog->isWaitingForKeys());
        QCOMPARE(input->text(), QStringLiteral("Shift+Esc"));
        QCOMPARE(input->placeholderText(), QStringLiteral("Click here, then press keys"));
        QCOMPARE(dialog->emptyMessage(), QStringLiteral("Shift+Esc is not used by any action."));

        // Clearing waits again; Ctrl+F lists the four search fields, its chip marked.
        dialog->searchField()
            ->findChild<QAbstractButton *>(QStringLiteral("app-search-field-clear"))
            ->click();
        QVERIFY(dialog->isWaitingForKeys());
        QTest::keyClick(dialog->keyCaptureTarget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(namesOf(dialog->listedSections()),
                 (QStringList{"pdfViewer", "webViewer", "settings", "about"}));
        // Results are expanded as in a search by name; no section was expanded when the dialog
        // opened.
        QVERIFY(dialog->isSectionExpanded(AppActionSection::settings));
        const QList<ShortcutChip *> chips = dialog->chipsOf(AppAction::settingsSearchField);
        QCOMPARE(chips.size(), 1);
        QVERIFY(chips.constFirst()->isSearched());
        // Names are not highlighted in this mode.
        QVERIFY(
            !dialog->actionRow(AppAction::pdfSearchField)->findChild<QLabel *>()->text().contains("Ctrl"));

        // A press on the field with a chord searched does nothing; clearing and Escape leave the mode.
        dialog->searchField()
            ->findChild<QAbstractButton *>(QStringLiteral("app-search-field-clear"))
            ->click();
        // Escape without a modifier leaves the mode instead of being searched, and it is used up
        // by that: it does not go on to close the dialog.
        QTest::keyClick(dialog->keyCaptureTarget(), Qt::Key_Escape);
        QVERIFY(!dialog->isSearchByShortcut());
        QVERIFY(!dialog->isWaitingForKeys());
        QCOMPARE(input->placeholderText(), QStringLiteral("Search shortcut names"));
        QVERIFY(!input->isReadOnly());
        QVERIFY(f.top()); // the dialog stays open
    }

    // The overrides set up two different troubles in General. Alt+J on both Settings and About is
    // a conflict, where the chips warn about each other; Ctrl+Q on Home collides with Quit's
    // locked chord, so Home's chip is suppressed.
    void chipsShowConflictsAndChordsThatNoLongerWork()
    {
        Fixture f(
            {{AppAction::settings, {alt('j')}}, {AppAction::about, {alt('j')}}, {AppAction::home, {kCtrlQ}}});
        KeyboardShortcutsDialog *dialog = f.open({AppActionSection::general});
        ShortcutsSectionHeader *general = dialog->sectionHeader(AppActionSection::general);
        QCOMPARE(general->warnings(), (QStringList{"Some shortcuts are also used by other actions",
                                                   "Some shortcuts no longer work"}));
        QVERIFY(dialog->sectionHeader(AppActionSection::resources)->warnings().isEmpty());

        const QList<ShortcutChip *> settings = dialog->chipsOf(AppAction::settings);
        QCOMPARE(settings.size(), 1);
        QVERIFY(settings.constFirst()->hasWarning());
        QCOMPARE(settings.constFirst()->toolTip(), QStringLiteral("Also used by About Quillmere"));

        const QList<ShortcutChip *> home = dialog->chipsOf(AppAction::home);
        QCOMPARE(home.size(), 1);
        QCOMPARE(home.constFirst()->kind(), ShortcutChip::Kind::suppressed);
        QCOMPARE(home.constFirst()->toolTip(),
                 QStringLiteral("Now reserved for Quit Application; it no longer works here."));
        const QList<ShortcutChip *> quit = dialog->chipsOf(AppAction::quit);
        QCOMPARE(quit.constFirst()->kind(), ShortcutChip::Kind::locked);
        QCOMPARE(quit.constFirst()->toolTip(), QStringLiteral("Built in; it cannot be changed."));

        // Removing the chord that no longer works leaves Home without chords: "None".
        home.constFirst()->removeButton()->click();
        // The row is looked up again on every try, since it changes after the removal; the chips
        // in `home` belong to the earlier state and are not used any more.
        QTRY_VERIFY(dialog->actionRow(AppAction::home)->findChild<QWidget *>(QStringLiteral("None")));
        // The override remains as an empty list. Dropping the entry would instead mean "no
        // override" and bring back Alt+H, which is what the restore button does below.
        QCOMPARE(f.controller.overrides().find(AppAction::home)->size(), 0);
        // The suppressed chord was the reason for one of the two warnings; the conflict over Alt+J
        // remains.
        QVERIFY(dialog->sectionHeader(AppActionSection::general)->warnings().size() == 1);

        // Restoring brings back the built-in chord, and the button goes.
        auto *restore =
            dialog->actionRow(AppAction::home)->findChild<QAbstractButton *>("restore:general.home");
        QVERIFY(restore);
        restore->click();
        QTRY_COMPARE(f.controller.shortcutsFor(AppAction::home), QList<AppShortcut>{alt('h')});
        QVERIFY(!dialog->actionRow(AppAction::home)->findChild<QAbstractButton *>("restore:general.home"));

        dialog->expandAllButton()->click();
        const QList<ShortcutChip *> next = dialog->chipsOf(AppAction::nextPage);
        // Next Page mixes kinds of chords: the second of its three is handled by the PDF viewer
        // itself, so its chip cannot be edited.
        QCOMPARE(next.size(), 3);
        QCOMPARE(next.at(1)->toolTip(),
                 QStringLiteral("Handled by the PDF viewer while it has the focus; it cannot be changed."));
        QVERIFY(dialog->actionRow(AppAction::scroll)->findChild<QWidget *>() != nullptr);
        // Scroll has a row but offers no way to add a chord to it.
        QVERIFY(!dialog->actionRow(AppAction::scroll)->findChild<QWidget *>("add:pdfViewer.scroll"));
        QVERIFY(dialog->actionRow(AppAction::pdfSearchTab)->findChild<QWidget *>(QStringLiteral("None")));
    }

    void resetAll_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reset");
        QTest::newRow("Cancel") << "Cancel" << false;
        QTest::newRow("Reset") << "Reset" << true;
    }

    void resetAll()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reset);
        Fixture f;
        // One change is needed first, as the reset button is disabled at the factory defaults.
        // Awaiting the task makes sure the store already has the key that is checked next.
        test::awaitTask(f.controller.setShortcuts(AppAction::home, {alt('j')}));
        QVERIFY(f.store->containsKey(QStringLiteral("settings.keyboardShortcuts")));
        KeyboardShortcutsDialog *dialog = f.open();
        QVERIFY(dialog->resetAllButton()->isEnabled());
        dialog->resetAllButton()->click();
        MaterialDialog *ask = f.top();
        QCOMPARE(ask->title(), QStringLiteral("Reset all shortcuts?"));
        f.button(ask, answer)->click();
        QTRY_COMPARE(f.controller.isAtFactoryDefaults(), reset);
        QTRY_COMPARE(dialog->resetAllButton()->isEnabled(), !reset);
        // Resetting removes the key from the store rather than writing the default chords into it;
        // Cancel leaves it there.
        QCOMPARE(f.store->containsKey(QStringLiteral("settings.keyboardShortcuts")), !reset);
    }

    // With room, the card is at most 760 by 680 and leaves 48 in each direction: a 600 by 600
    // window gives 552 by 552. If either side is too short the card takes the whole window, so 560
    // by 800 is filled completely although its height alone would do.
    void sizeFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("card");
        QTest::newRow("roomy") << QSize(1000, 800) << QSize(760, 680);
        QTest::newRow("just room") << QSize(600, 600) << QSize(552, 552);
        QTest::newRow("narrow") << QSize(560, 800) << QSize(560, 800);
        QTest::newRow("low") << QSize(1000, 560) << QSize(1000, 560);
    }

    void sizeFollowsTheWindow()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, card);
        Fixture f({}, window);
        f.open();
        QCOMPARE(f.top()->card()->size(), card);
        QCOMPARE(f.top()->fillsWindow(), card == window);
    }

    // Chords pressed to record or to search are the user's answer, even where a visible view
    // would run an action for them.
    void keysPressedForAChordRunNoAction_data()
    {
        QTest::addColumn<bool>("searching");
        QTest::newRow("recorder") << false;
        QTest::newRow("search by shortcut") << true;
    }

    // `other` has a live handler for Ctrl+T and stays visible throughout, so a chord that leaked
    // out of the recorder or the search would raise `toggled`. The same key sent to `other` at the
    // end shows that the handler does work, which gives the earlier zero its meaning.
    void keysPressedForAChordRunNoAction()
    {
        QFETCH(bool, searching);
        Fixture f;
        AppActionDispatcher dispatcher(f.controller);
        // A window of its own, under no dialog: its handlers answer whenever it is visible.
        QWidget other;
        AppActionDispatcherScope.install(&other, &dispatcher);
        int toggled = 0;
        new AppActionHandlers(&other, {{AppAction::toggleDarkMode, [&toggled] { ++toggled; }}});
        other.show();
        KeyboardShortcutsDialogSessionState::instance().expandedSections.clear();
        // Showing `other` may have taken the activation away, and the capturing widgets get the
        // focus only in the active window.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        KeyboardShortcutsDialog *dialog = f.open();
        // When searching, the task is an empty one that must not be awaited; the await below is in
        // the recorder branch for that reason.
        QCoro::Task<> recording =
            searching ? QCoro::Task<>() : dialog->recordShortcut(AppAction::home, std::nullopt);
        if (searching)
            dialog->searchByShortcutButton()->click();
        QWidget *target = searching ? dialog->keyCaptureTarget() : static_cast<QWidget *>(f.recorder());
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(toggled, 0);
        if (searching) {
            QCOMPARE(dialog->searchedShortcut(), std::optional<AppShortcut>(kCtrlT));
        } else {
            QCOMPARE(f.recorder()->recorded(), std::optional<AppShortcut>(kCtrlT));
            // Cancelling matters here: saving would move Ctrl+T from Toggle Dark Mode to Home, and
            // the last step of this test could no longer trigger the handler.
            QTest::keyClick(f.recorder(), Qt::Key_Escape);
            test::awaitTask(std::move(recording));
        }
        // Elsewhere the chord still runs its action.
        f.top()->done();
        QTRY_VERIFY(!f.top());
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE(toggled, 1);
    }

    void everyControlIsNamed()
    {
        // These overrides add conflicting and suppressed chips to the usual ones, so that their
        // controls are checked for names too.
        Fixture f(
            {{AppAction::settings, {alt('j')}}, {AppAction::about, {alt('j')}}, {AppAction::home, {kCtrlQ}}});
        KeyboardShortcutsDialog *dialog = f.open();
        dialog->expandAllButton()->click();
        QStringList unnamed;
        for (QWidget *widget : f.top()->findChildren<QWidget *>()) {
            // Only widgets the user can reach by focus need a name. One with a focus proxy passes
            // its focus on to another widget, so it is skipped.
            if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            // A widget without any accessible interface counts as unnamed. Failures are collected
            // with class and object name, so a single run reports them all.
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                               widget->objectName();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QCOMPARE(dialog->searchByShortcutButton()->accessibleName(), QStringLiteral("Search by Shortcut"));
        QCOMPARE(
            dialog->actionRow(AppAction::home)->findChild<QWidget *>("add:general.home")->accessibleName(),
            QStringLiteral("Add Shortcut"));
    }

    void keyboardMovesThroughTheList()
    {
        Fixture f;
        KeyboardShortcutsDialog *dialog = f.open({AppActionSection::general});
        ShortcutsSectionHeader *general = dialog->sectionHeader(AppActionSection::general);
        general->setFocus(Qt::TabFocusReason);
        // Down to Quit's row, where only "Add Shortcut" takes the focus (its chord is built in),
        // then to Toggle Dark Mode's chord and along its row.
        QTest::keyClick(general, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("add:general.quit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget()->objectName(),
                 dialog->chipsOf(AppAction::toggleDarkMode).constFirst()->objectName());
        // Two steps to the right lead from the first chord of the row to its "Add Shortcut"
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("add:general.toggleDarkMode"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("add:general.quit"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // Enter on "Add Shortcut" opens the recorder.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The key press started this recording, so the test has no task to await and polls for the
        // recorder's opening and closing instead.
        QTRY_VERIFY(f.recorder());
        QTest::keyClick(f.recorder(), Qt::Key_Escape);
        QTRY_VERIFY(!f.recorder());
    }
};

QTEST_MAIN(TestKeyboardShortcutsDialog)
#include "tst_keyboard_shortcuts_dialog.moc"
