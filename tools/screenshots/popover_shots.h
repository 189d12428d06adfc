#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

#include <functional>

namespace quillmere {

class MyApp;

// A navigation popover opened from a button of the application bar, with its tabs, a search
// field with a match counter over highlighted result rows, and its bottom bar, in the whole
// window at both sizes; plus a close-up of the arrow drawn at twice the density.
void savePopoverShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                      const std::function<MyApp *(ThemeMode)> &makeRoot);

} // namespace quillmere
