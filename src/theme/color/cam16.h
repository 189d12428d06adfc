#pragma once

#include "theme/color/viewing_conditions.h"

#include <cstdint>

namespace quillmere::color {

// A colour in the CAM16 appearance model: hue and chroma here are what HCT builds on, the
// UCS coordinates (jstar, astar, bstar) are the ones to measure distances in.
class Cam16
{
public:
    static Cam16 fromArgb(uint32_t argb, const ViewingConditions &conditions = ViewingConditions::standard());
    static Cam16 fromXyz(const Vec3 &xyz, const ViewingConditions &conditions);
    // From lightness J, chroma C and hue h (degrees).
    static Cam16 fromJch(double j, double c, double h,
                         const ViewingConditions &conditions = ViewingConditions::standard());

    uint32_t toArgb(const ViewingConditions &conditions = ViewingConditions::standard()) const;
    Vec3 toXyz(const ViewingConditions &conditions) const;

    // Perceptual distance in CAM16-UCS.
    double distance(const Cam16 &other) const;

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double j() const { return m_j; }
    double q() const { return m_q; }
    double m() const { return m_m; }
    double s() const { return m_s; }
    double jstar() const { return m_jstar; }
    double astar() const { return m_astar; }
    double bstar() const { return m_bstar; }

private:
    Cam16() = default;

    double m_hue = 0;
    double m_chroma = 0;
    double m_j = 0;
    double m_q = 0;
    double m_m = 0;
    double m_s = 0;
    double m_jstar = 0;
    double m_astar = 0;
    double m_bstar = 0;
};

} // namespace quillmere::color
