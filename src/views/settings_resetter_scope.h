#pragma once

#include "controllers/settings_resetter.h"
#include "foundation/observable.h"

#include <QList>

#include <optional>

class QWidget;

namespace quillmere {

// The resetter over the five controllers the root view publishes above `context`. The first
// throws, naming the missing scope, where one is not published; the second answers none.
SettingsResetter settingsResetterOf(const QWidget *context);
std::optional<SettingsResetter> maybeSettingsResetterOf(const QWidget *context);

// Every controller the resetter reads, to follow their changes.
QList<Observable *> settingsResetterControllers(const QWidget *context);

} // namespace quillmere
