#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <stdexcept>
#include <string>

namespace quillmere {

namespace detail {
void installScopeValue(QWidget *host, const char *scopeName, QObject *value);
QObject *findScopeValue(const QWidget *from, const char *scopeName);
} // namespace detail

// Publishes on `host` every scope value that `from` sees (the nearest of each name). An
// overlay laid over the whole window sits above the root view's scopes; it takes those of
// the view that opened it, as if it were opened in its place.
void inheritScopes(QWidget *host, const QWidget *from);

// Publishes one object to every widget below the host. Widgets find it by walking up their
// parents; `of` fails with an error naming the scope, `maybeOf` answers null.
template<typename T> class Scope
{
public:
    explicit constexpr Scope(const char *name)
        : m_name(name)
    {}

    const char *name() const { return m_name; }

    void install(QWidget *host, T *value) const { detail::installScopeValue(host, m_name, value); }

    T *maybeOf(const QWidget *widget) const
    {
        return qobject_cast<T *>(detail::findScopeValue(widget, m_name));
    }

    T &of(const QWidget *widget) const
    {
        if (T *value = maybeOf(widget))
            return *value;
        throw std::logic_error(std::string("No ") + m_name + " found above " +
                               (widget ? widget->metaObject()->className() : "a null widget") +
                               ". The root view installs it; this widget is not below it.");
    }

private:
    const char *m_name;
};

} // namespace quillmere
