/*
 * Reduces a white point, luminances and surround to the constants that CAM16 transforms reuse. The
 * stages of make feed each other: the degree of adaptation gives the channel gains, those and the
 * luminance factor give the white's compressed response, and that gives the achromatic response of
 * white. standard() runs make once and shares the result.
 */
#include "theme/color/viewing_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmere::color {

namespace {

double lerp(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

// CAM16's cone-response matrix (M16) applied to an XYZ triple.
Vec3 coneResponse(const Vec3 &xyz)
{
    return {xyz[0] * 0.401288 + xyz[1] * 0.650173 + xyz[2] * -0.051461,
            xyz[0] * -0.250268 + xyz[1] * 1.204414 + xyz[2] * 0.045854,
            xyz[0] * -0.002079 + xyz[1] * 0.048952 + xyz[2] * 0.953127};
}

} // namespace

ViewingConditions ViewingConditions::make(const Vec3 &whitePoint, double adaptingLuminance,
                                          double backgroundLstar, double surround, bool discountingIlluminant)
{
    const Vec3 rgbW = coneResponse(whitePoint);
    const double f = 0.8 + surround / 10.0;
    // Linear between three surround anchors: surround 2 gives f = 1.0 and c = 0.69, surround 1
    // gives 0.9 and 0.59, surround 0 gives 0.8 and 0.525.
    const double c = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d =
        discountingIlluminant ? 1.0 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);

    ViewingConditions vc;
    vc.m_nc = f;
    vc.m_c = c;
    // Gain per channel: d = 1 scales the white to 100 in each, d = 0 leaves the channels
    // unchanged.
    for (size_t i = 0; i < 3; ++i)
        vc.m_rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.m_fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.m_flRoot = std::pow(vc.m_fl, 0.25);

    // backgroundLstar must be above 0, since n = 0 would make nbb infinite.
    vc.m_n = yFromLstar(backgroundLstar) / whitePoint[1];
    vc.m_z = 1.48 + std::sqrt(vc.m_n);
    vc.m_nbb = 0.725 / std::pow(vc.m_n, 0.2);
    vc.m_ncb = vc.m_nbb;

    Vec3 rgbA{};
    for (size_t i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.m_fl * vc.m_rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    vc.m_aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.m_nbb;
    return vc;
}

const ViewingConditions &ViewingConditions::standard()
{
    static const ViewingConditions conditions =
        make(whitePointD65(), 200.0 / std::numbers::pi * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return conditions;
}

} // namespace quillmere::color
