#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillmere {

class MyApp;

// The download status page in each of its states (no service, checking, downloading, two
// failures) and a strip of status icons, as a real service shows them against a local
// document server. `makeFrame` gives a root view in the theme; `save` writes a PNG.
void saveDownloadStatus(ThemeMode mode, const QDir &dir, const QString &suffix,
                        const std::function<MyApp *(ThemeMode)> &makeFrame,
                        const std::function<void(QWidget &, const QDir &, const QString &)> &save);

} // namespace quillmere
