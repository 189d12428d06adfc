#pragma once

#include <QUrl>

#include <optional>

namespace quillmere {

// Addresses from documents and web pages are outside input. One table (link_scheme_policy.cpp)
// says what each scheme may do; a scheme it does not name may do nothing, so a link can never
// start a program or open a local file.

// An http or https address with a host: loads in the web view, opens in the browser.
bool isWebAddress(const QUrl &url);

// http, https and mailto may be handed to an application of the desktop.
bool isLaunchableLinkScheme(const QUrl &url);

// What goes to the desktop for a link: a web address as it is, a mailto address rebuilt (see
// below); none for every other scheme.
std::optional<QUrl> launchableLinkAddress(const QUrl &url);

// A mailto address with only its recipients, cc, subject and body. Mail programs take further
// fields as commands (attach= adds a local file to the message), so nothing else passes.
std::optional<QUrl> rebuiltMailtoAddress(const QUrl &url);

enum class WebViewFrame {
    main, // the page itself
    sub,  // a frame inside it
};

// What the embedded web view does with an address a page navigates to or opens in a window.
enum class WebViewLinkDisposition {
    loadInView,     // web addresses; in a frame also about, data and blob, which pages are made of
    openExternally, // the other launchable schemes (mailto)
    refuse,
};
WebViewLinkDisposition webViewLinkDisposition(const QUrl &url, WebViewFrame frame);

} // namespace quillmere
