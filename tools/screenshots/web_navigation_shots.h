#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

namespace quillmere {

// A sample web resource served on this computer, light and dark: the web view navigation
// popover open with the matches of a search highlighted, and the magnifying glass over the
// page. Needs the embedded web view (Qt WebEngine, prepared before the application object).
void saveWebNavigationShots(const QDir &dir, const QString &sampleDocuments);

} // namespace quillmere
