/*
 * Holds one boolean in memory and writes changes through to the preference store; the constructor
 * takes the starting value and does not read the store.
 */
#include "controllers/boolean_setting_controller.h"

#include "platform/core/preference_store.h"

namespace quillmere {

BooleanSettingController::BooleanSettingController(PreferenceStore &store, QString key, bool initialValue,
                                                   QObject *parent)
    : Observable(parent)
    , m_store(store)
    , m_key(std::move(key))
    , m_value(initialValue)
{}

bool BooleanSettingController::readInitial(const PreferenceStore &store, const QString &key)
{
    return store.getBool(key).value_or(false);
}

QCoro::Task<> BooleanSettingController::setValue(bool value)
{
    if (value == m_value)
        co_return;
    m_value = value;
    // Listeners hear of the change before the write is awaited, so they already see the new value.
    notifyListeners();
    co_await m_store.setBool(m_key, value);
}

} // namespace quillmere
