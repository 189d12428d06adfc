/*
 * Carries one HTTP exchange over a socket: it gathers the request head, passes the target to a
 * callback and writes the answer chosen through sendBytes, sendFile or sendEndless. File bodies
 * are moved by pump, which runs again whenever the socket reports written bytes or the trickle
 * timer ticks. Plain TCP sends straight from a mapped file, while TLS, trickled or unmappable
 * bodies are read in chunks and queued on the socket. Both routes count down the same remaining
 * bytes and meet in finish, which acts once and closes, stalls or drops the connection.
 */
#include "server_connection.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cerrno>

#include <algorithm>

namespace quillmere::devserver {

namespace {

// Keep this much queued in the socket: enough to fill the loopback, little enough to stay
// small in memory while a large file streams.
constexpr qint64 kQueuedBytes = 1024 * 1024;
// The queue is tested before each read, so it can pass kQueuedBytes by up to one chunk and stays
// below 1.25 MiB.
constexpr qint64 kReadChunk = 256 * 1024;
constexpr qsizetype kMaxHeadBytes = 64 * 1024;
constexpr qint64 kDirectChunk = 4 * 1024 * 1024;

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

ServerConnection::ServerConnection(QTcpSocket *socket,
                                   std::function<void(ServerConnection *, const QString &)> onRequest,
                                   QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_onRequest(std::move(onRequest))
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::readRequest);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ServerConnection::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { Q_EMIT closed(this); });
    connect(&m_trickle, &QTimer::timeout, this, &ServerConnection::pump);
    // Bytes that arrived before the signals were connected may raise no new readyRead. The zero
    // timer picks them up from the event loop, after the creator has had time to store this object
    // and connect to closed().
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &ServerConnection::readRequest);
}

ServerConnection::~ServerConnection() = default;

// A head can arrive in pieces, so this runs once per arrival and keeps adding to m_head until the
// blank line is there.
void ServerConnection::readRequest()
{
    if (m_requestSeen) {
        m_socket->readAll(); // one request per connection; the rest is ignored
        return;
    }
    m_head += m_socket->readAll();
    const qsizetype end = m_head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_head.size() > kMaxHeadBytes)
            sendBytes(400, "text/plain", "request head too large\n");
        return;
    }
    m_requestSeen = true;
    // A line such as "GET /latest.json HTTP/1.1" gives exactly three parts. A doubled space adds
    // an empty part and leads to the 400 below; the version is not examined.
    const QList<QByteArray> requestLine = m_head.left(m_head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET") {
        sendBytes(400, "text/plain", "only GET is served\n");
        return;
    }
    m_onRequest(this, QString::fromUtf8(requestLine[1]));
}

void ServerConnection::writeHead(int status, const QByteArray &contentType, qint64 length,
                                 const QList<std::pair<QByteArray, QByteArray>> &extraHeaders)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonFor(status) + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    for (const auto &[name, value] : extraHeaders)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
}

// Ends through m_ending, which is still `close` here: sendFile falls back to this for its 404
// before it sets another ending.
void ServerConnection::sendBytes(int status, const QByteArray &contentType, const QByteArray &body,
                                 const QList<std::pair<QByteArray, QByteArray>> &extraHeaders)
{
    writeHead(status, contentType, body.size(), extraHeaders);
    m_socket->write(body);
    finish();
}

void ServerConnection::sendFile(const QString &path, const QByteArray &contentType, qint64 limit,
                                Ending ending, qint64 trickleBytes, int trickleIntervalMs)
{
    m_file = std::make_unique<QFile>(path);
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_file.reset();
        sendBytes(404, "text/plain", "not found\n");
        return;
    }
    // The head promises the whole file even when `limit` is lower. With 1000 bytes and a limit of
    // 100 the client expects 1000 and receives 100, which is how a stall or drop shows up as a
    // broken transfer.
    writeHead(200, contentType, m_file->size());
    m_remaining = limit < 0 ? m_file->size() : std::min(limit, m_file->size());
    m_remainingInFile = m_file->size();
    // Without a limit there is no cut-off point, so the requested ending is ignored and the
    // connection closes normally.
    m_ending = limit < 0 ? Ending::close : ending;
    m_trickleBytes = trickleBytes;
    if (trickleBytes > 0) {
        // The first chunk leaves on the first tick, not at once. At least 1 ms is used because a
        // timer with interval 0 fires on every pass of the event loop.
        m_trickle.start(std::max(1, trickleIntervalMs));
        return;
    }
    pump();
}

void ServerConnection::sendEndless(const QByteArray &contentType, qint64 chunkBytes, int intervalMs)
{
    writeHead(200, contentType, -1);
    m_endlessBytes = std::max<qint64>(1, chunkBytes);
    m_trickle.start(std::max(1, intervalMs));
}

// False means no body bytes were sent here and pump must take the buffered route; true means this
// call dealt with the transfer, even if that meant aborting it.
bool ServerConnection::pumpDirectly()
{
    // Plain TCP only: an encrypted socket must see every byte.
    if (qobject_cast<QSslSocket *>(m_socket) || m_trickleBytes > 0)
        return false;
    if (!m_mapped) {
        m_mapped = m_file->map(0, m_file->size());
        if (!m_mapped)
            return false;
    }
    // Straight from the mapped file into the kernel: no read copy, no socket buffer copy, so
    // the server costs little next to the client being measured.
    while (m_remaining > 0 && m_socket->bytesToWrite() == 0) {
        // The loop runs only while the socket's own queue is empty, as a direct send would
        // otherwise overtake queued bytes such as the head. The offset comes from
        // m_remainingInFile, since m_remaining may be cut by the limit: with 1000 bytes in the
        // file and 400 left in it, sending resumes at 600.
        const qint64 offset = m_file->size() - m_remainingInFile;
        const qint64 want = std::min(m_remaining, kDirectChunk);
        // MSG_NOSIGNAL makes a vanished client show up as an error return; without it SIGPIPE
        // would end the whole process.
        const ssize_t sent =
            ::send(int(m_socket->socketDescriptor()), m_mapped + offset, size_t(want), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The kernel is full: a small piece through the socket makes it tell us when it drains.
            const qint64 piece = std::min(want, qint64(64 * 1024));
            m_socket->write(reinterpret_cast<const char *>(m_mapped + offset), piece);
            m_remaining -= piece;
            m_remainingInFile -= piece;
            break;
        }
        if (sent <= 0) {
            m_socket->abort();
            return true;
        }
        m_remaining -= sent;
        m_remainingInFile -= sent;
    }
    if (m_remaining <= 0)
        finish();
    return true;
}

// Called by the timer, by bytesWritten and directly by sendFile; sender() tells the timer's calls
// from the others.
void ServerConnection::pump()
{
    if (m_endlessBytes > 0) {
        // Only ticks produce data: if bytesWritten did too, each write would set off the next and
        // the interval would mean nothing.
        if (sender() == &m_trickle && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(QByteArray(m_endlessBytes, ' '));
        return;
    }
    // bytesWritten also fires for heads and for answers from memory, which have no file, and for
    // bytes still draining after finish().
    if (!m_file || m_finished)
        return;
    if (pumpDirectly())
        return;
    const bool trickling = m_trickleBytes > 0;
    // Timer ticks send a trickle chunk; written-bytes signals must not speed it up.
    if (trickling && sender() != &m_trickle)
        return;
    while (m_remaining > 0 && (trickling || m_socket->bytesToWrite() < kQueuedBytes)) {
        // The last chunk shrinks to fit: a limit of 100 trickled by 30 goes out as 30, 30, 30 and
        // 10.
        const qint64 want = std::min(m_remaining, trickling ? m_trickleBytes : kReadChunk);
        const QByteArray chunk = m_file->read(want);
        if (chunk.isEmpty())
            break;
        m_socket->write(chunk);
        m_remaining -= chunk.size();
        if (trickling)
            break;
    }
    // atEnd() also ends the transfer when the file has become shorter than it was at opening and
    // m_remaining can no longer reach 0.
    if (m_remaining <= 0 || m_file->atEnd())
        finish();
}

void ServerConnection::finish()
{
    if (m_finished)
        return;
    // Set before the socket calls below, because flushing can emit bytesWritten and so lead back
    // into pump.
    m_finished = true;
    m_trickle.stop();
    switch (m_ending) {
    case Ending::close:
        // Closes once everything queued has been written.
        m_socket->disconnectFromHost();
        break;
    case Ending::stall:
        m_socket->flush();
        break;
    case Ending::drop:
        // abort() discards whatever the socket still holds, so the flush first gives the kernel as
        // much as it will take.
        m_socket->flush();
        m_socket->abort();
        break;
    }
}

} // namespace quillmere::devserver
