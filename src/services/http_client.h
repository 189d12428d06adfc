#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <exception>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace quillmere {

// An HTTP client over one QNetworkAccessManager. GET requests follow at most a given number
// of redirects and never from https to http. It sets no time limits of its own: the caller
// waits for each step with nextReplyEvent (the network layer has no limit for connecting
// alone, and a second timer of its own would race the caller's). Closing it forcibly aborts every request and
// drops its kept-alive connections, so that a stalled server is not left holding a socket.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    // Starts a GET. The reply is owned by the client; read it, then deleteLater() it.
    QNetworkReply *get(const QUrl &url, const Headers &headers, int maxRedirects);

    // Aborts every open reply and forgets every connection. The client stays usable.
    void closeForcibly();

    QNetworkAccessManager &manager() const { return *m_manager; }

private:
    QNetworkAccessManager *m_manager;
};

// What a wait on a reply ended with.
enum class ReplyEvent {
    head,     // the status line and headers arrived
    data,     // body bytes can be read
    finished, // the reply ended (successfully or not) or went away
    timeout,
};

// Waits for the next event of `reply`: the head (when `forHead`), readable data (otherwise),
// the end, or the time limit. Resumes at once when the event has already happened; never when
// the reply is deleted meanwhile.
QCoro::Task<ReplyEvent> nextReplyEvent(QPointer<QNetworkReply> reply, std::chrono::milliseconds timeout,
                                       bool forHead);

// True once the status line of the final HTTP answer has been received (not of a redirect that
// is being followed).
bool hasResponseHead(const QNetworkReply *reply);

// The failure of a finished reply as the error the download service sorts: a TransferError for
// time-outs, socket, protocol and TLS errors, a plain runtime_error otherwise. Null when the
// reply succeeded.
std::exception_ptr replyFailure(const QNetworkReply *reply);

} // namespace quillmere
