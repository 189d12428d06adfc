#include "views/rail/rail_layout.h"

namespace quillmere {

qreal RailLayout::slotHeight(const QList<bool> &startsGroup, int index, const RailMetrics &metrics)
{
    return metrics.destinationHeight + (index > 0 && startsGroup.value(index) ? kGroupGap : 0);
}

RailLayout RailLayout::compute(const QList<bool> &startsGroup, const RailMetrics &metrics, qreal topInset,
                               qreal bottomInset, qreal availableHeight)
{
    const int count = int(startsGroup.size());
    // The margins above the destinations and the toggle button with its margin below.
    const qreal reserved = bottomInset + (topInset + kEdgeMargin) + (kEdgeMargin + metrics.destinationHeight);
    // A hair of tolerance, so that an exact fit is not lost to rounding.
    const qreal room = availableHeight - reserved + 0.0000000001;

    qreal total = 0;
    for (int i = 0; i < count; ++i)
        total += slotHeight(startsGroup, i, metrics);

    RailLayout layout;
    if (total <= room) {
        layout.visibleCount = count;
        layout.overflows = false;
        layout.moreTop = topInset + kEdgeMargin + total;
        layout.minHeight = reserved;
        return layout;
    }

    // Keep room for "More" below the destinations that stay.
    int visible = 0;
    qreal used = 0;
    while (visible < count) {
        const qreal next = used + slotHeight(startsGroup, visible, metrics);
        if (next + metrics.destinationHeight > room)
            break;
        used = next;
        ++visible;
    }
    layout.visibleCount = visible;
    layout.overflows = true;
    layout.moreTop = topInset + kEdgeMargin + used;
    layout.minHeight = reserved + metrics.destinationHeight;
    return layout;
}

} // namespace quillmere
