// The release feed: whatever the server answers at /latest.json.
#include "fuzz_support.h"
#include "models/app_release.h"

#include <QUrl>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The service refuses malformed UTF-8 before parsing; the parser still copes with any text.
    const QString text = QString::fromUtf8(quillmere::fuzz::bytesOf(data, size));
    (void)quillmere::parseVersion(text);
    try {
        const quillmere::AppRelease release =
            quillmere::AppRelease::fromFeed(text, QStringLiteral("https://quillmere.app"));
        // What the feed gives is comparable, never newer than itself, and opened only as a web page.
        if (!quillmere::parseVersion(release.version))
            __builtin_trap();
        if (release.isNewerThan(release.version, release.build))
            __builtin_trap();
        const QString scheme = QUrl(release.downloadPage).scheme();
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
            __builtin_trap();
        (void)release.label();
    } catch (const std::exception &) {
        // A refused feed: the check logs it and shows nothing.
    }
    return 0;
}
