#pragma once

#include "models/theme_mode.h"

#include <QDir>
#include <QString>

namespace quillmere {

// The Resources destination in the whole window: a document open (extended and collapsed
// rail), a document still to download, and a web resource; both documents come from the
// sample documents on a local document server.
void saveResourcesHubShots(ThemeMode mode, const QDir &dir, const QString &suffix,
                           const QString &sampleDocuments);

} // namespace quillmere
