/*
 * Turns a brightness into a complete theme and supplies the fonts, palette and blending that go
 * with it. loadApplicationFonts() keeps the family names Qt reports in a function-local static,
 * and buildAppTheme() reads the text family from there, so the fonts have to be loaded first for a
 * theme to carry the registered name. The colours are generated from the fixed seed, and palette()
 * maps them onto Qt's own roles. lerpTheme() works on two finished themes and needs neither fonts
 * nor seed.
 */
#include "theme/app_theme.h"

#include "theme/application_constants.h"

#include <QDebug>
#include <QFontDatabase>
#include <QResource>

#include <array>

namespace quillmere {

namespace {

struct LoadedFamilies
{
    // These names stand until a load succeeds, so callers get a family name before loading and
    // after a failed load too.
    QString text = QStringLiteral("Roboto");
    QString symbols = QStringLiteral("Material Symbols Outlined");
    QString filledSymbols = QStringLiteral("Material Symbols Outlined");
};

LoadedFamilies &families()
{
    static LoadedFamilies loaded;
    return loaded;
}

// Only ever clears ok, so one flag can be passed through several calls and ends up false if any of
// them failed. On failure the returned name is empty.
QString loadFont(const QString &path, bool &ok)
{
    // A font stored uncompressed is read in place from the program's image: no copy of it is
    // made, and only the pages the font engine reads are ever touched.
    const QResource resource(path);
    int id = -1;
    if (resource.isValid()) {
        // fromRawData() does not own its bytes: they must stay in place while the font is in use,
        // as data compiled into the program does. Unpacked data is owned by the array.
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()))
                : resource.uncompressedData();
        id = QFontDatabase::addApplicationFontFromData(data);
    }
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty()) {
        qWarning().noquote() << "Unable to load the font" << path;
        ok = false;
        return {};
    }
    return names.constFirst();
}

uint32_t lerpArgb(uint32_t a, uint32_t b, qreal t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = (a >> shift) & 0xFF;
        const int cb = (b >> shift) & 0xFF;
        // Alpha is blended as well. From 0x20 to 0x60 at t = 0.25 gives 32 + 64 * 0.25 = 48, or
        // 0x30. The clamp keeps a t outside 0 to 1 from spilling bits into the neighbouring
        // channel.
        out |= uint32_t(qBound(0, qRound(ca + (cb - ca) * t), 255)) << shift;
    }
    return out;
}

} // namespace

bool loadApplicationFonts()
{
    // The fonts are tried once per process: later calls return the first result, even a failure,
    // and register nothing again.
    static bool loaded = false;
    static bool result = true;
    if (loaded)
        return result;
    loaded = true;

    for (const char *face : {"Regular", "Medium", "Bold", "Black", "Italic"}) {
        // A face that fails is skipped and the loop goes on; the last one that loads decides the
        // text family.
        const QString family =
            loadFont(QStringLiteral(":/assets/fonts/Roboto-%1.ttf").arg(QLatin1String(face)), result);
        if (!family.isEmpty())
            families().text = family;
    }
    // The filled symbols come as a family of their own ("... Outlined Filled").
    const QString outlined =
        loadFont(QStringLiteral(":/assets/fonts/MaterialSymbolsOutlined-Regular.ttf"), result);
    const QString filled =
        loadFont(QStringLiteral(":/assets/fonts/MaterialSymbolsOutlined-Filled.ttf"), result);
    if (!outlined.isEmpty())
        families().symbols = outlined;
    if (!filled.isEmpty())
        families().filledSymbols = filled;
    return result;
}

QString textFontFamily()
{
    return families().text;
}

QString symbolFontFamily(bool filled)
{
    return filled ? families().filledSymbols : families().symbols;
}

QColor AppTheme::color(ColorRole role, qreal opacity) const
{
    QColor c = color(role);
    // Scales the alpha the role already has instead of replacing it: an opaque colour at 0.38
    // becomes 0.38, a half-transparent one 0.19.
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

QPalette AppTheme::palette() const
{
    using S = color::ColorScheme;
    QPalette p;
    // Writes the active, inactive and disabled groups at once, so the disabled text colours have
    // to be set after these calls or they would be overwritten.
    const auto set = [&p, this](QPalette::ColorRole role, ColorRole scheme) {
        p.setColor(QPalette::All, role, color(scheme));
    };
    set(QPalette::Window, &S::surface);
    set(QPalette::WindowText, &S::onSurface);
    set(QPalette::Base, &S::surfaceContainerHighest);
    set(QPalette::AlternateBase, &S::surfaceContainer);
    set(QPalette::Text, &S::onSurface);
    set(QPalette::Button, &S::surfaceContainerHigh);
    set(QPalette::ButtonText, &S::onSurface);
    set(QPalette::Highlight, &S::primary);
    set(QPalette::HighlightedText, &S::onPrimary);
    set(QPalette::Link, &S::primary);
    set(QPalette::ToolTipBase, &S::inverseSurface);
    set(QPalette::ToolTipText, &S::inverseOnSurface);
    // Hints of every text field read like the search fields' hints.
    p.setColor(QPalette::All, QPalette::PlaceholderText, ApplicationConstants::searchHintStyle(*this).color);
    set(QPalette::BrightText, &S::error);
    set(QPalette::Light, &S::surfaceBright);
    set(QPalette::Midlight, &S::surfaceContainerHigh);
    set(QPalette::Mid, &S::outlineVariant);
    set(QPalette::Dark, &S::outline);
    set(QPalette::Shadow, &S::shadow);
    const QColor disabledText = color(&S::onSurface, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

AppTheme buildAppTheme(Brightness brightness)
{
    AppTheme theme;
    theme.brightness = brightness;
    theme.colors = color::schemeFromSeed(kSeedColor, brightness == Brightness::dark);
    theme.text = TypeScale::material3(textFontFamily());
    return theme;
}

AppTheme lerpTheme(const AppTheme &from, const AppTheme &to, qreal t)
{
    // Parts that are not blended, such as brightness, type scale and density, switch from one
    // theme to the other at the midpoint.
    AppTheme out = t < 0.5 ? from : to;
    using S = color::ColorScheme;
    // A ColorScheme member left out of this list would not fade but jump at t = 0.5 with the rest
    // of the copied theme, so a new role belongs here too.
    static constexpr std::array<ColorRole, 35> roles{
        &S::primary,
        &S::onPrimary,
        &S::primaryContainer,
        &S::onPrimaryContainer,
        &S::inversePrimary,
        &S::secondary,
        &S::onSecondary,
        &S::secondaryContainer,
        &S::onSecondaryContainer,
        &S::tertiary,
        &S::onTertiary,
        &S::tertiaryContainer,
        &S::onTertiaryContainer,
        &S::error,
        &S::onError,
        &S::errorContainer,
        &S::onErrorContainer,
        &S::surface,
        &S::onSurface,
        &S::surfaceVariant,
        &S::onSurfaceVariant,
        &S::surfaceDim,
        &S::surfaceBright,
        &S::surfaceContainerLowest,
        &S::surfaceContainerLow,
        &S::surfaceContainer,
        &S::surfaceContainerHigh,
        &S::surfaceContainerHighest,
        &S::inverseSurface,
        &S::inverseOnSurface,
        &S::outline,
        &S::outlineVariant,
        &S::shadow,
        &S::scrim,
        &S::surfaceTint,
    };
    for (ColorRole role : roles)
        out.colors.*role = lerpArgb(from.colors.*role, to.colors.*role, t);
    return out;
}

} // namespace quillmere
