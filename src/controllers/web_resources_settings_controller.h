#pragma once

#include "controllers/boolean_setting_controller.h"

namespace quillmere {

// Whether videos in the embedded web view may play full screen. The web view applies the
// value read at launch; changes take effect at the next start.
class WebResourcesSettingsController : public BooleanSettingController
{
    Q_OBJECT

public:
    WebResourcesSettingsController(bool playVideosInFullScreen, PreferenceStore &store,
                                   QObject *parent = nullptr);

    static bool readInitialPlayVideosInFullScreen(const PreferenceStore &store);

    bool playVideosInFullScreen() const { return value(); }
    bool launchPlayVideosInFullScreen() const { return m_launchPlayVideosInFullScreen; }
    QCoro::Task<> setPlayVideosInFullScreen(bool play) { return setValue(play); }

private:
    const bool m_launchPlayVideosInFullScreen;
};

} // namespace quillmere
