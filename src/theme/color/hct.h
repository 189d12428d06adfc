#pragma once

#include <cstdint>

namespace quillmere::color {

// Hue and chroma from CAM16, tone from L*. Creating one from hue/chroma/tone solves for the
// sRGB colour with that hue and tone and the closest reachable chroma; the getters then
// report what that sRGB colour actually has.
class Hct
{
public:
    static Hct from(double hue, double chroma, double tone);
    static Hct fromArgb(uint32_t argb);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    uint32_t toArgb() const { return m_argb; }

    bool operator==(const Hct &) const = default;

private:
    explicit Hct(uint32_t argb);

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    uint32_t m_argb = 0;
};

// The sRGB colour closest to the requested hue (degrees), chroma and L*: hue and L* are
// matched, chroma is as close as the gamut allows.
uint32_t solveHctToArgb(double hue, double chroma, double lstar);

} // namespace quillmere::color
