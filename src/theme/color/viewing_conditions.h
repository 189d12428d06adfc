#pragma once

#include "theme/color/argb.h"

namespace quillmere::color {

// The environment a colour is seen in, reduced to the intermediate values the CAM16
// forward and inverse transforms need, so they are computed once per environment.
class ViewingConditions
{
public:
    // whitePoint: XYZ of the adopted white. adaptingLuminance: cd/m^2 of the adapting field
    // (lux * 0.0586). backgroundLstar: L* around the colour. surround: 0 dark .. 2 average.
    static ViewingConditions make(const Vec3 &whitePoint, double adaptingLuminance, double backgroundLstar,
                                  double surround, bool discountingIlluminant);

    // sRGB-like conditions: D65, 200 lux, mid-grey background, average surround. HCT is
    // defined against these.
    static const ViewingConditions &standard();

    double n() const { return m_n; }
    double aw() const { return m_aw; }
    double nbb() const { return m_nbb; }
    double ncb() const { return m_ncb; }
    double c() const { return m_c; }
    double nc() const { return m_nc; }
    const Vec3 &rgbD() const { return m_rgbD; }
    double fl() const { return m_fl; }
    double flRoot() const { return m_flRoot; }
    double z() const { return m_z; }

private:
    ViewingConditions() = default;

    double m_n = 0;
    double m_aw = 0;
    double m_nbb = 0;
    double m_ncb = 0;
    double m_c = 0;
    double m_nc = 0;
    Vec3 m_rgbD{};
    double m_fl = 0;
    double m_flRoot = 0;
    double m_z = 0;
};

} // namespace quillmere::color
