#include "platform/ui/desktop_file_manager.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace quillmere {

namespace {

// A file manager that does not answer within this time is treated as absent.
constexpr int kCallTimeoutMs = 5000;

} // namespace

QCoro::Task<bool> showItemInFileManager(QString filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded)} << QString();
    const QDBusPendingCall pending = bus.asyncCall(call, kCallTimeoutMs);
    auto watcher = std::make_unique<QDBusPendingCallWatcher>(pending);
    // The watcher signals on the next turn of the event loop even when the reply is already in.
    if (!watcher->isFinished())
        co_await qCoro(watcher.get(), &QDBusPendingCallWatcher::finished);
    co_return !watcher->isError();
}

} // namespace quillmere
