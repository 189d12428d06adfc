#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quillmere {

class TextView;

// The centred note a navigation tab shows in place of its content ("This document has no
// pages.", an empty list's hint): body medium in on-surface-variant, wrapped, inset by 16.
TextView *tabNote(const QString &text, QWidget *parent = nullptr);

// Puts `content` in the tab's layout in place of `current` (which goes, later, as it may be
// the sender of what led here) and remembers it there.
void replaceTabContent(QWidget *tab, QPointer<QWidget> &current, QWidget *content);

} // namespace quillmere
