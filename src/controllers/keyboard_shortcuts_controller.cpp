/*
 * Keeps the user's shortcut overrides and works out from them, the factory chords and the locked
 * chords what each action responds to. Lookups read an index built on first use. A change goes
 * through `setShortcuts` or `restoreOverrides`, which edit the overrides, drop the index, tell
 * listeners and then save, in that order. Between overlapping sections, another action's locked
 * chord beats an override, and an override beats another action's factory chord.
 */
#include "controllers/keyboard_shortcuts_controller.h"

#include "foundation/async.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace quillmere {

namespace {

// The names of a JSON object's members in document order (QJsonObject sorts them). The
// text has been validated already, so the scan only needs to skip values.
QStringList memberNamesInOrder(const QByteArray &json)
{
    QStringList names;
    qsizetype i = json.indexOf('{');
    if (i < 0)
        return names;
    ++i;
    const auto skipSpace = [&] {
        while (i < json.size() && QChar::isSpace(uchar(json.at(i))))
            ++i;
    };
    const auto stringEnd = [&](qsizetype start) { // index of the closing quote
        // A backslash takes the next byte with it, so an escaped quote does not end the string: in
        // "a\"b" the scan jumps from index 2 to 4 and stops at 5.
        qsizetype j = start + 1;
        while (j < json.size() && json.at(j) != '"')
            j += json.at(j) == '\\' ? 2 : 1;
        return j;
    };
    // For {"a":[1,2],"b":[]} the first pass takes "a", steps over the colon and walks the value:
    // the comma inside the brackets is at depth 1 and is passed over, the one after them is at
    // depth 0 and ends the value. The second pass ends at the closing brace, which is not a comma,
    // so the loop stops.
    while (i < json.size()) {
        skipSpace();
        if (i >= json.size() || json.at(i) != '"')
            break;
        const qsizetype close = stringEnd(i);
        const QByteArray token = json.mid(i, close - i + 1);
        // The parser decodes escapes, so the name matches the key in the QJsonObject. The brackets
        // are there because QJsonDocument holds an array or an object, not a bare string.
        names.append(QJsonDocument::fromJson("[" + token + "]").array().at(0).toString());
        i = close + 1;
        skipSpace();
        ++i; // the colon
        int depth = 0;
        for (; i < json.size(); ++i) {
            const char c = json.at(i);
            if (c == '"') {
                i = stringEnd(i);
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        if (i >= json.size() || json.at(i) != ',')
            break;
        ++i;
    }
    return names;
}

QString jsonStringText(const QString &text)
{
    // The reverse of the name decoding above: the text is written as a one-element array for its
    // escaping, then the two brackets are cut off, so a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool holdsLocked(AppAction owner, const AppShortcut &chord)
{
    return lockedShortcuts(owner).contains(chord);
}

} // namespace

KeyboardShortcutsController::KeyboardShortcutsController(ShortcutOverrides overrides, PreferenceStore *store,
                                                         QObject *parent)
    : Observable(parent)
    , m_store(store)
{
    for (const auto &[action, shortcuts] : overrides) {
        // Cleaned here as well, because the caller may pass overrides that did not come from
        // `parseOverrides`.
        if (isCustomizable(action))
            m_overrides.insert(action, cleanShortcuts(action, shortcuts));
    }
}

KeyboardShortcutsController::~KeyboardShortcutsController() = default;

ShortcutOverrides KeyboardShortcutsController::readInitialOverrides(const PreferenceStore &store)
{
    const std::optional<QString> text = store.getString(prefkeys::keyboardShortcuts);
    if (!text)
        return {};
    return parseOverrides(*text);
}

ShortcutOverrides KeyboardShortcutsController::parseOverrides(const QString &storedText)
{
    const QByteArray json = storedText.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Unreadable text counts as no overrides, which leaves the factory chords in force.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    ShortcutOverrides overrides;
    // Walking the names in document order keeps the overrides in the order they were saved. A
    // repeated name is skipped once it has produced an override.
    for (const QString &name : memberNamesInOrder(json)) {
        const std::optional<AppAction> action = appActionForId(name);
        if (!action || overrides.contains(*action) || !isCustomizable(*action))
            continue;
        const QJsonValue value = object.value(name);
        if (!value.isArray())
            continue;
        QList<AppShortcut> shortcuts;
        for (const QJsonValue element : value.toArray()) {
            if (const std::optional<AppShortcut> chord = AppShortcut::fromJson(element))
                shortcuts.append(*chord);
        }
        // An empty list is stored too: it means the user left the action without chords, which
        // differs from having no override, where the factory chords apply.
        overrides.insert(*action, cleanShortcuts(*action, shortcuts));
    }
    return overrides;
}

QString KeyboardShortcutsController::overridesToJsonText(const ShortcutOverrides &overrides)
{
    QStringList members;
    for (const auto &[action, shortcuts] : overrides) {
        QStringList chords;
        for (const AppShortcut &chord : shortcuts)
            chords.append(chord.toJsonText());
        members.append(jsonStringText(actionId(action)) + QStringLiteral(":[") +
                       chords.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

QList<AppShortcut> KeyboardShortcutsController::cleanShortcuts(AppAction action,
                                                               const QList<AppShortcut> &shortcuts)
{
    // Locked chords need no place in an override, since the index adds them to whatever the action
    // has.
    const QList<AppShortcut> locked = lockedShortcuts(action);
    QList<AppShortcut> cleaned;
    for (const AppShortcut &chord : shortcuts) {
        if (!cleaned.contains(chord) && !locked.contains(chord))
            cleaned.append(chord);
    }
    return cleaned;
}

QList<AppShortcut> KeyboardShortcutsController::shortcutsFor(AppAction action) const
{
    return index().shortcutsFor.value(action);
}

QList<AppShortcut> KeyboardShortcutsController::allShortcutsFor(AppAction action) const
{
    return index().allShortcutsFor.value(action);
}

QList<AppAction> KeyboardShortcutsController::actionsWithShortcut(const AppShortcut &chord) const
{
    return index().actionsWithShortcut.value(chord);
}

QList<AppAction> KeyboardShortcutsController::actionsDispatchedBy(const AppShortcut &chord) const
{
    return index().actionsDispatchedBy.value(chord);
}

QList<AppAction> KeyboardShortcutsController::conflictsFor(AppAction action, const AppShortcut &chord) const
{
    QList<AppAction> conflicts;
    for (AppAction other : actionsWithShortcut(chord)) {
        // The same chord in sections that do not overlap is no conflict.
        if (other != action && overlaps(actionSection(action), actionSection(other)))
            conflicts.append(other);
    }
    return conflicts;
}

QList<AppShortcut> KeyboardShortcutsController::suppressedShortcutsFor(AppAction action) const
{
    QList<AppShortcut> suppressed;
    const QList<AppShortcut> *own = m_overrides.find(action);
    if (!own)
        return suppressed;
    for (const AppShortcut &chord : *own) {
        if (!suppressed.contains(chord) && lockedOwnerFor(action, chord))
            suppressed.append(chord);
    }
    return suppressed;
}

std::optional<AppAction> KeyboardShortcutsController::lockedOwnerFor(AppAction action,
                                                                     const AppShortcut &chord) const
{
    for (AppAction other : allAppActions()) {
        if (other != action && overlaps(actionSection(action), actionSection(other)) &&
            holdsLocked(other, chord))
            return other;
    }
    return std::nullopt;
}

QString KeyboardShortcutsController::hintFor(AppAction action, const QString &text) const
{
    // The const lookup gives an empty list for an unknown action and does not insert one into the
    // index. Locked chords come last in the list, so one is shown only when the action has no
    // other.
    const QList<AppShortcut> &all = index().allShortcutsFor[action];
    if (all.isEmpty())
        return text;
    return text + QStringLiteral(" (") + all.constFirst().label() + QLatin1Char(')');
}

QCoro::Task<> KeyboardShortcutsController::setShortcuts(AppAction action, QList<AppShortcut> shortcuts)
{
    if (!isCustomizable(action))
        co_return;
    const QList<AppShortcut> cleaned = cleanShortcuts(action, shortcuts);
    const QList<AppShortcut> *own = m_overrides.find(action);
    // Without an override the comparison is with the chords in effect, not the factory ones. If
    // another override has claimed a factory chord the two differ, so resetting this action goes
    // on and takes the chord back.
    if (cleaned == (own ? *own : shortcutsFor(action)))
        co_return;
    // The comparison depends on order: the factory chords in another order are kept as an
    // override, because the first chord is the one shown in hints.
    if (cleaned == factoryShortcuts(action)) {
        m_overrides.remove(action);
        takeBackFactoryShortcuts(action);
    } else {
        m_overrides.insert(action, cleaned);
    }
    notify();
    co_await save();
}

QCoro::Task<> KeyboardShortcutsController::resetAction(AppAction action)
{
    return setShortcuts(action, factoryShortcuts(action));
}

QCoro::Task<> KeyboardShortcutsController::restoreOverrides(ShortcutOverrides overrides)
{
    // The given set replaces the old one whole, so nothing is taken back from other actions as
    // `setShortcuts` does. Lists equal to the factory ones are left out, so that `isCustomized`
    // stays false for them.
    m_overrides.clear();
    for (const auto &[action, shortcuts] : overrides) {
        if (!isCustomizable(action))
            continue;
        QList<AppShortcut> cleaned = cleanShortcuts(action, shortcuts);
        if (cleaned != factoryShortcuts(action))
            m_overrides.insert(action, std::move(cleaned));
    }
    notify();
    co_await save();
}

QCoro::Task<> KeyboardShortcutsController::resetToFactoryDefaults()
{
    // With nothing to reset, listeners are not told and the store is not touched.
    if (m_overrides.isEmpty())
        co_return;
    co_await restoreOverrides({});
}

QList<ShortcutUpdateNotice> KeyboardShortcutsController::updateNotices() const
{
    QList<ShortcutUpdateNotice> notices;
    for (AppAction action : allAppActions()) {
        const AppActionSection section = actionSection(action);
        // An action with an override is checked only for its own chords that are locked elsewhere.
        // One without is checked for factory chords held by others' overrides: if A's factory
        // chord K is in B's override and their sections overlap, the notice names B as owner and A
        // as the action that lost K.
        if (const QList<AppShortcut> *own = m_overrides.find(action)) {
            for (const AppShortcut &chord : *own) {
                if (const std::optional<AppAction> owner = lockedOwnerFor(action, chord))
                    notices.append({chord, *owner, action, true});
            }
            continue;
        }
        for (const AppShortcut &chord : factoryShortcuts(action)) {
            for (AppAction owner : allAppActions()) {
                const QList<AppShortcut> *held = m_overrides.find(owner);
                if (owner != action && held && held->contains(chord) &&
                    overlaps(section, actionSection(owner)))
                    notices.append({chord, owner, action, false});
            }
        }
    }
    return notices;
}

QList<ShortcutUpdateNotice> KeyboardShortcutsController::takeNewUpdateNotices()
{
    const QList<ShortcutUpdateNotice> notices = updateNotices();
    QStringList ids;
    for (const ShortcutUpdateNotice &notice : notices)
        ids.append(notice.id());
    // The old list is read before the new one is written, as the result is the difference between
    // them. Without a store it is empty, so each call returns all current notices.
    const QStringList shown =
        m_store ? m_store->getStringList(prefkeys::keyboardShortcutsNotified).value_or(QStringList())
                : QStringList();
    // Ids of notices that no longer apply leave the list, so they are shown again if they
    // come back.
    if (m_store && ids != shown)
        startDetached(m_store->setStringList(prefkeys::keyboardShortcutsNotified, ids),
                      QStringLiteral("while recording shortcut notices"));
    QList<ShortcutUpdateNotice> fresh;
    for (const ShortcutUpdateNotice &notice : notices) {
        if (!shown.contains(notice.id()))
            fresh.append(notice);
    }
    return fresh;
}

const KeyboardShortcutsController::Index &KeyboardShortcutsController::index() const
{
    if (m_index)
        return *m_index;
    Index index;
    for (AppAction action : allAppActions()) {
        const QList<AppShortcut> effective = computeShortcutsFor(action);
        QList<AppShortcut> all = effective;
        all.append(lockedShortcuts(action));
        const QList<AppShortcut> viewer = viewerShortcuts(action);
        for (const AppShortcut &chord : all) {
            QList<AppAction> &holders = index.actionsWithShortcut[chord];
            // A chord can be both in effect and locked for the same action. Actions are handled
            // one at a time, so if this one is already listed it is the last entry, and checking
            // that entry is enough to prevent a duplicate.
            if (!holders.isEmpty() && holders.constLast() == action)
                continue;
            holders.append(action);
            // The action still counts as a holder of the chord, so conflicts are found even though
            // a key press is not dispatched to it.
            if (!viewer.contains(chord))
                index.actionsDispatchedBy[chord].append(action);
        }
        index.shortcutsFor.insert(action, effective);
        index.allShortcutsFor.insert(action, all);
    }
    for (QList<AppAction> &actions : index.actionsDispatchedBy) {
        // Stable, so actions of equal priority stay in catalogue order.
        std::stable_sort(actions.begin(), actions.end(), [](AppAction a, AppAction b) {
            return sectionPriority(actionSection(a)) > sectionPriority(actionSection(b));
        });
    }
    m_index = std::move(index);
    return *m_index;
}

// Works from the overrides and the catalogue alone. It runs while the index is being built, so
// calling `shortcutsFor` or another lookup that uses `index()` from here would recurse without
// end.
QList<AppShortcut> KeyboardShortcutsController::computeShortcutsFor(AppAction action) const
{
    const AppActionSection section = actionSection(action);
    QList<AppShortcut> result;
    if (const QList<AppShortcut> *own = m_overrides.find(action)) {
        // A chord another action holds locked wins over the user's own.
        for (const AppShortcut &chord : *own) {
            if (!lockedOwnerFor(action, chord))
                result.append(chord);
        }
        return result;
    }
    for (const AppShortcut &chord : factoryShortcuts(action)) {
        // If A has factory chords K and M and an overlapping B has K in its override, A is left
        // with M. Nothing is stored for A, so K returns once B gives it up.
        const bool claimed = std::any_of(m_overrides.begin(), m_overrides.end(), [&](const auto &entry) {
            return entry.first != action && overlaps(section, actionSection(entry.first)) &&
                   entry.second.contains(chord);
        });
        if (!claimed)
            result.append(chord);
    }
    return result;
}

// Removes the action's factory chords from overlapping overrides. Say A's factory chord is K, B's
// is M, B's override is [M, K] and C's is [M, X], all overlapping. Resetting A leaves B with [M],
// its factory list, so B's override goes and B in turn takes M from C, which keeps [X]. The
// recursion ends because each deeper call follows the removal of an override.
void KeyboardShortcutsController::takeBackFactoryShortcuts(AppAction action)
{
    const QList<AppShortcut> taken = factoryShortcuts(action);
    const AppActionSection section = actionSection(action);
    for (AppAction other : m_overrides.actions()) {
        const QList<AppShortcut> *held = m_overrides.find(other);
        // An earlier step of the recursion may have removed it already.
        if (other == action || !held || !overlaps(section, actionSection(other)))
            continue;
        QList<AppShortcut> remainder = *held;
        if (remainder.removeIf([&taken](const AppShortcut &chord) { return taken.contains(chord); }) == 0)
            continue;
        if (remainder == factoryShortcuts(other)) {
            m_overrides.remove(other);
            takeBackFactoryShortcuts(other);
        } else {
            m_overrides.insert(other, std::move(remainder));
        }
    }
}

void KeyboardShortcutsController::notify()
{
    // Must come before the listeners run, or their lookups would get the old chords. References
    // into the index are invalid from here on.
    m_index.reset();
    notifyListeners();
}

QCoro::Task<> KeyboardShortcutsController::save()
{
    if (!m_store)
        co_return;
    // With no overrides the key is removed, and `readInitialOverrides` reads a missing key as
    // none.
    if (m_overrides.isEmpty())
        co_await m_store->remove(prefkeys::keyboardShortcuts);
    else
        co_await m_store->setString(prefkeys::keyboardShortcuts, overridesToJsonText(m_overrides));
}

} // namespace quillmere
