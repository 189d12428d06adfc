#pragma once

#include "models/theme_mode.h"
#include "shell/my_app.h"

#include <QDir>
#include <QString>

#include <functional>

namespace quillmere {

// The Settings page: plain, a search with its matches, a search that finds nothing, the reset
// message with "Undo", the "Reset all settings?" question and a restart note pending, at both
// window sizes.
void saveSettingsShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                       const std::function<MyApp *(StartupValues)> &makeRoot);

} // namespace quillmere
