#pragma once

#include "theme/type_scale.h"

#include <QStringList>

namespace quillmere {

// Sizes of the navigation rail that depend on its labels and on whether it is extended.
struct RailMetrics
{
    // Collapsed width of the rail (and of its icon column when extended).
    static constexpr qreal kMinWidth = 80;
    // The narrowest extended rail, whatever its labels.
    static constexpr qreal kMinExtendedWidth = 256;
    // A destination's row: the 32 high indicator with 6 above and below.
    static constexpr qreal kDestinationHeight = 44;

    qreal destinationHeight = kDestinationHeight;
    qreal minWidth = kMinWidth;
    qreal extendedWidth = kMinExtendedWidth;

    // `labels` are every text the rail may show beside an icon: the destinations' labels,
    // "More" and both toggle labels. Measured on one line in `labelStyle`.
    static RailMetrics of(const QStringList &labels, const TextStyle &labelStyle, bool extended);

    bool operator==(const RailMetrics &) const = default;
};

} // namespace quillmere
