#pragma once

#include "theme/app_style.h"
#include "theme/app_theme.h"

#include <QApplication>

namespace quillmere::test {

// Fonts and style as the application installs them, so sizes and glyphs are the real ones.
inline void prepareUi()
{
    loadApplicationFonts();
    QFont base(textFontFamily());
    base.setPixelSize(14);
    QApplication::setFont(base);
}

} // namespace quillmere::test
