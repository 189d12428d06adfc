/*
 * Generates the colour roles of a theme from one seed colour. tonalSpot() turns the seed's hue
 * into six palettes; colorScheme() then asks, for each role, which palette it uses and which tone
 * it gets. ruleFor() holds the starting tones and constraints, and resolveTone() applies them,
 * first resolving the background a role is drawn on and moving the tone when contrast falls short.
 * Accents and their containers are resolved together so that they stay apart. Tones are computed
 * afresh for each role, with no cache, so the order of the roles does not matter.
 */
#include "theme/color/dynamic_scheme.h"

#include "theme/color/argb.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quillmere::color {

namespace {

// ---------------------------------------------------------------------------------------
// Contrast between tones, as the WCAG ratio of their luminances.

double ratioOfYs(double y1, double y2)
{
    // The order of the arguments does not matter and the result is at least 1 for luminances from
    // 0 to 100. The 5.0 is the WCAG offset of 0.05 on this scale: white against black gives 105 /
    // 5 = 21.
    const double lighter = std::max(y1, y2);
    const double darker = lighter == y2 ? y1 : y2;
    return (lighter + 5.0) / (darker + 5.0);
}

double ratioOfTones(double toneA, double toneB)
{
    // Clamping keeps a tone slightly outside the scale from producing a luminance no colour has.
    return ratioOfYs(yFromLstar(std::clamp(toneA, 0.0, 100.0)), yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

// The lightest / darkest tone reaching `ratio` against `tone`, or nullopt if none does.
// The 0.4 margin keeps the ratio once the tone is gamut-mapped and rounded to 8 bits.
std::optional<double> lighterTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return std::nullopt;
    const double darkY = yFromLstar(tone);
    // Solves the ratio formula for the lighter side. Tone 0 at ratio 4.5 needs Y = 4.5 * 5 - 5 =
    // 17.5, which is L* 48.9, so 49.3 is returned with the margin.
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > 0.04)
        return std::nullopt;
    const double result = lstarFromY(lightY) + 0.4;
    // This is where an unreachable ratio is caught: tone 60 at ratio 7 would need Y of about 227,
    // far beyond white.
    if (result < 0 || result > 100)
        return std::nullopt;
    return result;
}

std::optional<double> darkerTone(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0)
        return std::nullopt;
    const double lightY = yFromLstar(tone);
    // The same formula solved for the darker side. It goes negative when even black is too light;
    // L* then comes out negative too and the range check below rejects it.
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double realContrast = ratioOfYs(lightY, darkY);
    if (realContrast < ratio && std::abs(realContrast - ratio) > 0.04)
        return std::nullopt;
    const double result = lstarFromY(darkY) - 0.4;
    if (result < 0 || result > 100)
        return std::nullopt;
    return result;
}

// White text reads better than black from about tone 60 down.
bool tonePrefersLightForeground(double tone)
{
    // Rounding puts the switch at 59.5: 59.4 still prefers light text, 59.5 prefers dark.
    return std::round(tone) < 60.0;
}

// A tone for text on `bgTone` reaching `ratio` if possible, otherwise as close as it gets.
double foregroundTone(double bgTone, double ratio)
{
    // A side that cannot reach the ratio falls back to its extreme, white or black, and the two
    // are then compared by the contrast they really give.
    const double lighter = lighterTone(bgTone, ratio).value_or(100.0);
    const double darker = darkerTone(bgTone, ratio).value_or(0.0);
    const double lighterRatio = ratioOfTones(lighter, bgTone);
    const double darkerRatio = ratioOfTones(darker, bgTone);
    if (tonePrefersLightForeground(bgTone)) {
        // When neither side reaches the ratio and they are about even, stay light rather
        // than flip to dark text.
        const bool negligibleDifference =
            std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
        // The preference for light is not absolute. On tone 50 at ratio 7 neither side is enough:
        // white gives 4.48 and black 4.68, a gap above 0.1, so black is chosen.
        return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligibleDifference ? lighter
                                                                                            : darker;
    }
    // The mirror case for light backgrounds: dark wins if it reaches the ratio or at least matches
    // light.
    return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

// The tone itself when it already has enough contrast with the background.
double meetContrast(double bgTone, double tone, double ratio)
{
    // A tone that falls short is replaced, not nudged. White on tone 40 gives 6.46, below the 7
    // asked for, but since white is the best available the result is 100 again.
    return ratioOfTones(bgTone, tone) >= ratio ? tone : foregroundTone(bgTone, ratio);
}

// ---------------------------------------------------------------------------------------
// The roles and how each one picks its tone.

enum class Role {
    // A new role needs a case in ruleFor() and an assignment in DynamicScheme::colorScheme(),
    // besides the member in ColorScheme.
    primary,
    onPrimary,
    primaryContainer,
    onPrimaryContainer,
    inversePrimary,
    secondary,
    onSecondary,
    secondaryContainer,
    onSecondaryContainer,
    tertiary,
    onTertiary,
    tertiaryContainer,
    onTertiaryContainer,
    error,
    onError,
    errorContainer,
    onErrorContainer,
    surface,
    onSurface,
    surfaceVariant,
    onSurfaceVariant,
    surfaceDim,
    surfaceBright,
    surfaceContainerLowest,
    surfaceContainerLow,
    surfaceContainer,
    surfaceContainerHigh,
    surfaceContainerHighest,
    inverseSurface,
    inverseOnSurface,
    outline,
    outlineVariant,
    shadow,
    scrim,
    surfaceTint,
};

enum class PaletteKind { primary, secondary, tertiary, neutral, neutralVariant, error };

// An accent and its container must stay `delta` tones apart, the container being the one
// nearer the background's tone and the accent moving away from it.
struct TonePair
{
    // The container; its tone is settled first and the accent is measured from it.
    Role nearer;
    Role farther;
    // Smallest allowed distance, counted in the direction away from the background.
    double delta = 10.0;
};

struct RoleRule
{
    PaletteKind palette;
    // The starting tone, kept unless contrast or the pair's distance forces a change.
    double tone = 0.0;
    // What the role is drawn on; its tone is moved only to reach minContrast against it.
    std::optional<Role> background;
    // At 1.0 the test always passes, as no ratio is lower, so the role keeps its starting tone.
    double minContrast = 1.0;
    // Set on both members of a pair. A rule with a pair must have a background too, since
    // resolvePairTone() reads it unchecked.
    std::optional<TonePair> pair;
};

RoleRule ruleFor(Role role, bool dark)
{
    using P = PaletteKind;
    // Accents are checked against the most extreme surface they may sit on.
    const Role highestSurface = dark ? Role::surfaceBright : Role::surfaceDim;
    // Takes the dark value first, an order the calls below all share.
    const auto tone = [dark](double darkTone, double lightTone) { return dark ? darkTone : lightTone; };
    // accent() and container() build the same TonePair from opposite ends, so whichever role is
    // asked for, the same two tones are worked out.
    const auto accent = [&](P palette, Role container, Role self) {
        return RoleRule{palette, tone(80, 40), highestSurface, 4.5, TonePair{container, self}};
    };
    // The background is the accent itself, so its tone is settled first, pair rule included, and
    // the text is checked against the final value.
    const auto onAccent = [&](P palette, Role accentRole) {
        return RoleRule{palette, tone(20, 100), accentRole, 7.0, std::nullopt};
    };
    const auto container = [&](P palette, Role self, Role accentRole) {
        return RoleRule{palette, tone(30, 90), highestSurface, 1.0, TonePair{self, accentRole}};
    };
    const auto onContainer = [&](P palette, Role containerRole) {
        return RoleRule{palette, tone(90, 30), containerRole, 4.5, std::nullopt};
    };
    // With no background these tones are fixed, and they are where the chain of backgrounds ends.
    const auto surface = [&](P palette, double darkTone, double lightTone) {
        return RoleRule{palette, tone(darkTone, lightTone), std::nullopt, 1.0, std::nullopt};
    };

    switch (role) {
    case Role::primary:
        return accent(P::primary, Role::primaryContainer, Role::primary);
    case Role::onPrimary:
        return onAccent(P::primary, Role::primary);
    case Role::primaryContainer:
        return container(P::primary, Role::primaryContainer, Role::primary);
    case Role::onPrimaryContainer:
        return onContainer(P::primary, Role::primaryContainer);
    case Role::inversePrimary:
        // The accent tones swapped between light and dark, because inverseSurface is light in a
        // dark theme and dark in a light one.
        return {P::primary, tone(40, 80), Role::inverseSurface, 4.5, std::nullopt};

    case Role::secondary:
        return accent(P::secondary, Role::secondaryContainer, Role::secondary);
    case Role::onSecondary:
        return onAccent(P::secondary, Role::secondary);
    case Role::secondaryContainer:
        return container(P::secondary, Role::secondaryContainer, Role::secondary);
    case Role::onSecondaryContainer:
        return onContainer(P::secondary, Role::secondaryContainer);

    case Role::tertiary:
        return accent(P::tertiary, Role::tertiaryContainer, Role::tertiary);
    case Role::onTertiary:
        return onAccent(P::tertiary, Role::tertiary);
    case Role::tertiaryContainer:
        return container(P::tertiary, Role::tertiaryContainer, Role::tertiary);
    case Role::onTertiaryContainer:
        return onContainer(P::tertiary, Role::tertiaryContainer);

    case Role::error:
        return accent(P::error, Role::errorContainer, Role::error);
    case Role::onError:
        return onAccent(P::error, Role::error);
    case Role::errorContainer:
        return container(P::error, Role::errorContainer, Role::error);
    case Role::onErrorContainer:
        return onContainer(P::error, Role::errorContainer);

    case Role::surface:
        return surface(P::neutral, 6, 98);
    case Role::onSurface:
        return {P::neutral, tone(90, 10), highestSurface, 7.0, std::nullopt};
    case Role::surfaceVariant:
        return surface(P::neutralVariant, 30, 90);
    case Role::onSurfaceVariant:
        return {P::neutralVariant, tone(80, 30), highestSurface, 4.5, std::nullopt};
    case Role::surfaceDim:
        return surface(P::neutral, 6, 87);
    case Role::surfaceBright:
        return surface(P::neutral, 24, 98);
    // From lowest to highest the containers get lighter in dark themes, 4 to 22, and darker in
    // light ones, 100 to 90.
    case Role::surfaceContainerLowest:
        return surface(P::neutral, 4, 100);
    case Role::surfaceContainerLow:
        return surface(P::neutral, 10, 96);
    case Role::surfaceContainer:
        return surface(P::neutral, 12, 94);
    case Role::surfaceContainerHigh:
        return surface(P::neutral, 17, 92);
    case Role::surfaceContainerHighest:
        return surface(P::neutral, 22, 90);
    case Role::inverseSurface:
        return surface(P::neutral, 90, 20);
    case Role::inverseOnSurface:
        return {P::neutral, tone(20, 95), Role::inverseSurface, 7.0, std::nullopt};

    case Role::outline:
        return {P::neutralVariant, tone(60, 50), highestSurface, 3.0, std::nullopt};
    // Unlike outline, this has a minimum contrast of 1.0, so its background does not move it.
    case Role::outlineVariant:
        return {P::neutralVariant, tone(30, 80), highestSurface, 1.0, std::nullopt};
    case Role::shadow:
        return surface(P::neutral, 0, 0);
    case Role::scrim:
        return surface(P::neutral, 0, 0);
    // Starts from the same tones as primary but has no contrast or pair rule, so it would not
    // follow if primary were moved.
    case Role::surfaceTint:
        return surface(P::primary, 80, 40);
    }
    // Reached only for a value outside the enumeration; gives the primary palette at tone 0.
    return {};
}

// Declared early because resolvePairTone() needs the tone of the background, while resolveTone()
// hands paired roles to it.
double resolveTone(Role role, bool dark);

// Tones for an accent/container pair: each first meets its own contrast with the
// background, then the accent is pushed (or, failing that, the container pulled) until
// they are `delta` apart.
double resolvePairTone(Role role, const RoleRule &rule, bool dark)
{
    const TonePair &pair = *rule.pair;
    // Both rules are read directly instead of through resolveTone(), which would come straight
    // back here and recurse without end.
    const RoleRule nearer = ruleFor(pair.nearer, dark);
    const RoleRule farther = ruleFor(pair.farther, dark);
    const double bgTone = resolveTone(*rule.background, dark);
    // The direction away from the background: lighter in dark themes.
    const double direction = dark ? 1.0 : -1.0;

    // In a light theme the background is surfaceDim at 87: the container stays at 90 and an accent
    // at 40 has a contrast of 4.6, enough for 4.5. They are 50 tones apart, so nothing below
    // changes them.
    double nTone = meetContrast(bgTone, nearer.tone, nearer.minContrast);
    double fTone = meetContrast(bgTone, farther.tone, farther.minContrast);

    if ((fTone - nTone) * direction < pair.delta) {
        // Clamping can eat up the distance, and then the container gives way. In a dark theme with
        // the container at 95 the accent stops at 100, so the container is pulled back to 90.
        fTone = std::clamp(nTone + pair.delta * direction, 0.0, 100.0);
        if ((fTone - nTone) * direction < pair.delta)
            nTone = std::clamp(fTone - pair.delta * direction, 0.0, 100.0);
    }

    // Tones 50-59 give poor contrast with both black and white text; step out of that band.
    if (50 <= nTone && nTone < 60) {
        // Moving the container may bring it too close to the accent, so the accent moves along: to
        // at least 70 in dark themes, at most 39 in light ones.
        nTone = dark ? 60 : 49;
        fTone = dark ? std::max(fTone, nTone + pair.delta) : std::min(fTone, nTone - pair.delta);
    } else if (50 <= fTone && fTone < 60) {
        // The accent alone leaves the band in the direction away from the container, so the
        // distance between them can only grow.
        fTone = dark ? 60 : 49;
    }
    // Both tones are worked out whichever role was asked for, which keeps the two separate calls
    // consistent.
    return role == pair.nearer ? nTone : fTone;
}

// Recursion follows the background: onPrimary asks for primary, which asks for the highest
// surface, which has none. A new rule must not make backgrounds form a loop.
double resolveTone(Role role, bool dark)
{
    const RoleRule rule = ruleFor(role, dark);
    if (rule.pair)
        return resolvePairTone(role, rule, dark);
    if (!rule.background)
        return rule.tone;
    return meetContrast(resolveTone(*rule.background, dark), rule.tone, rule.minContrast);
}

// Returns a reference into the given palettes, valid for as long as they are.
const TonalPalette &paletteOf(const CorePalettes &palettes, PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::primary:
        return palettes.primary;
    case PaletteKind::secondary:
        return palettes.secondary;
    case PaletteKind::tertiary:
        return palettes.tertiary;
    case PaletteKind::neutral:
        return palettes.neutral;
    case PaletteKind::neutralVariant:
        return palettes.neutralVariant;
    case PaletteKind::error:
        return palettes.error;
    }
    return palettes.neutral;
}

} // namespace

DynamicScheme::DynamicScheme(Hct sourceColor, bool isDark, CorePalettes palettes)
    : m_sourceColor(sourceColor)
    , m_isDark(isDark)
    , m_palettes(std::move(palettes))
{}

DynamicScheme DynamicScheme::tonalSpot(uint32_t seedArgb, bool isDark)
{
    const Hct source = Hct::fromArgb(seedArgb);
    // Only the hue is taken from the seed. The chroma values below are fixed, so a dull and a
    // vivid seed of equal hue give the same palettes.
    const double hue = source.hue();
    CorePalettes palettes{
        .primary = TonalPalette::fromHueAndChroma(hue, 36.0),
        .secondary = TonalPalette::fromHueAndChroma(hue, 16.0),
        .tertiary = TonalPalette::fromHueAndChroma(sanitizeDegrees(hue + 60.0), 24.0),
        .neutral = TonalPalette::fromHueAndChroma(hue, 6.0),
        .neutralVariant = TonalPalette::fromHueAndChroma(hue, 8.0),
        // A fixed red, whatever the seed, so errors always look like errors.
        .error = TonalPalette::fromHueAndChroma(25.0, 84.0),
    };
    return DynamicScheme(source, isDark, std::move(palettes));
}

ColorScheme DynamicScheme::colorScheme() const
{
    // The palette supplies hue and chroma, the resolved tone the lightness. Brightness enters
    // through the rules alone, not the palettes.
    const auto argb = [this](Role role) {
        const RoleRule rule = ruleFor(role, m_isDark);
        return paletteOf(m_palettes, rule.palette).hct(resolveTone(role, m_isDark)).toArgb();
    };
    // Starts from zeros, so a role without an assignment below would come out as fully transparent
    // black.
    ColorScheme s{};
    s.primary = argb(Role::primary);
    s.onPrimary = argb(Role::onPrimary);
    s.primaryContainer = argb(Role::primaryContainer);
    s.onPrimaryContainer = argb(Role::onPrimaryContainer);
    s.inversePrimary = argb(Role::inversePrimary);
    s.secondary = argb(Role::secondary);
    s.onSecondary = argb(Role::onSecondary);
    s.secondaryContainer = argb(Role::secondaryContainer);
    s.onSecondaryContainer = argb(Role::onSecondaryContainer);
    s.tertiary = argb(Role::tertiary);
    s.onTertiary = argb(Role::onTertiary);
    s.tertiaryContainer = argb(Role::tertiaryContainer);
    s.onTertiaryContainer = argb(Role::onTertiaryContainer);
    s.error = argb(Role::error);
    s.onError = argb(Role::onError);
    s.errorContainer = argb(Role::errorContainer);
    s.onErrorContainer = argb(Role::onErrorContainer);
    s.surface = argb(Role::surface);
    s.onSurface = argb(Role::onSurface);
    s.surfaceVariant = argb(Role::surfaceVariant);
    s.onSurfaceVariant = argb(Role::onSurfaceVariant);
    s.surfaceDim = argb(Role::surfaceDim);
    s.surfaceBright = argb(Role::surfaceBright);
    s.surfaceContainerLowest = argb(Role::surfaceContainerLowest);
    s.surfaceContainerLow = argb(Role::surfaceContainerLow);
    s.surfaceContainer = argb(Role::surfaceContainer);
    s.surfaceContainerHigh = argb(Role::surfaceContainerHigh);
    s.surfaceContainerHighest = argb(Role::surfaceContainerHighest);
    s.inverseSurface = argb(Role::inverseSurface);
    s.inverseOnSurface = argb(Role::inverseOnSurface);
    s.outline = argb(Role::outline);
    s.outlineVariant = argb(Role::outlineVariant);
    s.shadow = argb(Role::shadow);
    s.scrim = argb(Role::scrim);
    s.surfaceTint = argb(Role::surfaceTint);
    return s;
}

} // namespace quillmere::color
