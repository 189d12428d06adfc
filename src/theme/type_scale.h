#pragma once

#include <QFont>
#include <QString>

namespace quillmere {

// One entry of the Material 3 type scale: the font plus the line height in logical pixels.
struct TextStyle
{
    QFont font;
    qreal lineHeight = 0;

    TextStyle withPixelSize(qreal pixelSize) const;
    TextStyle withWeight(QFont::Weight weight) const;
};

enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// The Material 3 type scale set in Roboto (bundled with the application).
struct TypeScale
{
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;

    const TextStyle &style(TextRole role) const;

    static TypeScale material3(const QString &family);
};

} // namespace quillmere
