#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmere {

// The download server of this run: config::kDownloadBaseUrl, or QUILLMERE_DOWNLOAD_BASE_URL
// when it holds an acceptable address. Read once.
QUrl downloadBaseUrl();

// The release feed: the download server's "/latest.json".
QUrl releaseFeedUrl();

// An override is accepted when it is an absolute https address, or an http address of a
// loopback host (127.0.0.0/8, ::1, "localhost"); a plain-http address of any other host would
// let the network rewrite the documents.
std::optional<QUrl> acceptedDownloadBaseUrl(const QString &text);

} // namespace quillmere
