#pragma once

#include <QUrl>

namespace quillmere {

// Addresses from documents and web pages are outside input: only a few schemes may reach an
// application of the desktop, so a link can never start a program or open a local file.
// http, https and mailto are handed to the desktop; everything else is refused and logged.
bool isLaunchableLinkScheme(const QUrl &url);

// What the embedded web view does with an address a page navigates to or opens in a window.
enum class WebViewLinkDisposition {
    loadInView,     // http and https
    openExternally, // the other launchable schemes (mailto)
    refuse,
};
WebViewLinkDisposition webViewLinkDisposition(const QUrl &url);

} // namespace quillmere
