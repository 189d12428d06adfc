#pragma once

#include "models/theme_mode.h"
#include "shortcuts/shortcut_overrides.h"

#include <QDir>
#include <QString>

#include <functional>

namespace quillmere {

class MyApp;

// The keyboard shortcuts dialog at both window sizes: the list, a search by name, a search by
// chord, rows with a conflict and with a chord that no longer works, the recorder with each kind
// of message, the reset question; and the shortcut update notice.
void saveKeyboardShortcutsShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                                const std::function<MyApp *(ThemeMode, ShortcutOverrides)> &makeRoot);

} // namespace quillmere
