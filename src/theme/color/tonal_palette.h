#pragma once

#include "theme/color/hct.h"

#include <cstdint>

namespace quillmere::color {

// One hue and chroma at every tone. Tones whose chroma the gamut cannot reach come out at
// the most colourful sRGB colour with that hue and tone.
class TonalPalette
{
public:
    // A grey palette; useful as a placeholder value.
    TonalPalette() = default;

    static TonalPalette fromHueAndChroma(double hue, double chroma);
    // The hue and chroma of the given colour.
    static TonalPalette fromArgb(uint32_t argb);

    // tone in 0..100.
    uint32_t tone(int tone) const;
    // For tones that contrast adjustments leave fractional.
    Hct hct(double tone) const;

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

    bool operator==(const TonalPalette &) const = default;

private:
    TonalPalette(double hue, double chroma);

    double m_hue = 0;
    double m_chroma = 0;
};

} // namespace quillmere::color
