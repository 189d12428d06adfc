#pragma once

#include "views/material/navigation_drawer_row.h"

namespace quillmere {

// A drawer row for a destination that is not built yet, marked by a "TO DO" ribbon across
// its top end corner.
class ToDoNavigationDrawerDestination : public NavigationDrawerRow
{
    Q_OBJECT

public:
    ToDoNavigationDrawerDestination(SymbolCodePoint icon, SymbolCodePoint selectedIcon, const QString &label,
                                    bool enabled, QWidget *parent = nullptr);

    static QString bannerText() { return QStringLiteral("TO DO"); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Paints the ribbon over the top end corner of a box of `size` (clipped by the caller).
void paintToDoBanner(QPainter &painter, const QSizeF &size, Qt::LayoutDirection direction);

} // namespace quillmere
