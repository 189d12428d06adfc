#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

namespace quillmere {

// The zoom popover over the handbook (from the sample documents on a local document
// server) in the whole window at both sizes, opened above a zoom button at the bottom.
void saveZoomPopoverShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                          const QString &sampleDocuments);

} // namespace quillmere
