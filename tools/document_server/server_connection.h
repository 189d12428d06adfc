#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;

namespace quillmere::devserver {

// One accepted connection: reads a request head, hands its target to the server, then
// streams the answer with backpressure (the file is never read whole into memory).
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    // What happens once `limit` body bytes have been sent (or the body ends).
    enum class Ending { close, stall, drop };

    ServerConnection(QTcpSocket *socket, std::function<void(ServerConnection *, const QString &)> onRequest,
                     QObject *parent = nullptr);
    ~ServerConnection() override;

    // A complete answer from memory.
    void sendBytes(int status, const QByteArray &contentType, const QByteArray &body,
                   const QList<std::pair<QByteArray, QByteArray>> &extraHeaders = {});
    // The head with the file's full length, then at most `limit` bytes of it (all with -1),
    // then the ending; with `trickleBytes`, that many bytes every `trickleIntervalMs`.
    void sendFile(const QString &path, const QByteArray &contentType, qint64 limit = -1,
                  Ending ending = Ending::close, qint64 trickleBytes = 0, int trickleIntervalMs = 0);
    // A head without a length, then `chunkBytes` blanks every `intervalMs` until the client
    // goes: a body that never ends yet never pauses long enough for an idle limit.
    void sendEndless(const QByteArray &contentType, qint64 chunkBytes, int intervalMs);

    QTcpSocket *socket() const { return m_socket; }

Q_SIGNALS:
    void closed(ServerConnection *connection);

private:
    void readRequest();
    // Without a Content-Length when `length` is negative (the body ends with the connection).
    void writeHead(int status, const QByteArray &contentType, qint64 length,
                   const QList<std::pair<QByteArray, QByteArray>> &extraHeaders = {});
    void pump();
    // Sends a plain-TCP body without copying it through user space; false when it cannot.
    bool pumpDirectly();
    void finish();

    QTcpSocket *m_socket;
    std::function<void(ServerConnection *, const QString &)> m_onRequest;
    QByteArray m_head;
    bool m_requestSeen = false;

    std::unique_ptr<QFile> m_file;
    qint64 m_remaining = -1; // body bytes still to send before the ending
    qint64 m_remainingInFile = 0;
    uchar *m_mapped = nullptr;
    Ending m_ending = Ending::close;
    qint64 m_trickleBytes = 0;
    qint64 m_endlessBytes = 0;
    QTimer m_trickle;
    bool m_finished = false;
};

} // namespace quillmere::devserver
