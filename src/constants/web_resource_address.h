#pragma once

#include <QString>
#include <QUrl>

namespace quillmere {

// Whether `base` may stand in for the origin of configured addresses: https anywhere, plain
// http only on a loopback host (development and tests).
bool isAcceptedBaseUrlOverride(const QUrl &base);

// `configured` with its scheme, host and port taken from `base`; a path in `base` goes before
// the configured path. `configured` unchanged when `base` is empty or not accepted.
QString webResourceAddress(const QString &configured, const QString &base);

// The same with the base from QUILLMERE_WEB_BASE_URL. A rejected value is printed once.
QString webResourceAddress(const char *configured);

} // namespace quillmere
