/*
 * Settles which download server this run uses and derives the feed's address from it. The
 * environment is read on the first call and the outcome kept, so changing the variable later has
 * no effect.
 */
#include "constants/download_base_url.h"

#include "constants/app_config.h"
#include "constants/web_resource_address.h"

#include <QDebug>

namespace quillmere {

std::optional<QUrl> acceptedDownloadBaseUrl(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // A query or fragment would stay on the address when `releaseFeedUrl` replaces the path.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    if (!isAcceptedBaseUrlOverride(url))
        return std::nullopt;
    return url;
}

QUrl downloadBaseUrl()
{
    static const QUrl url = [] {
        const QString text = qEnvironmentVariable(config::kDownloadBaseUrlEnvironmentVariable);
        if (!text.isEmpty()) {
            if (const std::optional<QUrl> accepted = acceptedDownloadBaseUrl(text))
                return *accepted;
            qWarning().noquote() << "[PdfDownload] ignoring" << config::kDownloadBaseUrlEnvironmentVariable
                                 << "=" << text << ": only https, or http on a loopback host, is accepted";
        }
        return QUrl(QString::fromLatin1(config::kDownloadBaseUrl));
    }();
    return url;
}

QUrl releaseFeedUrl()
{
    QUrl url = downloadBaseUrl();
    QString path = url.path();
    // Trailing slashes go first: "/files/" gives "/files/latest.json", and an empty path gives
    // "/latest.json".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/latest.json"));
    return url;
}

} // namespace quillmere
