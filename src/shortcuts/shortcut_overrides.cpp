/*
 * Keeps an ordered map in a list: lookups scan it, and insert sees to it that an action has at
 * most one entry.
 */
#include "shortcuts/shortcut_overrides.h"

#include <algorithm>

namespace quillmere {

ShortcutOverrides::ShortcutOverrides(std::initializer_list<Entry> entries)
{
    // Going through insert lets a repeated action keep its first place and take its last chords.
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

bool ShortcutOverrides::contains(AppAction action) const
{
    return find(action) != nullptr;
}

// The pointer leads into m_entries, so a later insert, remove or clear may leave it dangling.
const QList<AppShortcut> *ShortcutOverrides::find(AppAction action) const
{
    for (const Entry &entry : m_entries) {
        if (entry.first == action)
            return &entry.second;
    }
    return nullptr;
}

QList<AppAction> ShortcutOverrides::actions() const
{
    QList<AppAction> result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.first);
    return result;
}

void ShortcutOverrides::insert(AppAction action, QList<AppShortcut> shortcuts)
{
    for (Entry &entry : m_entries) {
        if (entry.first == action) {
            entry.second = std::move(shortcuts);
            return;
        }
    }
    m_entries.append({action, std::move(shortcuts)});
}

void ShortcutOverrides::remove(AppAction action)
{
    m_entries.removeIf([action](const Entry &entry) { return entry.first == action; });
}

} // namespace quillmere
