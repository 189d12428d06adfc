#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillmere {

// One running Quillmere per user data folder: a second start hands its arguments to the first
// over the session bus and ends, so a launcher or a file manager never opens two windows that
// fight over one document cache. Without a session bus every start runs on its own.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.quillmere.Quillmere")

public:
    using ActivationHandler = std::function<void(const QStringList &arguments)>;

    // The bus name of the instance that owns `dataDirectory` ("app.quillmere.Quillmere" for
    // the usual one, a name with the folder's digest for any other, such as a test's).
    static QString serviceNameFor(const QString &dataDirectory, const QString &defaultDataDirectory);

    explicit SingleInstance(QString serviceName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance took the arguments; this process should end.
    bool handOver(const QStringList &arguments) const;
    // Becomes the instance later starts hand over to; false without a session bus or when
    // the name is taken.
    bool claim(ActivationHandler onActivate);

    QString serviceName() const { return m_serviceName; }

public Q_SLOTS:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void Activate(const QStringList &arguments);

private:
    QString m_serviceName;
    ActivationHandler m_onActivate;
    bool m_claimed = false;
};

} // namespace quillmere
