/*
 * Maps a three-way theme mode onto one optional stored boolean: true is dark, false is light and
 * no entry is `system`. Changes update the mode, notify, then await the store.
 */
#include "controllers/theme_controller.h"

#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"

namespace quillmere {

ThemeController::ThemeController(PreferenceStore &store, ThemeMode initialMode, QObject *parent)
    : Observable(parent)
    , m_store(store)
    , m_mode(initialMode)
{}

ThemeMode ThemeController::readInitialMode(const PreferenceStore &store)
{
    const std::optional<bool> dark = store.getBool(prefkeys::darkMode);
    if (!dark)
        return ThemeMode::system;
    return *dark ? ThemeMode::dark : ThemeMode::light;
}

QCoro::Task<> ThemeController::setDarkMode(bool dark)
{
    const ThemeMode wanted = dark ? ThemeMode::dark : ThemeMode::light;
    // Compares modes, not booleans: going from `system` to light with dark == false is a change
    // and must be stored.
    if (wanted == m_mode)
        co_return;
    m_mode = wanted;
    notifyListeners();
    co_await m_store.setBool(prefkeys::darkMode, dark);
}

QCoro::Task<> ThemeController::resetToFactoryDefaults()
{
    if (m_mode == ThemeMode::system)
        co_return;
    m_mode = ThemeMode::system;
    notifyListeners();
    // Storing false would read back as light, so the entry has to be removed.
    co_await m_store.remove(prefkeys::darkMode);
}

} // namespace quillmere
