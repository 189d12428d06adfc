#pragma once

#include "theme/color/tonal_palette.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere::color {

// The Material 3 colour roles, 0xAARRGGBB.
struct ColorScheme
{
    uint32_t primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    uint32_t secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    uint32_t tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    uint32_t error, onError, errorContainer, onErrorContainer;
    uint32_t surface, onSurface, surfaceVariant, onSurfaceVariant;
    uint32_t surfaceDim, surfaceBright;
    uint32_t surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    uint32_t inverseSurface, inverseOnSurface;
    uint32_t outline, outlineVariant;
    uint32_t shadow, scrim, surfaceTint;

    bool operator==(const ColorScheme &) const = default;
};

// The "tonal spot" scheme (Material's default variant, 2021 colour rules) at standard
// contrast, for a light or dark theme.
ColorScheme schemeFromSeed(uint32_t seedArgb, bool dark);

// Every role in declaration order, named exactly like the member.
std::vector<std::pair<std::string_view, uint32_t>> colorRoles(const ColorScheme &scheme);

struct CorePalettes
{
    TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;

    bool operator==(const CorePalettes &) const = default;
};

// The palettes the tonal spot scheme draws its roles from.
CorePalettes tonalSpotPalettes(uint32_t seedArgb);

} // namespace quillmere::color
