/*
 * Ties the generic boolean setting to the showOpenLogsFolder preference; reading and construction
 * must use the same key, or a saved choice would not be found at the next start.
 */
#include "controllers/resources_menu_settings_controller.h"

#include "platform/core/preference_keys.h"

namespace quillmere {

ResourcesMenuSettingsController::ResourcesMenuSettingsController(PreferenceStore &store,
                                                                 bool showOpenLogsFolder, QObject *parent)
    : BooleanSettingController(store, prefkeys::showOpenLogsFolder, showOpenLogsFolder, parent)
{}

bool ResourcesMenuSettingsController::readInitialShowOpenLogsFolder(const PreferenceStore &store)
{
    return readInitial(store, prefkeys::showOpenLogsFolder);
}

} // namespace quillmere
