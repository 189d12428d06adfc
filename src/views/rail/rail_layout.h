#pragma once

#include "views/rail/rail_metrics.h"

#include <QList>

namespace quillmere {

// How many destinations of the navigation rail fit into a given height; the rest go to the
// overflow menu behind a final "More" destination. The rail never scrolls.
struct RailLayout
{
    // Space between the top inset and the first destination, and between the toggle button
    // and the bottom edge.
    static constexpr qreal kEdgeMargin = 8;
    // Extra space above a destination that begins a new group.
    static constexpr qreal kGroupGap = 16;

    int visibleCount = 0;
    bool overflows = false;
    // Where the overflow menu opens, from the rail's top.
    qreal moreTop = 0;
    // Below this height the rail no longer fits; it is then laid out at this height, anchored
    // at the bottom.
    qreal minHeight = 0;

    // `startsGroup` holds one flag per destination, in order.
    static RailLayout compute(const QList<bool> &startsGroup, const RailMetrics &metrics, qreal topInset,
                              qreal bottomInset, qreal availableHeight);

    // Height of destination `index`'s slot, the group gap included.
    static qreal slotHeight(const QList<bool> &startsGroup, int index, const RailMetrics &metrics);

    bool operator==(const RailLayout &) const = default;
};

} // namespace quillmere
