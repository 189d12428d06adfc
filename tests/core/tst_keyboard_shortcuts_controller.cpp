/*
 * Tests the controller that lays a user's shortcut overrides over the built-in chords and decides
 * which actions a chord runs. Overrides go in as stored JSON or as lists built in code; the tests
 * then look at the effective chords, dispatch order, conflicts, change signals and update notices.
 * Where saving matters, a real preference file is flushed and opened again, so what is compared
 * comes from disk. Many expectations rest on the built-in chords, such as Alt+H for Home and
 * Ctrl+1 for Vertical Single Page, so changing one of those means changing the tables here.
 */
#include "controllers/keyboard_shortcuts_controller.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "task_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using test::awaitTask;

namespace {

// JSON written with single quotes, which keeps the tables readable (raw string literals
// confuse moc).
QString json(const char *singleQuoted)
{
    // Every single quote is replaced, even an escaped one, so a value in these tables cannot
    // contain an apostrophe.
    return QString::fromUtf8(singleQuoted).replace(QLatin1Char('\''), QLatin1Char('"'));
}

// The modifiers are positional: the third member is control and the fourth is alt, as the next
// helper shows.
AppShortcut ctrl(LogicalKeyId key)
{
    return AppShortcut{key, false, true, false, false};
}

AppShortcut alt(LogicalKeyId key)
{
    return AppShortcut{key, false, false, true, false};
}

// Keeps the order of the list, so comparing the result also checks which action goes first.
QStringList names(const QList<AppAction> &actions)
{
    QStringList result;
    for (AppAction action : actions)
        result << actionName(action);
    return result;
}

// The platform is fixed so that labels such as "Ctrl+K" come out the same on whatever system runs
// the tests.
QStringList labels(const QList<AppShortcut> &shortcuts)
{
    QStringList result;
    for (const AppShortcut &chord : shortcuts)
        result << chord.label(TargetPlatform::linuxDesktop);
    return result;
}

// Each element must be a valid chord, since the parsed result is dereferenced unchecked. Malformed
// chords belong in the start-up table, which goes through readInitialOverrides() instead.
QList<AppShortcut> chordsFromJson(const QByteArray &json)
{
    QList<AppShortcut> chords;
    for (const QJsonValue value : QJsonDocument::fromJson(json).array())
        chords << *AppShortcut::fromJson(value);
    return chords;
}

// A real store in a temporary folder.
class StoreFixture
{
public:
    StoreFixture()
        : m_store(PreferenceStore::open(m_dir.filePath(QStringLiteral("preferences.json"))))
    {}

    PreferenceStore &store() { return *m_store; }
    // Asks the open store, without a flush; use reopen() to see what reached the file.
    std::optional<QString> storedOverrides() const { return m_store->getString(prefkeys::keyboardShortcuts); }

    // Reopens the file, as the next start would.
    std::unique_ptr<PreferenceStore> reopen()
    {
        // The file is read by a second store, which would miss changes that the first has not yet
        // written.
        awaitTask(m_store->flush());
        return PreferenceStore::open(m_store->filePath());
    }

private:
    // Must stay declared before the store: members are initialized in this order, and the store's
    // path comes from the folder. Destruction runs the other way, so the store goes before its
    // folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
};

} // namespace

// Tests that only look at behaviour in memory pass a null store to the controller; those that
// check what is saved use a StoreFixture.
class TestKeyboardShortcutsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever sits under the key, start-up reads what it can and never fails.
    void readInitialOverrides_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("expected"); // the overrides in their stored form

        // A row's << wants the exact type of the column. Passing through these parameters converts
        // std::nullopt and plain literals first.
        const auto row = [](const char *tag, std::optional<QString> stored, const QString &expected) {
            QTest::newRow(tag) << stored << expected;
        };
        row("absent", std::nullopt, "{}");
        row("not JSON", QStringLiteral("{\"general.home\":[{\"key\":104"), "{}");
        row("empty text", QString(), "{}");
        row("array", QStringLiteral("[{\"key\":104}]"), "{}");
        row("empty object", QStringLiteral("{}"), "{}");
        row("member not an array", json("{'general.home':{'key':104},'general.back':'Ctrl+B'}"), "{}");
        row("unknown ids skipped",
            json("{'general.nothing':[{'key':97}],'general.home':[{'key':107,'alt':true}]}"),
            json("{'general.home':[{'key':107,'alt':true}]}"));
        // A key given as text, a bare number and a null are dropped one by one; the valid chord
        // between them stays.
        row("bad chords dropped", json("{'general.home':[{'key':'107'},7,{'key':107,'alt':true},null]}"),
            json("{'general.home':[{'key':107,'alt':true}]}"));
        // The override stays although nothing in it was usable, so Home ends up with no chord
        // rather than with its built-in one.
        row("all chords bad leaves an empty override", json("{'general.home':[{'key':1.5}]}"),
            json("{'general.home':[]}"));
        row("not customizable dropped", json("{'pdfViewer.scroll':[{'key':107}],'webViewer.copyText':[]}"),
            "{}");
        // The second chord is locked to this very action and the third repeats the first, which
        // leaves one of three.
        row("duplicates and own locked chords removed",
            json("{'pdfViewer.nextPage':[{'key':107,'control':true},{'key':4294968071},{'key':107,'control':"
                 "true}]}"),
            json("{'pdfViewer.nextPage':[{'key':107,'control':true}]}"));
        // A QJsonObject sorts its keys and would give about, back, settings; the order of the text
        // has to survive, whitespace and all.
        row("document order kept",
            json("{ 'general.settings' : [ ] , 'general.back':[{'key':98,'control':true}],\n "
                 "'general.about':[{'key':4294969349}]}"),
            json("{'general.settings':[],'general.back':[{'key':98,'control':true}],'general.about':[{'key':"
                 "4294969349}]}"));
        row("names with escapes", json("{'x\\'}':[1,{'a':']'}],'general\\u002ehome':[]}"),
            json("{'general.home':[]}"));
        // This number is above 4294967296, so it also shows that keys are not cut to 32 bits on
        // the way through.
        row("unknown key numbers kept", json("{'general.home':[{'key':4295032831,'meta':true}]}"),
            json("{'general.home':[{'key':4295032831,'meta':true}]}"));
    }

    void readInitialOverrides()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, expected);
        StoreFixture fixture;
        // With no value nothing is written, so the key is absent rather than empty.
        if (stored)
            awaitTask(fixture.store().setString(prefkeys::keyboardShortcuts, *stored));
        // The reopened store lives only to the end of this statement; the overrides are used after
        // it is gone.
        const ShortcutOverrides overrides =
            KeyboardShortcutsController::readInitialOverrides(*fixture.reopen());
        // Compared as text, so the order of actions and chords counts too.
        QCOMPARE(KeyboardShortcutsController::overridesToJsonText(overrides), expected);
    }

    // A boolean under the key must read as no overrides.
    void valueOfAnotherTypeReadsAsNone()
    {
        StoreFixture fixture;
        awaitTask(fixture.store().setBool(prefkeys::keyboardShortcuts, true));
        QVERIFY(KeyboardShortcutsController::readInitialOverrides(fixture.store()).isEmpty());
    }

    void dispatchOrderWithBuiltInChords()
    {
        KeyboardShortcutsController controller({}, nullptr);
        // Sections that cannot be active together share Ctrl+F; the most specific goes first.
        QCOMPARE(names(controller.actionsDispatchedBy(ctrl('f'))),
                 (QStringList{"aboutLibrariesSearchField", "pdfSearchField", "webSearchField",
                              "settingsSearchField"}));
        // Sharing a chord is a conflict only where both sections can be active, so the four owners
        // of Ctrl+F do not clash.
        QVERIFY(controller.conflictsFor(AppAction::pdfSearchField, ctrl('f')).isEmpty());
        // The viewer handles its own keys: listed, never dispatched.
        const AppShortcut pageDown{LogicalKey::pageDown};
        QVERIFY(controller.allShortcutsFor(AppAction::nextPage).contains(pageDown));
        QVERIFY(controller.actionsDispatchedBy(pageDown).isEmpty());
        QVERIFY(controller.actionsDispatchedBy(ctrl('c')).isEmpty());
        QCOMPARE(names(controller.actionsDispatchedBy(ctrl('q'))), QStringList{"quit"});
        // The PDF and web viewers each have Ctrl+Down; both are returned, the PDF action first.
        QCOMPARE(names(controller.actionsDispatchedBy(ctrl(LogicalKey::arrowDown))),
                 (QStringList{"nextPage", "webNextPage"}));
        // A hint is the given text with a chord label in parentheses; the last of these three gets
        // the bare text back.
        QCOMPARE(controller.hintFor(AppAction::back, "Back"), QStringLiteral("Back (Ctrl+←)"));
        QCOMPARE(controller.hintFor(AppAction::zoomIn, "Zoom In"), QStringLiteral("Zoom In (Ctrl+=)"));
        QCOMPARE(controller.hintFor(AppAction::pdfSearchTab, "Search"), QStringLiteral("Search"));
    }

    void sharedChordRunsTheSpecificActionFirst()
    {
        // Only overrides can give a general and a PDF action the same chord.
        KeyboardShortcutsController controller(
            {{AppAction::home, {ctrl('k')}}, {AppAction::nextPage, {ctrl('k')}}}, nullptr);
        // Home comes first in the overrides but second here, so the order follows how specific the
        // section is, not the order of the overrides.
        QCOMPARE(names(controller.actionsDispatchedBy(ctrl('k'))), (QStringList{"nextPage", "home"}));
        QCOMPARE(names(controller.conflictsFor(AppAction::home, ctrl('k'))), QStringList{"nextPage"});
    }

    void conflictsFollowOverlappingSections()
    {
        KeyboardShortcutsController controller({}, nullptr);
        // General overlaps every section, so recording Ctrl+1 for Home meets the PDF action.
        QCOMPARE(names(controller.conflictsFor(AppAction::home, ctrl('1'))),
                 QStringList{"verticalSinglePage"});
        // The PDF viewer's Ctrl+Down is no conflict for the web viewer, as those two sections do
        // not overlap.
        QVERIFY(controller.conflictsFor(AppAction::webNextPage, ctrl(LogicalKey::arrowDown)).isEmpty());
        // A locked chord is reported as a conflict like any other.
        QCOMPARE(names(controller.conflictsFor(AppAction::home, ctrl('q'))), QStringList{"quit"});

        // Once Home holds Ctrl+1 the PDF action has lost it.
        KeyboardShortcutsController claimed({{AppAction::home, {ctrl('1')}}}, nullptr);
        // An override on one action takes the chord from another action's built-in list, though
        // that action has no override of its own.
        QVERIFY(claimed.shortcutsFor(AppAction::verticalSinglePage).isEmpty());
        QCOMPARE(names(claimed.actionsDispatchedBy(ctrl('1'))), QStringList{"home"});
    }

    void lockedChordsWinOverOverrides()
    {
        // Home is given Q, K, Q: the override keeps Q and K, only K works, and Q is listed as
        // suppressed with Quit as its owner.
        KeyboardShortcutsController controller(
            {{AppAction::home, {ctrl('q'), ctrl('k'), ctrl('q')}}, {AppAction::webZoomIn, {ctrl('=')}}},
            nullptr);
        // Ctrl+Q stays in the override (deduplicated) but no longer works for Home.
        QCOMPARE(labels(controller.overrides().find(AppAction::home)
                            ? *controller.overrides().find(AppAction::home)
                            : QList<AppShortcut>{}),
                 (QStringList{"Ctrl+Q", "Ctrl+K"}));
        QCOMPARE(labels(controller.shortcutsFor(AppAction::home)), QStringList{"Ctrl+K"});
        QCOMPARE(labels(controller.suppressedShortcutsFor(AppAction::home)), QStringList{"Ctrl+Q"});
        QCOMPARE(controller.lockedOwnerFor(AppAction::home, ctrl('q')), std::optional(AppAction::quit));
        // The PDF zoom's locked chord does not reach the web viewer's section.
        QCOMPARE(labels(controller.shortcutsFor(AppAction::webZoomIn)), QStringList{"Ctrl+="});
        QVERIFY(controller.suppressedShortcutsFor(AppAction::webZoomIn).isEmpty());
    }

    // Each row starts from stored overrides, makes one change, and gives the stored text and the
    // number of changed signals that must follow.
    void setShortcuts_data()
    {
        QTest::addColumn<QString>("initial"); // stored overrides before
        QTest::addColumn<AppAction>("action");
        QTest::addColumn<QByteArray>("chords"); // JSON array, or "reset"
        QTest::addColumn<QString>("expected");  // stored overrides after; "" when the key is removed
        QTest::addColumn<int>("notifications");

        // Stands for no stored overrides; the test then writes no key at all.
        const QString none;
        // Ctrl+1 (Vertical Single Page) taken by Home, whose Alt+H is taken by Settings.
        const QString chain = json("{'general.home':[{'key':104,'alt':true},{'key':49,'control':true}],"
                                   "'webViewer.searchField':[{'key':49,'control':true}],"
                                   "'general.settings':[{'key':44,'control':true},{'key':104,'alt':true}]}");
        // Resetting Vertical Single Page takes Ctrl+1 from Home. That leaves Home with just its
        // built-in Alt+H, so its override goes, and Alt+H is in turn taken from Settings, whose
        // override goes too. The web search field keeps Ctrl+1 because its section does not
        // overlap the PDF one. The whole chain gives a single signal.
        QTest::newRow("factory chords taken back, recursively")
            << chain << AppAction::verticalSinglePage << QByteArray("reset")
            << json("{'webViewer.searchField':[{'key':49,'control':true}]}") << 1;
        // Home loses Ctrl+1 but keeps Ctrl+K, which is not its built-in list, so a shorter
        // override remains.
        QTest::newRow("take back leaves a remainder")
            << json("{'general.home':[{'key':107,'control':true},{'key':49,'control':true}]}")
            << AppAction::verticalSinglePage << QByteArray("reset")
            << json("{'general.home':[{'key':107,'control':true}]}") << 1;
        // An empty list is a real setting, stored as such: the action has no chords.
        QTest::newRow("empty override")
            << none << AppAction::home << QByteArray("[]") << json("{'general.home':[]}") << 1;
        QTest::newRow("own locked chord ignored")
            << none << AppAction::zoomIn
            << json("[{'key':61,'control':true},{'key':61,'control':true,'shift':true}]").toUtf8()
            << json("{'pdfViewer.zoomIn':[{'key':61,'control':true,'shift':true}]}") << 1;
        // Once the locked chord is filtered out nothing is left, yet this must not be stored as an
        // empty override the way "[]" is.
        QTest::newRow("only the own locked chord: no change")
            << none << AppAction::zoomIn << json("[{'key':61,'control':true}]").toUtf8() << QString() << 0;
        // The first occurrence decides the place: K, H, K becomes K, H.
        QTest::newRow("duplicates removed")
            << none << AppAction::home
            << json("[{'key':107,'alt':true},{'key':104,'alt':true},{'key':107,'alt':true}]").toUtf8()
            << json("{'general.home':[{'key':107,'alt':true},{'key':104,'alt':true}]}") << 1;
        // Setting exactly the built-in list is the same as having no override, so the entry
        // disappears while the empty one for Back stays.
        QTest::newRow("factory list removes the override")
            << json("{'general.back':[],'general.home':[{'key':107,'alt':true}]}") << AppAction::home
            << json("[{'key':104,'alt':true}]").toUtf8() << json("{'general.back':[]}") << 1;
        // Home is replaced where it stands and not moved behind Back.
        QTest::newRow("change keeps the override's place")
            << json("{'general.home':[],'general.back':[]}") << AppAction::home
            << json("[{'key':4294969349}]").toUtf8()
            << json("{'general.home':[{'key':4294969349}],'general.back':[]}") << 1;
        QTest::newRow("not customizable")
            << none << AppAction::scroll << json("[{'key':107,'alt':true}]").toUtf8() << QString() << 0;
        QTest::newRow("same as now") << json("{'general.home':[{'key':107,'alt':true}]}") << AppAction::home
                                     << json("[{'key':107,'alt':true}]").toUtf8()
                                     << json("{'general.home':[{'key':107,'alt':true}]}") << 0;
    }

    void setShortcuts()
    {
        QFETCH(QString, initial);
        QFETCH(AppAction, action);
        QFETCH(QByteArray, chords);
        QFETCH(QString, expected);
        QFETCH(int, notifications);

        StoreFixture fixture;
        // An empty initial text means that the key is never set.
        if (!initial.isEmpty())
            awaitTask(fixture.store().setString(prefkeys::keyboardShortcuts, initial));
        KeyboardShortcutsController controller(
            KeyboardShortcutsController::readInitialOverrides(fixture.store()), &fixture.store());
        // Created after the controller has its overrides, so it counts only signals from the one
        // change below.
        QSignalSpy changed(&controller, &KeyboardShortcutsController::changed);
        if (chords == "reset")
            awaitTask(controller.resetAction(action));
        else
            awaitTask(controller.setShortcuts(action, chordsFromJson(chords)));
        QCOMPARE(changed.size(), notifications);
        // A removed key becomes an empty string here, which is how the table writes "no key".
        const std::optional<QString> stored = fixture.reopen()->getString(prefkeys::keyboardShortcuts);
        QCOMPARE(stored.value_or(QString()), expected);
        // Memory must agree with the file. Without overrides the text form is "{}" while the store
        // has no key, hence the mapping.
        QCOMPARE(KeyboardShortcutsController::overridesToJsonText(controller.overrides()),
                 expected.isEmpty() ? QStringLiteral("{}") : expected);
    }

    void factoryChordsComeBackAfterTakeBack()
    {
        KeyboardShortcutsController controller({{AppAction::home, {alt('h'), ctrl('1')}}}, nullptr);
        QVERIFY(controller.shortcutsFor(AppAction::verticalSinglePage).isEmpty());
        // Resetting the action that lost Ctrl+1 takes it back from Home. Home is then left with
        // Alt+H alone, its built-in list, so no override remains anywhere.
        awaitTask(controller.resetAction(AppAction::verticalSinglePage));
        QCOMPARE(labels(controller.shortcutsFor(AppAction::verticalSinglePage)), QStringList{"Ctrl+1"});
        QVERIFY(controller.isAtFactoryDefaults());
        QVERIFY(!controller.isCustomized(AppAction::home));
    }

    void emptyOverrideDiffersFromNone()
    {
        KeyboardShortcutsController controller({}, nullptr);
        // The empty list is kept as an override, so the built-in Ctrl+Left no longer works and the
        // hint loses its suffix.
        awaitTask(controller.setShortcuts(AppAction::back, {}));
        QVERIFY(controller.isCustomized(AppAction::back));
        QVERIFY(controller.shortcutsFor(AppAction::back).isEmpty());
        QCOMPARE(controller.hintFor(AppAction::back, "Back"), QStringLiteral("Back"));
        QVERIFY(controller.actionsDispatchedBy(ctrl(LogicalKey::arrowLeft)).isEmpty());
    }

    void restoreAndResetAll()
    {
        StoreFixture fixture;
        KeyboardShortcutsController controller({}, &fixture.store());
        // Restored lists are tidied like any others: Home's duplicate collapses, Back's equals its
        // built-in list and is dropped, and the one for copyText is not kept.
        awaitTask(controller.restoreOverrides({{AppAction::home, {alt('k'), alt('k')}},
                                               {AppAction::back, factoryShortcuts(AppAction::back)},
                                               {AppAction::copyText, {alt('c')}}}));
        QCOMPARE(fixture.storedOverrides(), json("{'general.home':[{'key':107,'alt':true}]}"));

        QSignalSpy changed(&controller, &KeyboardShortcutsController::changed);
        awaitTask(controller.resetToFactoryDefaults());
        QCOMPARE(changed.size(), 1);
        QVERIFY(controller.isAtFactoryDefaults());
        // With nothing left to store the key itself is removed, not written as "{}".
        QVERIFY(!fixture.reopen()->containsKey(prefkeys::keyboardShortcuts));
        // A second reset changes nothing, so the signal count stays at one.
        awaitTask(controller.resetToFactoryDefaults());
        QCOMPARE(changed.size(), 1);
    }

    void updateNoticesAreShownOnceWhileTheyApply()
    {
        StoreFixture fixture;
        // Settings took Alt+H (Home's built-in chord); Home was given Ctrl+Q, which Quit holds locked.
        KeyboardShortcutsController controller(
            {{AppAction::settings, {alt('h')}}, {AppAction::home, {ctrl('q')}}}, &fixture.store());
        QList<ShortcutUpdateNotice> notices = controller.takeNewUpdateNotices();
        QCOMPARE(notices.size(), 1);
        // The members are the chord, the action that holds it, the action that goes without it,
        // and whether the holder has it locked. There is no notice about Alt+H yet, because Home
        // has an override and so does not miss its built-in chord.
        QCOMPARE(notices.at(0), (ShortcutUpdateNotice{ctrl('q'), AppAction::quit, AppAction::home, true}));
        // The id puts the action that goes without first, then the holder, then the chord as JSON.
        // It is what gets stored, so a change of its form would make old notices appear again.
        QCOMPARE(notices.at(0).id(), json("general.home|general.quit|{'key':113,'control':true}"));

        // Without its override Home misses its built-in Alt+H; the locked notice no longer applies.
        awaitTask(controller.restoreOverrides({{AppAction::settings, {alt('h')}}}));
        notices = controller.takeNewUpdateNotices();
        QCOMPARE(notices,
                 (QList<ShortcutUpdateNotice>{{alt('h'), AppAction::settings, AppAction::home, false}}));
        QCOMPARE(notices.at(0).id(), json("general.home|general.settings|{'key':104,'alt':true}"));
        // Taking the notices marks them as shown, so a second call returns none while the
        // situation lasts.
        QVERIFY(controller.takeNewUpdateNotices().isEmpty());
        // Only the notice that still applies is remembered; the id of the earlier one about Ctrl+Q
        // is gone from the list.
        QCOMPARE(fixture.reopen()->getStringList(prefkeys::keyboardShortcutsNotified),
                 QStringList{notices.at(0).id()});

        // Resolved, then back: shown again.
        awaitTask(controller.resetAction(AppAction::settings));
        // This call belongs to the sequence: the notices are taken while the clash is resolved,
        // and the remembered list is then empty. That is why the same clash counts as new further
        // down.
        QVERIFY(controller.takeNewUpdateNotices().isEmpty());
        QCOMPARE(fixture.store().getStringList(prefkeys::keyboardShortcutsNotified), QStringList{});
        awaitTask(controller.setShortcuts(AppAction::settings, {alt('h')}));
        QCOMPARE(controller.takeNewUpdateNotices().size(), 1);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestKeyboardShortcutsController)
#include "tst_keyboard_shortcuts_controller.moc"
