/*
 * Hands out plain values from the scheme generator: a finished ColorScheme, its roles as name and
 * value pairs, or the palettes behind them. schemeFromSeed() and tonalSpotPalettes() each build a
 * temporary DynamicScheme and copy the result out, so nothing is cached between calls. A single
 * table pairs role names with member pointers and sets the order that colorRoles() reports.
 */
#include "theme/color/color_scheme.h"

#include "theme/color/dynamic_scheme.h"

namespace quillmere::color {

namespace {

struct RoleField
{
    std::string_view name;
    uint32_t ColorScheme::*member;
};

// Rows follow the declaration order of ColorScheme, which callers of colorRoles() are promised.
// The assertion below compares sizes alone, so it does not notice a name paired with the wrong
// member or rows in another order.
constexpr RoleField kRoleFields[] = {
    {"primary", &ColorScheme::primary},
    {"onPrimary", &ColorScheme::onPrimary},
    {"primaryContainer", &ColorScheme::primaryContainer},
    {"onPrimaryContainer", &ColorScheme::onPrimaryContainer},
    {"inversePrimary", &ColorScheme::inversePrimary},
    {"secondary", &ColorScheme::secondary},
    {"onSecondary", &ColorScheme::onSecondary},
    {"secondaryContainer", &ColorScheme::secondaryContainer},
    {"onSecondaryContainer", &ColorScheme::onSecondaryContainer},
    {"tertiary", &ColorScheme::tertiary},
    {"onTertiary", &ColorScheme::onTertiary},
    {"tertiaryContainer", &ColorScheme::tertiaryContainer},
    {"onTertiaryContainer", &ColorScheme::onTertiaryContainer},
    {"error", &ColorScheme::error},
    {"onError", &ColorScheme::onError},
    {"errorContainer", &ColorScheme::errorContainer},
    {"onErrorContainer", &ColorScheme::onErrorContainer},
    {"surface", &ColorScheme::surface},
    {"onSurface", &ColorScheme::onSurface},
    {"surfaceVariant", &ColorScheme::surfaceVariant},
    {"onSurfaceVariant", &ColorScheme::onSurfaceVariant},
    {"surfaceDim", &ColorScheme::surfaceDim},
    {"surfaceBright", &ColorScheme::surfaceBright},
    {"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest},
    {"surfaceContainerLow", &ColorScheme::surfaceContainerLow},
    {"surfaceContainer", &ColorScheme::surfaceContainer},
    {"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh},
    {"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest},
    {"inverseSurface", &ColorScheme::inverseSurface},
    {"inverseOnSurface", &ColorScheme::inverseOnSurface},
    {"outline", &ColorScheme::outline},
    {"outlineVariant", &ColorScheme::outlineVariant},
    {"shadow", &ColorScheme::shadow},
    {"scrim", &ColorScheme::scrim},
    {"surfaceTint", &ColorScheme::surfaceTint},
};

// Catches a member added to ColorScheme but not listed above.
static_assert(sizeof(kRoleFields) / sizeof(RoleField) * sizeof(uint32_t) == sizeof(ColorScheme));

} // namespace

ColorScheme schemeFromSeed(uint32_t seedArgb, bool dark)
{
    return DynamicScheme::tonalSpot(seedArgb, dark).colorScheme();
}

std::vector<std::pair<std::string_view, uint32_t>> colorRoles(const ColorScheme &scheme)
{
    // The names point at string literals and outlive the vector; the values are copies and do not
    // follow later changes to the scheme.
    std::vector<std::pair<std::string_view, uint32_t>> roles;
    roles.reserve(std::size(kRoleFields));
    for (const RoleField &field : kRoleFields)
        roles.emplace_back(field.name, scheme.*field.member);
    return roles;
}

// Returns by value, so the palettes are copied out before the temporary scheme that holds them is
// destroyed.
CorePalettes tonalSpotPalettes(uint32_t seedArgb)
{
    // Palettes do not depend on brightness.
    return DynamicScheme::tonalSpot(seedArgb, false).palettes();
}

} // namespace quillmere::color
