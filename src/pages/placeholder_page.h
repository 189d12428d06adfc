#pragma once

#include "navigation/app_destination.h"

#include <QScrollArea>

namespace quillmere {

// Stands in for a destination that is not built yet.
class PlaceholderPage : public QScrollArea
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &title, SymbolCodePoint icon, QWidget *parent = nullptr);

    QString title() const { return m_title; }

private:
    QString m_title;
};

} // namespace quillmere
