#pragma once

#include "navigation/app_destination.h"

#include <QList>

namespace quillmere::test {

// Histories read in the product's own numbers (0 to 9, 100 to 108), as tables give them.
inline QList<int> locationNumbers(const QList<quillmere::NavigationLocation> &locations)
{
    QList<int> numbers;
    for (quillmere::NavigationLocation location : locations)
        numbers << quillmere::toInt(location);
    return numbers;
}

} // namespace quillmere::test
