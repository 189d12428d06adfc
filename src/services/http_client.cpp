#include "services/http_client.h"

#include "services/transfer_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <stdexcept>

namespace quillmere {

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{}

HttpClient::~HttpClient()
{
    // Replies go first, without abort(): deleting them emits nothing a waiting task would resume
    // on, so nothing runs against an owner that is being destroyed.
    qDeleteAll(findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly));
    delete m_manager;
}

QNetworkReply *HttpClient::get(const QUrl &url, const Headers &headers, int maxRedirects)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_manager->get(request);
    reply->setParent(this);
    return reply;
}

void HttpClient::closeForcibly()
{
    const auto replies = findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    for (QNetworkReply *reply : replies) {
        if (reply->isRunning())
            reply->abort();
    }
    m_manager->clearConnectionCache();
}

bool hasResponseHead(const QNetworkReply *reply)
{
    if (!reply)
        return false;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    // A redirect the client is still following is not the answer.
    const int code = status.toInt();
    return code < 300 || code >= 400 || reply->isFinished();
}

namespace {

// Resumes the awaiting coroutine on the first of: the wanted signal, finished, the time limit.
// The flags are shared with the connections, which may fire after the coroutine has moved on;
// the context object that owns them goes right after. The context is the reply's child: a reply
// deleted while a task waits on it (its owner is being destroyed) takes the connections and the
// timer with it, and the task is never resumed.
class ReplyEventAwaiter
{
public:
    ReplyEventAwaiter(QPointer<QNetworkReply> reply, std::chrono::milliseconds timeout, bool forHead)
        : m_reply(std::move(reply))
        , m_timeout(timeout)
        , m_forHead(forHead)
        , m_shared(std::make_shared<Shared>())
    {}

    bool await_ready()
    {
        if (!m_reply || m_reply->isFinished())
            m_shared->event = ReplyEvent::finished;
        else if (m_forHead && hasResponseHead(m_reply))
            m_shared->event = ReplyEvent::head;
        else if (!m_forHead && m_reply->bytesAvailable() > 0)
            m_shared->event = ReplyEvent::data;
        else
            return false;
        return true;
    }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        auto *context = new QObject(m_reply.data());
        m_shared->awaiting = awaiting;
        auto resume = [shared = m_shared, context](ReplyEvent event) {
            if (shared->done)
                return;
            shared->done = true;
            shared->event = event;
            context->deleteLater();
            shared->awaiting.resume();
        };
        QNetworkReply *reply = m_reply.data();
        QObject::connect(reply, &QNetworkReply::finished, context,
                         [resume] { resume(ReplyEvent::finished); });
        if (m_forHead)
            QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [resume, reply] {
                if (hasResponseHead(reply))
                    resume(ReplyEvent::head);
            });
        else
            QObject::connect(reply, &QNetworkReply::readyRead, context,
                             [resume] { resume(ReplyEvent::data); });
        QTimer::singleShot(m_timeout, context, [resume] { resume(ReplyEvent::timeout); });
    }

    ReplyEvent await_resume() const { return m_shared->event; }

private:
    struct Shared
    {
        bool done = false;
        ReplyEvent event = ReplyEvent::finished;
        std::coroutine_handle<> awaiting;
    };

    QPointer<QNetworkReply> m_reply;
    std::chrono::milliseconds m_timeout;
    bool m_forHead;
    std::shared_ptr<Shared> m_shared;
};

} // namespace

QCoro::Task<ReplyEvent> nextReplyEvent(QPointer<QNetworkReply> reply, std::chrono::milliseconds timeout,
                                       bool forHead)
{
    co_return co_await ReplyEventAwaiter(std::move(reply), timeout, forHead);
}

std::exception_ptr replyFailure(const QNetworkReply *reply)
{
    using Kind = TransferError::Kind;
    const QString text = reply->errorString();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return nullptr;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer time limit cancels with this
        return std::make_exception_ptr(TransferError(Kind::timeout, text));
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return std::make_exception_ptr(TransferError(Kind::socket, text));
    case QNetworkReply::SslHandshakeFailedError:
        return std::make_exception_ptr(TransferError(Kind::tls, text));
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ContentReSendError:
        return std::make_exception_ptr(TransferError(Kind::protocol, text));
    default:
        return std::make_exception_ptr(std::runtime_error(text.toStdString()));
    }
}

} // namespace quillmere
