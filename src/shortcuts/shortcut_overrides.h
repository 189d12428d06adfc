#pragma once

#include "shortcuts/app_action.h"

#include <QList>

#include <utility>

namespace quillmere {

// The user's chords per action, in insertion order (the order they are stored and scanned
// in). Replacing an action's chords keeps its place.
class ShortcutOverrides
{
public:
    using Entry = std::pair<AppAction, QList<AppShortcut>>;

    ShortcutOverrides() = default;
    ShortcutOverrides(std::initializer_list<Entry> entries);

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(AppAction action) const;
    // The action's chords, or nothing when it has no override (an empty list is an override).
    const QList<AppShortcut> *find(AppAction action) const;
    QList<AppAction> actions() const;

    void insert(AppAction action, QList<AppShortcut> shortcuts);
    void remove(AppAction action);
    void clear() { m_entries.clear(); }

    QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<Entry>::const_iterator end() const { return m_entries.cend(); }

    bool operator==(const ShortcutOverrides &) const = default;

private:
    QList<Entry> m_entries;
};

} // namespace quillmere
