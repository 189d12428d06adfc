#include "fault_rule.h"

#include <QStringList>

namespace quillmere::devserver {

std::optional<FaultRule> FaultRule::parse(const QString &text)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const qsizetype colon = text.indexOf(QLatin1Char(':'), equals + 1);
    if (equals <= 0 || colon < 0)
        return std::nullopt;
    FaultRule rule;
    rule.path = text.left(equals);
    const QString kind = text.mid(equals + 1, colon - equals - 1);
    const QString value = text.mid(colon + 1);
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
    } else if (kind == QLatin1String("trickle")) {
        rule.kind = Kind::trickle;
        const QStringList parts = value.split(QLatin1Char('/'));
        bool intervalOk = parts.size() == 2;
        rule.chunkBytes = parts.value(0).toLongLong(&ok);
        rule.intervalMs = parts.value(1).toInt(&intervalOk);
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
