#pragma once

#include "foundation/observable.h"
#include "models/theme_mode.h"

#include <QCoro/QCoroTask>

namespace quillmere {

class PreferenceStore;

// Dark mode: following the desktop (no stored value), or fixed light or dark.
class ThemeController : public Observable
{
    Q_OBJECT

public:
    ThemeController(PreferenceStore &store, ThemeMode initialMode, QObject *parent = nullptr);

    static ThemeMode readInitialMode(const PreferenceStore &store);

    ThemeMode mode() const { return m_mode; }
    bool isAtFactoryDefaults() const { return m_mode == ThemeMode::system; }

    QCoro::Task<> setDarkMode(bool dark);
    // Back to following the desktop; the stored value is removed.
    QCoro::Task<> resetToFactoryDefaults();

private:
    PreferenceStore &m_store;
    ThemeMode m_mode;
};

} // namespace quillmere
