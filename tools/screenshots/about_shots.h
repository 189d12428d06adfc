#pragma once

#include "models/theme_mode.h"
#include "shell/my_app.h"

#include <QDir>
#include <QString>

#include <functional>

namespace quillmere {

// The update insert over the top bar, the "New Version Available" dialog and the About dialog
// (its License tab, its Libraries tab, a search in it and one library's licences), at both
// window sizes.
void saveAboutShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                    const std::function<MyApp *(StartupValues)> &makeRoot);

} // namespace quillmere
