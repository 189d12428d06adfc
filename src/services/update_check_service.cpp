#include "services/update_check_service.h"

#include "foundation/async.h"
#include "foundation/async_waiters.h"
#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"
#include "services/http_client.h"
#include "services/transfer_error.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <utility>

namespace quillmere {

namespace {

const QString kPrefix = QStringLiteral("[UpdateCheck]");
constexpr int kMaxRedirects = 5;

// An answer other than 200; its message is what the log shows.
class HttpStatusError : public std::runtime_error
{
public:
    explicit HttpStatusError(int status)
        : std::runtime_error("status " + std::to_string(status))
    {}
};

// The feed's reader against the overall time limit: whichever ends first settles it. A time-out
// also stops the reader, which then settles nothing.
struct FetchRace
{
    std::optional<QString> text;
    std::exception_ptr failure;
    bool settled = false;
    bool timedOut = false;
    AsyncWaiters waiters;

    void settle()
    {
        settled = true;
        waiters.resumeAll();
    }
};

QCoro::Task<> runFetch(std::shared_ptr<FetchRace> race, QCoro::Task<QString> fetch)
{
    try {
        QString text = co_await std::move(fetch);
        if (!race->settled) {
            race->text = std::move(text);
            race->settle();
        }
    } catch (...) {
        if (!race->settled) {
            race->failure = std::current_exception();
            race->settle();
        }
    }
}

// The client goes when the fetch ends, however it ends: its connections are dropped at once, the
// object itself later (this may run inside a signal of one of its replies).
struct ClosingClient
{
    HttpClient *client = new HttpClient;

    ~ClosingClient()
    {
        client->closeForcibly();
        client->deleteLater();
    }
};

} // namespace

void FeedFetchStop::onStop(std::function<void()> stop)
{
    if (m_stopped) {
        stop();
        return;
    }
    m_stop = std::move(stop);
}

void FeedFetchStop::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (std::function<void()> stop = std::exchange(m_stop, nullptr))
        stop();
}

UpdateCheckService::UpdateCheckService(PreferenceStore &preferences, QUrl feedAddress,
                                       UpdateCheckServiceOptions options, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_feedAddress(std::move(feedAddress))
    , m_options(std::move(options))
{
    if (!m_options.fetch)
        m_options.fetch = [](QUrl address, std::shared_ptr<FeedFetchStop> stop) {
            return defaultFetch(std::move(address), kDefaultTimeout, std::move(stop));
        };
    if (!m_options.packageInfo)
        m_options.packageInfo = readPackageInfo;
}

UpdateCheckService::~UpdateCheckService()
{
    m_lifetime.end();
}

void UpdateCheckService::log(const QString &line) const
{
    if (m_options.logLine)
        m_options.logLine(line);
    else
        qDebug().noquote() << line;
}

bool UpdateCheckService::isSkipped(const AppRelease &release) const
{
    return m_preferences.getString(prefkeys::skippedRelease) == release.label();
}

QCoro::Task<> UpdateCheckService::skip(AppRelease release)
{
    co_await m_preferences.setString(prefkeys::skippedRelease, release.label());
}

QCoro::Task<AppRelease> UpdateCheckService::fetchRelease()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    auto race = std::make_shared<FetchRace>();
    auto stop = std::make_shared<FeedFetchStop>();
    startDetached(runFetch(race, m_options.fetch(m_feedAddress, stop)),
                  QStringLiteral("while reading the release feed"));
    QTimer::singleShot(m_options.overallTimeout, QCoreApplication::instance(), [race, stop] {
        if (!race->settled) {
            race->timedOut = true;
            race->settle();
            // A feed that keeps trickling in would otherwise be read on after nobody waits for it.
            stop->stop();
        }
    });
    while (!race->settled)
        co_await race->waiters.wait();
    lifetime.ensureAlive();
    if (race->timedOut)
        throw TransferError(TransferError::Kind::timeout,
                            QStringLiteral("the release feed did not answer within %1 ms")
                                .arg(m_options.overallTimeout.count()));
    if (race->failure)
        std::rethrow_exception(race->failure);
    co_return AppRelease::fromFeed(*race->text, m_options.productWebsite);
}

QCoro::Task<std::optional<AppRelease>> UpdateCheckService::findNewerRelease()
{
    const LifetimeGuard lifetime = m_lifetime.guard();
    try {
        const PackageInfo package = co_await m_options.packageInfo();
        lifetime.ensureAlive();
        bool parsed = false;
        qint64 runningBuild = package.buildNumber.toLongLong(&parsed);
        if (!parsed)
            runningBuild = 0;
        const AppRelease release = co_await fetchRelease();
        lifetime.ensureAlive();
        if (release.isNewerThan(package.version, runningBuild)) {
            const bool skipped = isSkipped(release);
            log(kPrefix + QLatin1Char(' ') + release.label() + QStringLiteral(" is available") +
                (skipped ? QStringLiteral(", skipped by the user") : QString()) + QLatin1Char('.'));
            co_return release;
        }
        log(kPrefix + QLatin1Char(' ') + package.version + QStringLiteral(" (") +
            QString::number(runningBuild) + QStringLiteral(") is up to date (latest: ") + release.label() +
            QStringLiteral(")."));
    } catch (const ServiceDestroyed &) {
        co_return std::nullopt;
    } catch (...) {
        if (lifetime.isAlive())
            log(kPrefix + QStringLiteral(" check failed: ") + describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QString> UpdateCheckService::defaultFetch(QUrl address,
                                                      std::chrono::milliseconds connectionTimeout,
                                                      std::shared_ptr<FeedFetchStop> stop)
{
    const ClosingClient owner;
    QPointer<QNetworkReply> reply = owner.client->get(
        address, {{QByteArrayLiteral("accept"), QByteArrayLiteral("application/json")}}, kMaxRedirects);
    // No more than one byte past the limit waits in memory.
    reply->setReadBufferSize(kMaxFeedBytes + 1);
    if (stop)
        stop->onStop([client = QPointer<HttpClient>(owner.client)] {
            if (client)
                client->closeForcibly();
        });
    const ReplyEvent head = co_await nextReplyEvent(reply, connectionTimeout, true);
    if (head == ReplyEvent::timeout)
        throw TransferError(TransferError::Kind::timeout, QStringLiteral("the connection timed out"));
    if (!reply)
        throw TransferError(TransferError::Kind::socket, QStringLiteral("the connection closed"));
    if (!hasResponseHead(reply)) {
        if (std::exception_ptr failure = replyFailure(reply))
            std::rethrow_exception(failure);
        throw TransferError(TransferError::Kind::protocol, QStringLiteral("no answer"));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        throw HttpStatusError(status);

    QByteArray body;
    for (;;) {
        if (!reply)
            throw TransferError(TransferError::Kind::socket, QStringLiteral("the connection closed"));
        body += reply->read(kMaxFeedBytes + 1 - body.size());
        if (body.size() > kMaxFeedBytes)
            throw std::runtime_error("the release feed is larger than 64 KiB");
        if (reply->isFinished() && reply->bytesAvailable() == 0)
            break;
        // The same limit between two parts of the body, so that a stalled answer ends here too
        // (the caller's overall limit may have given up on it already).
        if (co_await nextReplyEvent(reply, connectionTimeout, false) == ReplyEvent::timeout)
            throw TransferError(TransferError::Kind::timeout, QStringLiteral("the answer stalled"));
    }
    if (std::exception_ptr failure = replyFailure(reply))
        std::rethrow_exception(failure);
    // Strict UTF-8: a malformed or cut sequence fails instead of turning into replacement
    // characters. The body is decoded whole, so nothing is carried over.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw std::runtime_error("the release feed is not valid UTF-8");
    co_return text;
}

} // namespace quillmere
