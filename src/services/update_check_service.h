#pragma once

#include "models/app_release.h"
#include "platform/core/package_info.h"
#include "services/service_lifetime.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

class PreferenceStore;

// How the check stops a feed reader whose answer it no longer waits for (its overall limit ran
// out): the reader says how it stops, the check calls stop(). A reader that says so only after
// the stop is stopped at once.
class FeedFetchStop
{
public:
    void onStop(std::function<void()> stop);
    void stop();

private:
    bool m_stopped = false;
    std::function<void()> m_stop;
};

// Reads the release feed: the body of a GET of the address as text.
using UpdateFeedFetch =
    std::function<QCoro::Task<QString>(QUrl address, std::shared_ptr<FeedFetchStop> stop)>;

struct UpdateCheckServiceOptions
{
    // The feed's reader; empty: defaultFetch with the usual limit.
    UpdateFeedFetch fetch;
    // The version and build number of the running application; empty: readPackageInfo.
    PackageInfoReader packageInfo;
    // Where a release without a download page of its own is downloaded.
    QString productWebsite;
    // The whole check, the feed's answer included, ends within it.
    std::chrono::milliseconds overallTimeout{15000};
    // One line of the application log; empty: the debug output, which the log captures.
    std::function<void(const QString &line)> logLine;
};

// Asks the release feed for the latest release once and compares it with the running version.
// Remembers the one release the user chose to skip.
class UpdateCheckService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
    // A release feed is a few lines; anything longer is not one, and is not read on.
    static constexpr qint64 kMaxFeedBytes = 64 * 1024;

    UpdateCheckService(PreferenceStore &preferences, QUrl feedAddress, UpdateCheckServiceOptions options = {},
                       QObject *parent = nullptr);
    ~UpdateCheckService() override;

    QUrl feedAddress() const { return m_feedAddress; }

    // The newer release, also when it is skipped; none when the running version is current or
    // the check failed. Never fails: every outcome is logged with "[UpdateCheck]".
    QCoro::Task<std::optional<AppRelease>> findNewerRelease();

    bool isSkipped(const AppRelease &release) const;
    // Remembers `release` as the one not to announce again (replacing any earlier one).
    QCoro::Task<> skip(AppRelease release);

    // GET with "accept: application/json", the connection and the answer's head within
    // `connectionTimeout`; a status other than 200 fails with "status <code>", a body longer
    // than kMaxFeedBytes or not UTF-8 fails. The connection is closed forcibly whatever the
    // outcome, and at once when `stop` is stopped.
    static QCoro::Task<QString> defaultFetch(QUrl address,
                                             std::chrono::milliseconds connectionTimeout = kDefaultTimeout,
                                             std::shared_ptr<FeedFetchStop> stop = nullptr);

private:
    QCoro::Task<AppRelease> fetchRelease();
    void log(const QString &line) const;

    PreferenceStore &m_preferences;
    QUrl m_feedAddress;
    UpdateCheckServiceOptions m_options;
    ServiceLifetime m_lifetime;
};

} // namespace quillmere
