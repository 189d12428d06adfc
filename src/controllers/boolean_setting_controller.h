#pragma once

#include "foundation/observable.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quillmere {

class PreferenceStore;

// One stored boolean with a factory default of false: the shape of several settings groups.
class BooleanSettingController : public Observable
{
    Q_OBJECT

public:
    bool value() const { return m_value; }
    bool isAtFactoryDefaults() const { return !m_value; }

    // A reset writes false explicitly (when it is not false already) rather than removing it.
    QCoro::Task<> resetToFactoryDefaults() { return setValue(false); }

protected:
    BooleanSettingController(PreferenceStore &store, QString key, bool initialValue, QObject *parent);

    static bool readInitial(const PreferenceStore &store, const QString &key);
    QCoro::Task<> setValue(bool value);

private:
    PreferenceStore &m_store;
    QString m_key;
    bool m_value;
};

} // namespace quillmere
