/*
 * Builds the rules that make the server misbehave for a path, either from typed arguments or from
 * one line of text. The named constructors start from ruleFor and fill in just the fields their
 * kind needs, so the others keep the struct's defaults; parse sets the same fields from text and
 * answers bad input with an empty optional. None of this code changes `times`, so a rule covers
 * every request unless the caller lowers it.
 */
#include "fault_rule.h"

#include <QStringList>

namespace quillmere::devserver {

namespace {

FaultRule ruleFor(const QString &path, FaultRule::Kind kind)
{
    FaultRule rule;
    rule.path = path;
    rule.kind = kind;
    return rule;
}

} // namespace

FaultRule FaultRule::withStatus(const QString &path, int status)
{
    FaultRule rule = ruleFor(path, Kind::status);
    rule.status = status;
    return rule;
}

FaultRule FaultRule::withBody(const QString &path, const QByteArray &body)
{
    FaultRule rule = ruleFor(path, Kind::body);
    rule.body = body;
    return rule;
}

FaultRule FaultRule::stallAfter(const QString &path, qint64 bytes)
{
    FaultRule rule = ruleFor(path, Kind::stall);
    rule.afterBytes = bytes;
    return rule;
}

FaultRule FaultRule::dropAfter(const QString &path, qint64 bytes)
{
    FaultRule rule = ruleFor(path, Kind::drop);
    rule.afterBytes = bytes;
    return rule;
}

FaultRule FaultRule::trickled(const QString &path, qint64 bytes, int intervalMs)
{
    FaultRule rule = ruleFor(path, Kind::trickle);
    rule.chunkBytes = bytes;
    rule.intervalMs = intervalMs;
    return rule;
}

FaultRule FaultRule::redirectChain(const QString &path, int redirects)
{
    FaultRule rule = ruleFor(path, Kind::redirect);
    rule.redirects = redirects;
    return rule;
}

FaultRule FaultRule::redirectingTo(const QString &path, const QString &location)
{
    FaultRule rule = ruleFor(path, Kind::redirectTo);
    rule.location = location;
    return rule;
}

FaultRule FaultRule::endlessBody(const QString &path, qint64 chunkBytes, int intervalMs)
{
    FaultRule rule = ruleFor(path, Kind::endless);
    rule.chunkBytes = chunkBytes;
    rule.intervalMs = intervalMs;
    return rule;
}

std::optional<FaultRule> FaultRule::parse(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const qsizetype colon = text.indexOf(QLatin1Char(':'), equals + 1);
    // Needing equals above 0 refuses an empty path as well as a text without '='.
    if (equals <= 0 || colon < 0)
        return std::nullopt;
    FaultRule rule;
    rule.path = text.left(equals);
    const QString kind = text.mid(equals + 1, colon - equals - 1);
    const QString value = text.mid(colon + 1);
    // Text kinds leave this true; numeric conversions overwrite it. An empty number does not
    // convert, so "/a=status:" is refused while "/a=body:" is a valid rule with an empty body.
    bool ok = true;
    if (kind == QLatin1String("status")) {
        rule.kind = Kind::status;
        rule.status = value.toInt(&ok);
    } else if (kind == QLatin1String("body")) {
        rule.kind = Kind::body;
        rule.body = value.toUtf8();
    } else if (kind == QLatin1String("stall")) {
        rule.kind = Kind::stall;
        rule.afterBytes = value.toLongLong(&ok);
    } else if (kind == QLatin1String("drop")) {
        rule.kind = Kind::drop;
        rule.afterBytes = value.toLongLong(&ok);
    } else if (kind == QLatin1String("trickle") || kind == QLatin1String("endless")) {
        rule.kind = kind == QLatin1String("trickle") ? Kind::trickle : Kind::endless;
        const QStringList parts = value.split(QLatin1Char('/'));
        bool intervalOk = parts.size() == 2;
        rule.chunkBytes = parts.value(0).toLongLong(&ok);
        rule.intervalMs = parts.value(1).toInt(&intervalOk);
        // The chunk must be positive because ServerConnection::sendFile takes any other trickle
        // size as a request for ordinary, untimed sending.
        ok = ok && intervalOk && rule.chunkBytes > 0;
    } else if (kind == QLatin1String("redirect")) {
        rule.kind = Kind::redirect;
        rule.redirects = value.toInt(&ok);
    } else if (kind == QLatin1String("redirect-to")) {
        rule.kind = Kind::redirectTo;
        rule.location = value;
    } else {
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return rule;
}

} // namespace quillmere::devserver
