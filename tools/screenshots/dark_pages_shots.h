#pragma once

#include "models/theme_mode.h"
#include "shell/my_app.h"

#include <QDir>
#include <QString>

#include <functional>

namespace quillmere {

// The reader over a page of black text, a red heading and a photograph-like picture; in the
// dark scheme also with "Dark Pages in Dark Mode" turned off, switched without reopening.
void saveDarkPagesShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                        const std::function<MyApp *(ThemeMode)> &makeRoot);

} // namespace quillmere
