#pragma once

#include <QList>
#include <QString>

namespace quillmere::samples {

// Positions (character counts from the start) at which `word` may be broken with a hyphen.
// A small fixed dictionary of the documents' long words; other words are never broken.
// "harmony" breaks only as "har-mony", so its breaks always read the same.
QList<int> hyphenationPoints(const QString &word);

} // namespace quillmere::samples
