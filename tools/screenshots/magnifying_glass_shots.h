#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

namespace quillmere {

// The magnifying glass over the handbook (from the sample documents on a local document
// server): on a search match next to links at 2x and 4x, near the left and the top edges, at
// both window sizes.
void saveMagnifyingGlassShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                              const QString &sampleDocuments);

} // namespace quillmere
