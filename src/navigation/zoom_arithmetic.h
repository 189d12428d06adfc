#pragma once

namespace quillmere {

// Zoom is a scale factor: 1.0 shows the content at 100 %. Shared by the PDF and web zoom.

// round(zoom x 100), halves away from zero.
int zoomPercent(double zoom);
// The nearest multiple of `stepPercent`, within the range.
double snapZoom(double stepPercent, double zoom, double minZoom, double maxZoom);
// One step up or down: a zoom on a step moves a whole step, one between steps to the next.
double steppedZoom(double stepPercent, bool increase, double zoom, double maxZoom, double minZoom);
// The slider is logarithmic: equal distances are equal zoom ratios.
double sliderValueToZoom(double value, double minZoom, double maxZoom);
double zoomToSliderValue(double zoom, double minZoom, double maxZoom);

} // namespace quillmere
