/*
 * Checks that the settings chord reaches the menu when it changes and not otherwise. A recording
 * sender takes the place of the real one; the test changes chords through the controller, waits
 * for each change, then compares how many argument maps arrived and what the last one held.
 */
#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/settings_menu_shortcut_sync.h"
#include "shortcuts/logical_key.h"
#include "task_test_support.h"

#include <QTest>

using namespace quillmere;

class TestSettingsMenuShortcutSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheSettingsChordWithoutRepeats()
    {
        KeyboardShortcutsController shortcuts(ShortcutOverrides{}, nullptr);
        QList<QVariantMap> sent;
        // `sent` is declared before `sync` because the sender holds a reference to it and already
        // runs during construction, which is how the first message gets there.
        SettingsMenuShortcutSync sync(shortcuts,
                                      [&sent](const QString &method, const QVariantMap &arguments) {
                                          if (method == QLatin1String(SettingsMenuShortcutSync::kMethod))
                                              sent.append(arguments);
                                          return QString();
                                      });
        // The built-in chord at once.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.last().value(QStringLiteral("keyEquivalent")).toString(), QStringLiteral(","));

        const AppShortcut chord{LogicalKey::character('k'), true, false, false, true};
        test::awaitTask(shortcuts.setShortcuts(AppAction::settings, {chord}));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last(), macMenuShortcutArguments(chord));

        // Another action's chord changes nothing on the menu: nothing is sent.
        test::awaitTask(
            shortcuts.setShortcuts(AppAction::home, {AppShortcut{LogicalKey::character('j'), true}}));
        // Even an explicit sync() sends nothing while the settings chord is unchanged, so the
        // count stays at 2: the built-in chord and the 'k' chord.
        sync.sync();
        QCOMPARE(sent.size(), 2);

        // No chord left: the cleared form removes it.
        test::awaitTask(shortcuts.setShortcuts(AppAction::settings, {}));
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.last(), macMenuShortcutArguments(std::nullopt));
    }
};

QTEST_GUILESS_MAIN(TestSettingsMenuShortcutSync)
#include "tst_settings_menu_shortcut_sync.moc"
