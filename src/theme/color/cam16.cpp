/*
 * Converts colours to and from the CAM16 appearance model. fromXyz() runs the model forwards: cone
 * responses, compression, opponent axes, then hue, chroma, lightness and the UCS coordinates that
 * distance() compares. toXyz() runs the same steps backwards from hue, chroma and J alone. Both
 * directions depend on the viewing conditions, so a round trip gives the colour back only when the
 * same conditions are passed to each.
 */
#include "theme/color/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmere::color {

namespace {

constexpr double kPi = std::numbers::pi;

double signum(double value)
{
    return value < 0 ? -1.0 : value == 0 ? 0.0 : 1.0;
}

// The part of the eccentricity/chroma relation that only depends on the environment.
double chromaFactor(const ViewingConditions &vc)
{
    return std::pow(1.64 - std::pow(0.29, vc.n()), 0.73);
}

} // namespace

Cam16 Cam16::fromArgb(uint32_t argb, const ViewingConditions &conditions)
{
    return fromXyz(xyzFromArgb(argb), conditions);
}

Cam16 Cam16::fromXyz(const Vec3 &xyz, const ViewingConditions &vc)
{
    const double x = xyz[0];
    const double y = xyz[1];
    const double z = xyz[2];

    // Cone responses, then discount the illuminant.
    const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
    const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
    const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;
    const double rD = vc.rgbD()[0] * rC;
    const double gD = vc.rgbD()[1] * gC;
    const double bD = vc.rgbD()[2] * bC;

    // Post-adaptation compression.
    const double rAF = std::pow(vc.fl() * std::abs(rD) / 100.0, 0.42);
    const double gAF = std::pow(vc.fl() * std::abs(gD) / 100.0, 0.42);
    const double bAF = std::pow(vc.fl() * std::abs(bD) / 100.0, 0.42);
    // The curve is applied to the magnitude and the sign is put back here, because pow() has no
    // real result for a negative base with a fractional exponent. Results stay below 400 in
    // magnitude.
    const double rA = signum(rD) * 400.0 * rAF / (rAF + 27.13);
    const double gA = signum(gD) * 400.0 * gAF / (gAF + 27.13);
    const double bA = signum(bD) * 400.0 * bAF / (bAF + 27.13);

    // Opponent axes: redness-greenness and yellowness-blueness.
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    const double atanDegrees = std::atan2(b, a) * 180.0 / kPi;
    // atan2() gives -180 to 180, so negative angles are shifted: -90 becomes 270.
    const double hue = atanDegrees < 0      ? atanDegrees + 360.0
                       : atanDegrees >= 360 ? atanDegrees - 360.0
                                            : atanDegrees;
    const double hueRadians = hue * kPi / 180.0;

    const double ac = p2 * vc.nbb();
    const double j = 100.0 * std::pow(ac / vc.aw(), vc.c() * vc.z());
    const double q = 4.0 / vc.c() * std::sqrt(j / 100.0) * (vc.aw() + 4.0) * vc.flRoot();

    const double huePrime = hue < 20.14 ? hue + 360 : hue;
    // This factor runs from 0.7 to 1.2 with the hue. Cosine repeats every 360 degrees, so toXyz()
    // can use the hue unshifted and get the same value.
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc() * vc.ncb();
    // For black, a, b and u are all 0; the 0.305 keeps this from being zero divided by zero.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * chromaFactor(vc);

    Cam16 cam;
    cam.m_hue = hue;
    cam.m_chroma = alpha * std::sqrt(j / 100.0);
    cam.m_j = j;
    cam.m_q = q;
    cam.m_m = cam.m_chroma * vc.flRoot();
    cam.m_s = 50.0 * std::sqrt(alpha * vc.c() / (vc.aw() + 4.0));
    // Bends J so that 0 and 100 stay put and the middle is lifted: 50 becomes 85 / 1.35, about 63.
    cam.m_jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = std::log(1.0 + 0.0228 * cam.m_m) / 0.0228;
    cam.m_astar = mstar * std::cos(hueRadians);
    cam.m_bstar = mstar * std::sin(hueRadians);
    return cam;
}

// Fills in the other values from J, C and h with the formulas of fromXyz(). The hue is stored as
// passed, and nothing checks that the colour can be displayed; toArgb() ends in a clamp of each
// channel, which can shift the hue.
Cam16 Cam16::fromJch(double j, double c, double h, const ViewingConditions &vc)
{
    Cam16 cam;
    cam.m_hue = h;
    cam.m_chroma = c;
    cam.m_j = j;
    cam.m_q = 4.0 / vc.c() * std::sqrt(j / 100.0) * (vc.aw() + 4.0) * vc.flRoot();
    cam.m_m = c * vc.flRoot();
    // Reverses chroma = alpha * sqrt(J / 100) from fromXyz(): chroma 30 at J 25 gives 60.
    const double alpha = c / std::sqrt(j / 100.0);
    cam.m_s = 50.0 * std::sqrt(alpha * vc.c() / (vc.aw() + 4.0));
    const double hueRadians = h * kPi / 180.0;
    cam.m_jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = 1.0 / 0.0228 * std::log(1.0 + 0.0228 * cam.m_m);
    cam.m_astar = mstar * std::cos(hueRadians);
    cam.m_bstar = mstar * std::sin(hueRadians);
    return cam;
}

Vec3 Cam16::toXyz(const ViewingConditions &vc) const
{
    // J = 0 would divide by zero. Black and greys go on with alpha 0, which makes t, gamma, a and
    // b 0 as well.
    const double alpha = m_chroma == 0.0 || m_j == 0.0 ? 0.0 : m_chroma / std::sqrt(m_j / 100.0);
    const double t = std::pow(alpha / chromaFactor(vc), 1.0 / 0.9);
    const double hRad = m_hue * kPi / 180.0;

    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw() * std::pow(m_j / 100.0, 1.0 / vc.c() / vc.z());
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc() * vc.ncb();
    const double p2 = ac / vc.nbb();

    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // With the hue angle known, a and b share a single unknown length, gamma, which is solved for
    // here from t and p2.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;

    // Undo the compression, the illuminant discount and the cone transform.
    auto uncompress = [&](double adapted) {
        // Solves x = 400 * F / (F + 27.13) for F, so 200 gives 27.13. The max() covers magnitudes
        // above 400, where the denominator turns negative and pow() would fail.
        const double base = std::max(0.0, 27.13 * std::abs(adapted) / (400.0 - std::abs(adapted)));
        return signum(adapted) * (100.0 / vc.fl()) * std::pow(base, 1.0 / 0.42);
    };
    const double rF = uncompress(rA) / vc.rgbD()[0];
    const double gF = uncompress(gA) / vc.rgbD()[1];
    const double bF = uncompress(bA) / vc.rgbD()[2];

    return {1.86206786 * rF - 1.01125463 * gF + 0.14918677 * bF,
            0.38752654 * rF + 0.62144744 * gF - 0.00897398 * bF,
            -0.01584150 * rF - 0.03412294 * gF + 1.04996444 * bF};
}

uint32_t Cam16::toArgb(const ViewingConditions &conditions) const
{
    const Vec3 xyz = toXyz(conditions);
    return argbFromXyz(xyz[0], xyz[1], xyz[2]);
}

double Cam16::distance(const Cam16 &other) const
{
    const double dJ = m_jstar - other.m_jstar;
    const double dA = m_astar - other.m_astar;
    const double dB = m_bstar - other.m_bstar;
    // The power flattens large differences: a straight-line distance of 10 gives about 6.0.
    return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

} // namespace quillmere::color
