/*
 * Binds the boolean setting machinery to one preference key and keeps a constant copy of the
 * starting value, so the launch value stays readable after the setting itself has changed.
 */
#include "controllers/web_resources_settings_controller.h"

#include "platform/core/preference_keys.h"

namespace quillmere {

WebResourcesSettingsController::WebResourcesSettingsController(bool playVideosInFullScreen,
                                                               PreferenceStore &store, QObject *parent)
    : BooleanSettingController(store, prefkeys::playVideosInFullScreen, playVideosInFullScreen, parent)
    , m_launchPlayVideosInFullScreen(playVideosInFullScreen)
{}

bool WebResourcesSettingsController::readInitialPlayVideosInFullScreen(const PreferenceStore &store)
{
    return readInitial(store, prefkeys::playVideosInFullScreen);
}

} // namespace quillmere
