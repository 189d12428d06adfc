#include "views/rail/rail_metrics.h"

#include <QFontMetricsF>

namespace quillmere {

RailMetrics RailMetrics::of(const QStringList &labels, const TextStyle &labelStyle, bool extended)
{
    const QFontMetricsF fontMetrics(labelStyle.font);
    // A line is as tall as the style's line height (the font's own height when it has none).
    const qreal lineHeight = labelStyle.lineHeight > 0 ? labelStyle.lineHeight : fontMetrics.height();
    qreal widest = 0;
    for (const QString &label : labels)
        widest = qMax(widest, fontMetrics.horizontalAdvance(label));

    RailMetrics metrics;
    metrics.minWidth = kMinWidth;
    metrics.destinationHeight =
        extended && !labels.isEmpty() ? qMax(kDestinationHeight, lineHeight) : kDestinationHeight;
    // The label starts after the icon column and keeps 8 (and a pixel for rounding) behind it.
    metrics.extendedWidth = qMax(kMinExtendedWidth, widest + metrics.minWidth + 8 + 1);
    return metrics;
}

} // namespace quillmere
