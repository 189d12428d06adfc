#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

#include <functional>

namespace quillmere {

class MyApp;

// The Support page in the Resources hub, empty; then on its own with a filled form, while a
// request is being prepared, and with each of its dialogs (the question before the logs are
// attached and the four outcomes), at both window sizes.
void saveSupportShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                      const std::function<MyApp *(ThemeMode)> &makeRoot);

} // namespace quillmere
