#pragma once

#include "foundation/observable.h"
#include "shortcuts/app_action.h"
#include "shortcuts/shortcut_overrides.h"
#include "shortcuts/shortcut_update_notice.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

class PreferenceStore;

// Owns the user's shortcut overrides and answers which chords an action has, which actions
// a chord runs, what conflicts and what a newer built-in chord displaced. The only writer of
// the stored overrides.
class KeyboardShortcutsController : public Observable
{
    Q_OBJECT

public:
    // `store` may be null (nothing is persisted); otherwise it must outlive the controller.
    KeyboardShortcutsController(ShortcutOverrides overrides, PreferenceStore *store,
                                QObject *parent = nullptr);
    ~KeyboardShortcutsController() override;

    // Start-up: the stored overrides ("settings.keyboardShortcuts"). Never fails: whatever cannot be used is
    // left out and the next save rewrites the value.
    static ShortcutOverrides readInitialOverrides(const PreferenceStore &store);
    static ShortcutOverrides parseOverrides(const QString &storedText);
    // The stored form: members in the order of the overrides.
    static QString overridesToJsonText(const ShortcutOverrides &overrides);
    // Duplicates dropped (the first kept) and the action's own locked chords removed.
    static QList<AppShortcut> cleanShortcuts(AppAction action, const QList<AppShortcut> &shortcuts);

    const ShortcutOverrides &overrides() const { return m_overrides; }
    bool isCustomized(AppAction action) const { return m_overrides.contains(action); }
    bool isAtFactoryDefaults() const { return m_overrides.isEmpty(); }

    // The chords the action has now.
    QList<AppShortcut> shortcutsFor(AppAction action) const;
    // shortcutsFor followed by the action's locked chords.
    QList<AppShortcut> allShortcutsFor(AppAction action) const;
    // Every action whose allShortcutsFor holds the chord, in catalogue order.
    QList<AppAction> actionsWithShortcut(const AppShortcut &chord) const;
    // The actions a key press of the chord may run, most specific section first. Chords the
    // document viewers handle themselves are never dispatched.
    QList<AppAction> actionsDispatchedBy(const AppShortcut &chord) const;

    // Other actions of overlapping sections that also have the chord, in catalogue order.
    QList<AppAction> conflictsFor(AppAction action, const AppShortcut &chord) const;
    // Chords of the action's override that another overlapping action holds locked: they no
    // longer work for the action.
    QList<AppShortcut> suppressedShortcutsFor(AppAction action) const;
    // The first action in catalogue order, other than `action` and in an overlapping section,
    // that holds the chord locked.
    std::optional<AppAction> lockedOwnerFor(AppAction action, const AppShortcut &chord) const;

    // "Back (Ctrl+←)": the text followed by the label of the action's first chord.
    QString hintFor(AppAction action, const QString &text) const;

    QCoro::Task<> setShortcuts(AppAction action, QList<AppShortcut> shortcuts);
    QCoro::Task<> resetAction(AppAction action);
    QCoro::Task<> restoreOverrides(ShortcutOverrides overrides);
    QCoro::Task<> resetToFactoryDefaults();

    // Every current notice, in catalogue order.
    QList<ShortcutUpdateNotice> updateNotices() const;
    // The notices not shown before; records the current ones as shown.
    QList<ShortcutUpdateNotice> takeNewUpdateNotices();

private:
    struct Index
    {
        QHash<AppAction, QList<AppShortcut>> shortcutsFor;
        QHash<AppAction, QList<AppShortcut>> allShortcutsFor;
        QHash<AppShortcut, QList<AppAction>> actionsWithShortcut;
        QHash<AppShortcut, QList<AppAction>> actionsDispatchedBy;
    };

    const Index &index() const;
    QList<AppShortcut> computeShortcutsFor(AppAction action) const;
    void takeBackFactoryShortcuts(AppAction action);
    void notify();
    QCoro::Task<> save();

    ShortcutOverrides m_overrides;
    PreferenceStore *m_store;
    mutable std::optional<Index> m_index;
};

} // namespace quillmere
