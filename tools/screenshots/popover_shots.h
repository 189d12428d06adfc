#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

namespace quillmere {

// The PDF navigation popover over the cached sample handbook, opened from the bar's button: the
// Search tab with results and a current match, the Table of Content two levels open, and the
// Thumbnails in the double distribution, in the whole window at both sizes; plus a close-up of
// the arrow drawn at twice the density.
void savePopoverShots(ThemeMode mode, const QDir &dir, const QString &suffix, const QString &sampleDocuments);

} // namespace quillmere
