#include "platform/core/link_scheme_policy.h"

namespace quillmere {

namespace {

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

bool isLaunchableLinkScheme(const QUrl &url)
{
    // QUrl keeps schemes as written; they compare in lower case.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (isWebScheme(scheme) || scheme == QLatin1String("mailto"));
}

WebViewLinkDisposition webViewLinkDisposition(const QUrl &url)
{
    if (!url.isValid())
        return WebViewLinkDisposition::refuse;
    if (isWebScheme(url.scheme().toLower()))
        return WebViewLinkDisposition::loadInView;
    return isLaunchableLinkScheme(url) ? WebViewLinkDisposition::openExternally
                                       : WebViewLinkDisposition::refuse;
}

} // namespace quillmere
