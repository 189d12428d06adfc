#pragma once

#include "theme/color/color_scheme.h"
#include "theme/color/hct.h"

#include <cstdint>

namespace quillmere::color {

// A source colour, a brightness and the palettes derived from them; resolves the colour
// roles, nudging tones where a role would not stand out enough from what it is drawn on.
// Only standard contrast is modelled.
class DynamicScheme
{
public:
    DynamicScheme(Hct sourceColor, bool isDark, CorePalettes palettes);

    // Material's default variant: a moderately colourful primary at the seed's hue, muted
    // secondary and neutrals, a tertiary 60 degrees round the hue circle.
    static DynamicScheme tonalSpot(uint32_t seedArgb, bool isDark);

    const Hct &sourceColor() const { return m_sourceColor; }
    bool isDark() const { return m_isDark; }
    const CorePalettes &palettes() const { return m_palettes; }

    ColorScheme colorScheme() const;

private:
    Hct m_sourceColor;
    bool m_isDark;
    CorePalettes m_palettes;
};

} // namespace quillmere::color
