/*
 * Builds the table of text styles for a font family and looks them up by role. Each style pairs a
 * font sized in whole pixels with a separate line height, and the with... methods return altered
 * copies, so a style taken from the shared scale can be adapted without changing it.
 */
#include "theme/type_scale.h"

namespace quillmere {

namespace {

TextStyle makeStyle(const QString &family, qreal size, qreal lineHeight, QFont::Weight weight,
                    qreal letterSpacing)
{
    QFont font(family);
    font.setPixelSize(qRound(size));
    font.setWeight(weight);
    // Absolute spacing is in pixels, so withPixelSize leaves it as it is instead of scaling it
    // with the text.
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return TextStyle{font, lineHeight};
}

} // namespace

TextStyle TextStyle::withPixelSize(qreal pixelSize) const
{
    TextStyle copy = *this;
    // Keeps the ratio of line height to size, using the unrounded request: 14/20 resized to 17.5
    // gives a line height of 25 while the font rounds to 18. The current font must have a pixel
    // size, as Qt reports -1 for one set in points.
    copy.lineHeight = lineHeight * pixelSize / font.pixelSize();
    copy.font.setPixelSize(qRound(pixelSize));
    return copy;
}

TextStyle TextStyle::withWeight(QFont::Weight weight) const
{
    TextStyle copy = *this;
    copy.font.setWeight(weight);
    return copy;
}

// The reference points into this scale and is valid only as long as the scale lives.
const TextStyle &TypeScale::style(TextRole role) const
{
    switch (role) {
    case TextRole::displayLarge:
        return displayLarge;
    case TextRole::displayMedium:
        return displayMedium;
    case TextRole::displaySmall:
        return displaySmall;
    case TextRole::headlineLarge:
        return headlineLarge;
    case TextRole::headlineMedium:
        return headlineMedium;
    case TextRole::headlineSmall:
        return headlineSmall;
    case TextRole::titleLarge:
        return titleLarge;
    case TextRole::titleMedium:
        return titleMedium;
    case TextRole::titleSmall:
        return titleSmall;
    case TextRole::bodyLarge:
        return bodyLarge;
    case TextRole::bodyMedium:
        return bodyMedium;
    case TextRole::bodySmall:
        return bodySmall;
    case TextRole::labelLarge:
        return labelLarge;
    case TextRole::labelMedium:
        return labelMedium;
    case TextRole::labelSmall:
        return labelSmall;
    }
    // Reached only by a value that matches no case above.
    return bodyMedium;
}

TypeScale TypeScale::material3(const QString &family)
{
    // Sizes, line heights, weights and tracking of the Material 3 (2021) type scale.
    const auto regular = QFont::Normal;
    const auto medium = QFont::Medium;
    // Entries are matched by position, so their order matters: size, line height, weight, then
    // tracking within each.
    return TypeScale{
        makeStyle(family, 57, 64, regular, -0.25), makeStyle(family, 45, 52, regular, 0),
        makeStyle(family, 36, 44, regular, 0),     makeStyle(family, 32, 40, regular, 0),
        makeStyle(family, 28, 36, regular, 0),     makeStyle(family, 24, 32, regular, 0),
        makeStyle(family, 22, 28, regular, 0),     makeStyle(family, 16, 24, medium, 0.15),
        makeStyle(family, 14, 20, medium, 0.1),    makeStyle(family, 16, 24, regular, 0.5),
        makeStyle(family, 14, 20, regular, 0.25),  makeStyle(family, 12, 16, regular, 0.4),
        makeStyle(family, 14, 20, medium, 0.1),    makeStyle(family, 12, 16, medium, 0.5),
        makeStyle(family, 11, 16, medium, 0.5),
    };
}

} // namespace quillmere
