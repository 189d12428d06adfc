/*
 * Presents the painted result rows, which are not widgets, to assistive technologies as a list
 * with one child per measured row. The list interface creates a row interface when its index is
 * first asked for, registers it with Qt and keeps the id in the list's m_accessibleRows, where
 * later lookups find it. A row interface holds just the list and a row number, and reads text, box
 * and state from the list at each call. The factory at the end makes Qt build the list interface
 * for the widget.
 */
#include "views/reader/search_result_list_accessible.h"

#include "views/reader/search_result_list.h"
#include "views/reader/search_result_row_measurer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

namespace quillmere {

// One row for assistive technologies: its text as name, the current match as selected.
class SearchResultRowAccessible : public QAccessibleInterface
{
public:
    SearchResultRowAccessible(SearchResultList *list, int row)
        : m_list(list)
        , m_row(row)
    {}

    // An interface can outlive its row: the list may be gone (the QPointer is then null) or its
    // heights dropped. With 5 rows measured, row 4 is valid and row 5 is not. Text, box, role and
    // state test this before they index the list's rows.
    bool isValid() const override { return m_list && m_row < m_list->measuredRowCount(); }
    // A row has no QObject, so Qt cannot find its interface by object; the registered id is the
    // way back to it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_list); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const int item = m_list->m_items.at(m_row);
        if (t == QAccessible::Name)
            return m_list->rowText(m_row);
        // A header has a negative item and its name is already the page, so just matches get the
        // page as a description.
        if (t == QAccessible::Description && item >= 0)
            return searchResultPageHeader(m_list->m_shown.at(item).pageNumber);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect box = m_list->rowRect(m_row);
        // The row's box is in viewport coordinates, while accessibility clients expect screen
        // coordinates.
        return QRect(m_list->viewport()->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() && m_list->m_items.at(m_row) < 0 ? QAccessible::Heading : QAccessible::ListItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool match = m_list->m_items.at(m_row) >= 0;
        s.focusable = match;
        s.selectable = match;
        s.focused = match && m_list->hasFocus() && m_list->focusRow() == m_row;
        // currentRow() is an optional; when empty it equals no row number, so nothing is selected.
        s.selected = match && m_list->currentRow() == m_row;
        // Rows scrolled out of view remain children and are only flagged here.
        s.offscreen = !m_list->viewport()->rect().intersects(m_list->rowRect(m_row));
        return s;
    }

private:
    QPointer<SearchResultList> m_list;
    int m_row;
};

// The list for assistive technologies: its rows as children, measured ones only (the rows
// not measured yet are not shown either).
class SearchResultListAccessible : public QAccessibleWidget
{
public:
    explicit SearchResultListAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::List, QStringLiteral("Search results"))
    {}

    SearchResultList *list() const { return static_cast<SearchResultList *>(widget()); }

    int childCount() const override { return list()->measuredRowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        SearchResultList *l = list();
        if (index < 0 || index >= l->measuredRowCount())
            return nullptr;
        auto known = l->m_accessibleRows.constFind(index);
        if (known != l->m_accessibleRows.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto *row = new SearchResultRowAccessible(l, index);
        // Registering hands the interface to Qt's cache, which keeps it until it is deleted by
        // this id, so the id must not be lost.
        l->m_accessibleRows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        for (auto it = list()->m_accessibleRows.constBegin(); it != list()->m_accessibleRows.constEnd();
             ++it) {
            if (*it == id)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // rowAt() gives -1 between rows and beside them, which becomes no child.
        const int row = list()->rowAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? child(row) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int row = list()->focusRow();
        // focusRow() does not look at whether the list has keyboard focus, so that is tested as
        // well.
        return list()->hasFocus() && row >= 0 ? child(row) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Search results");
        return QAccessibleWidget::text(t);
    }
};

namespace {

QAccessibleInterface *searchResultListFactory(const QString &className, QObject *object)
{
    // Qt passes the class name from the meta-object, namespace included, so renaming the class
    // means changing this string too. Null lets Qt go on looking for another factory.
    if (className == QLatin1String("quillmere::SearchResultList") && object && object->isWidgetType())
        return new SearchResultListAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void installSearchResultListAccessibleFactory()
{
    // The initialiser of a local static runs on the first call only, so further calls install
    // nothing.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(searchResultListFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

} // namespace quillmere
