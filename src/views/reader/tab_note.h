#pragma once

#include <QString>

class QWidget;

namespace quillmere {

class TextView;

// The centred note a navigation tab shows in place of its content ("This document has no
// pages.", an empty list's hint): body medium in on-surface-variant, wrapped, inset by 16.
TextView *tabNote(const QString &text, QWidget *parent = nullptr);

} // namespace quillmere
