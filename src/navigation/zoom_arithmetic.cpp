/*
 * Converts zoom factors to percentages, steps and slider positions, keeping results within the
 * given range where one is passed.
 */
#include "navigation/zoom_arithmetic.h"

#include <algorithm>
#include <cmath>

namespace quillmere {

int zoomPercent(double zoom)
{
    return static_cast<int>(std::round(zoom * 100)); // std::round goes away from zero at halves
}

double snapZoom(double stepPercent, double zoom, double minZoom, double maxZoom)
{
    const double n = std::round(zoom * 100 / stepPercent);
    return std::clamp(stepPercent * n / 100, minZoom, maxZoom);
}

double steppedZoom(double stepPercent, bool increase, double zoom, double maxZoom, double minZoom)
{
    const double u = zoom * 100 / stepPercent;
    // The small tolerance absorbs rounding errors, so a zoom a hair off a step counts as on it.
    // With steps of 25, zoom 1.25 gives u = 5, hence 1.5 up and 1.0 down; 1.3 gives 5.2, hence 1.5
    // and 1.25.
    const double n = increase ? std::floor(u + 0.000001) + 1 : std::ceil(u - 0.000001) - 1;
    return std::clamp(stepPercent * n / 100, minZoom, maxZoom);
}

double sliderValueToZoom(double value, double minZoom, double maxZoom)
{
    if (maxZoom <= minZoom)
        return minZoom;
    // For a range of 1 to 4, the middle value 0.5 gives 2.
    return minZoom * std::pow(maxZoom / minZoom, std::clamp(value, 0.0, 1.0));
}

double zoomToSliderValue(double zoom, double minZoom, double maxZoom)
{
    if (maxZoom <= minZoom)
        return 0;
    return std::clamp(std::log(zoom / minZoom) / std::log(maxZoom / minZoom), 0.0, 1.0);
}

} // namespace quillmere
