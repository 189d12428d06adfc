/*
 * Gives a stored boolean setting names that suit its use: the accessors forward to value() and
 * setValue() of BooleanSettingController, which holds the state, so this class adds no fields.
 */
#pragma once

#include "controllers/boolean_setting_controller.h"

namespace quillmere {

// Whether the Resources hub lists "Open Logs Folder".
class ResourcesMenuSettingsController : public BooleanSettingController
{
    Q_OBJECT

public:
    ResourcesMenuSettingsController(PreferenceStore &store, bool showOpenLogsFolder,
                                    QObject *parent = nullptr);

    static bool readInitialShowOpenLogsFolder(const PreferenceStore &store);

    bool showOpenLogsFolder() const { return value(); }
    QCoro::Task<> setShowOpenLogsFolder(bool show) { return setValue(show); }
};

} // namespace quillmere
