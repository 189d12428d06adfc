#include "platform/core/link_scheme_policy.h"

#include <QStringList>
#include <QUrlQuery>

namespace quillmere {

namespace {

struct SchemeRule
{
    const char *scheme;
    bool web;        // loads in the web view and opens in the browser
    bool frameOnly;  // may make up a frame of a page, never a page of its own
    bool launchable; // may be handed to the desktop
};

constexpr SchemeRule kSchemeRules[] = {
    {"http", true, false, true},   {"https", true, false, true}, {"mailto", false, false, true},
    {"about", false, true, false}, {"data", false, true, false}, {"blob", false, true, false},
};

const SchemeRule *ruleFor(const QUrl &url)
{
    if (!url.isValid())
        return nullptr;
    // Schemes compare in lower case, whatever the link wrote.
    const QString scheme = url.scheme().toLower();
    for (const SchemeRule &rule : kSchemeRules) {
        if (scheme == QLatin1String(rule.scheme))
            return &rule;
    }
    return nullptr;
}

// The fields of a mailto address that only fill in the message.
bool isMessageField(const QString &key)
{
    static const QStringList kept = {QStringLiteral("to"), QStringLiteral("cc"), QStringLiteral("subject"),
                                     QStringLiteral("body")};
    return kept.contains(key.toLower());
}

} // namespace

bool isWebAddress(const QUrl &url)
{
    const SchemeRule *rule = ruleFor(url);
    return rule && rule->web && !url.host().isEmpty();
}

bool isLaunchableLinkScheme(const QUrl &url)
{
    const SchemeRule *rule = ruleFor(url);
    return rule && rule->launchable;
}

std::optional<QUrl> launchableLinkAddress(const QUrl &url)
{
    const SchemeRule *rule = ruleFor(url);
    if (!rule || !rule->launchable)
        return std::nullopt;
    return rule->web ? std::optional<QUrl>(url) : rebuiltMailtoAddress(url);
}

std::optional<QUrl> rebuiltMailtoAddress(const QUrl &url)
{
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("mailto"))
        return std::nullopt;
    QByteArray encoded = "mailto:" + url.path(QUrl::FullyDecoded).toUtf8().toPercentEncoding("@,");
    QByteArrayList fields;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (isMessageField(key))
            fields << key.toLower().toUtf8() + '=' + value.toUtf8().toPercentEncoding();
    }
    if (!fields.isEmpty())
        encoded += '?' + fields.join('&');
    const QUrl rebuilt = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    return rebuilt.isValid() ? std::optional<QUrl>(rebuilt) : std::nullopt;
}

WebViewLinkDisposition webViewLinkDisposition(const QUrl &url, WebViewFrame frame)
{
    const SchemeRule *rule = ruleFor(url);
    if (!rule)
        return WebViewLinkDisposition::refuse;
    if (rule->web || (rule->frameOnly && frame == WebViewFrame::sub))
        return WebViewLinkDisposition::loadInView;
    return rule->launchable ? WebViewLinkDisposition::openExternally : WebViewLinkDisposition::refuse;
}

} // namespace quillmere
