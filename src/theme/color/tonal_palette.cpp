/*
 * Stores just a hue and chroma and solves for a colour afresh on each request; integer tones go
 * through the same path as fractional ones, so both agree.
 */
#include "theme/color/tonal_palette.h"

namespace quillmere::color {

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(chroma)
{}

TonalPalette TonalPalette::fromHueAndChroma(double hue, double chroma)
{
    return TonalPalette(hue, chroma);
}

TonalPalette TonalPalette::fromArgb(uint32_t argb)
{
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

uint32_t TonalPalette::tone(int tone) const
{
    return hct(tone).toArgb();
}

Hct TonalPalette::hct(double tone) const
{
    return Hct::from(m_hue, m_chroma, tone);
}

} // namespace quillmere::color
