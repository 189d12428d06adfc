/*
 * Stores named objects on widgets and finds them by walking up the parents. Each host carries one
 * table as a child object, created at the first install; a lookup takes the nearest live value of
 * a name.
 */
#include "views/scope.h"

#include <QHash>

namespace quillmere::detail {

namespace {

// Holds the scopes a widget publishes. A child object, so it dies with its host.
class ScopeTable : public QObject
{
public:
    using QObject::QObject;
    // Guarded pointers: the table does not own its values, and a destroyed one reads null.
    QHash<QByteArray, QPointer<QObject>> values;
};

constexpr const char *kTableName = "quillmere.scopes";

ScopeTable *tableOf(const QWidget *widget)
{
    for (QObject *child : widget->children()) {
        // The cast rests on the object name alone, so no other child of a widget may carry it.
        if (child->objectName() == QLatin1String(kTableName))
            return static_cast<ScopeTable *>(child);
    }
    return nullptr;
}

} // namespace

void installScopeValue(QWidget *host, const char *scopeName, QObject *value)
{
    ScopeTable *table = tableOf(host);
    if (!table) {
        table = new ScopeTable(host);
        table->setObjectName(QLatin1String(kTableName));
    }
    table->values.insert(QByteArray(scopeName), value);
}

QObject *findScopeValue(const QWidget *from, const char *scopeName)
{
    const QByteArray key(scopeName);
    for (const QWidget *w = from; w; w = w->parentWidget()) {
        if (const ScopeTable *table = tableOf(w)) {
            const auto it = table->values.constFind(key);
            // A null entry does not end the search; a host further up may still hold a live value.
            if (it != table->values.constEnd() && it.value())
                return it.value();
        }
    }
    return nullptr;
}

} // namespace quillmere::detail

namespace quillmere {

void inheritScopes(QWidget *host, const QWidget *from)
{
    // Collected before installing, so no table changes while it is being walked. The walk goes
    // from the nearest widget up, so the first value seen for a name wins. The result is a copy:
    // later installs above `from` do not reach the host.
    QHash<QByteArray, QObject *> seen;
    for (const QWidget *w = from; w; w = w->parentWidget()) {
        if (const detail::ScopeTable *table = detail::tableOf(w)) {
            for (auto it = table->values.constBegin(); it != table->values.constEnd(); ++it) {
                if (it.value() && !seen.contains(it.key()))
                    seen.insert(it.key(), it.value());
            }
        }
    }
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
        detail::installScopeValue(host, it.key().constData(), it.value());
}

} // namespace quillmere
