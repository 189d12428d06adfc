/*
 * Finds, or becomes, the process that holds a bus name derived from the data folder. handOver
 * reaches a holder that already runs; claim exports this object under the name, so that later
 * starts arrive in Activate and from there in the stored handler. The destructor gives both
 * registrations back.
 */
#include "platform/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>

namespace quillmere {

namespace {

const QString kBaseName = QStringLiteral("app.quillmere.Quillmere");
const QString kObjectPath = QStringLiteral("/app/quillmere/Quillmere");
// A running instance answers at once; a hung one must not hold a new start for long.
constexpr int kHandOverTimeoutMs = 3000;

} // namespace

QString SingleInstance::serviceNameFor(const QString &dataDirectory, const QString &defaultDataDirectory)
{
    const QString folder = QDir::cleanPath(dataDirectory);
    if (folder == QDir::cleanPath(defaultDataDirectory))
        return kBaseName;
    const QByteArray digest =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The x keeps the last element from starting with a digit, which bus names forbid: a digest
    // beginning 3f gives an element beginning x3f.
    return kBaseName + QStringLiteral(".x") + QString::fromLatin1(digest);
}

SingleInstance::SingleInstance(QString serviceName, QObject *parent)
    : QObject(parent)
    , m_serviceName(std::move(serviceName))
{}

SingleInstance::~SingleInstance()
{
    // Without a successful claim the name may belong to another process, so nothing is released.
    if (!m_claimed)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kObjectPath);
    bus.unregisterService(m_serviceName);
}

bool SingleInstance::handOver(const QStringList &arguments) const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(m_serviceName))
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_serviceName, kObjectPath, kBaseName, QStringLiteral("Activate"));
    call << arguments;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kHandOverTimeoutMs);
    // A time-out comes back as an error message, so it counts as not handed over, just like a
    // refusal.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool SingleInstance::claim(ActivationHandler onActivate)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    m_onActivate = std::move(onActivate);
    // The object goes up before the name, so a start that sees the name registered finds Activate
    // already there.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots))
        return false;
    if (!bus.registerService(m_serviceName)) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    m_claimed = true;
    return true;
}

void SingleInstance::Activate(const QStringList &arguments)
{
    if (m_onActivate)
        m_onActivate(arguments);
}

} // namespace quillmere
