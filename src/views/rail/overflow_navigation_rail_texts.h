#pragma once

#include <QString>

namespace quillmere {

// The texts of the rail that are not destinations; the owner passes its own.
struct OverflowNavigationRailTexts
{
    // Label and tooltip of the overflow destination.
    QString more = QStringLiteral("More");
    // Labels of the toggle button while the rail is collapsed and extended.
    QString expandMenu = QStringLiteral("Expand Menu");
    QString collapseMenu = QStringLiteral("Collapse Menu");
    // Tooltip of the collapsed toggle button; its label when empty.
    QString toggleTooltip;
    // Object name of the toggle button, for tests and tools that look it up.
    QString toggleKey;

    bool operator==(const OverflowNavigationRailTexts &) const = default;
};

} // namespace quillmere
