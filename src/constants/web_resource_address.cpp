/*
 * Decides which base addresses may replace a configured origin and carries out the replacement.
 * The overload that reads the environment only adds a warning; the two-argument one checks the
 * base again and falls back to the configured address.
 */
#include "constants/web_resource_address.h"

#include "constants/app_config.h"

#include <QDebug>
#include <QHostAddress>

namespace quillmere {

bool isAcceptedBaseUrlOverride(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty())
        return false;
    const QString scheme = base.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = base.host().toLower();
    // No name is looked up: a host that is not a literal IP address makes a null QHostAddress,
    // which is not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QString webResourceAddress(const QString &configured, const QString &base)
{
    const QUrl baseUrl(base.trimmed());
    if (base.trimmed().isEmpty() || !isAcceptedBaseUrlOverride(baseUrl))
        return configured;
    QUrl url(configured);
    url.setScheme(baseUrl.scheme());
    url.setHost(baseUrl.host());
    // Without a port in the base this is -1, which clears any configured port.
    url.setPort(baseUrl.port());
    QString prefix = baseUrl.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    // A base path "/mock/" and a configured "/community/" give "/mock/community/".
    url.setPath(prefix + url.path());
    return url.toString();
}

QString webResourceAddress(const char *configured)
{
    const QString base = qEnvironmentVariable(config::kWebBaseUrlEnvironmentVariable);
    if (!base.isEmpty() && !isAcceptedBaseUrlOverride(QUrl(base.trimmed()))) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            qWarning().noquote() << config::kWebBaseUrlEnvironmentVariable
                                 << "ignored: plain http is accepted for"
                                 << "loopback hosts only, and a host is required:" << base;
        }
    }
    return webResourceAddress(QString::fromLatin1(configured), base);
}

} // namespace quillmere
