#pragma once

#include "platform/ui/embedded_web_view_backend.h"

namespace quillmere {

struct QtWebEngineOptions
{
    // Keep cookies, logins and the cache between runs; tests use a throw-away profile.
    bool persistentProfile = true;
};

// The embedded web view backend over Qt WebEngine. The engine's sandbox stays on unless the
// process runs as root, where Chromium refuses to start with it (containers, CI).
EmbeddedWebViewBackend qtWebEngineBackend(QtWebEngineOptions options = {});

// Links the engine in: prepares it and installs its backend. Call before the application object
// exists. (The application itself loads the engine as a module on first use instead.)
void prepareQtWebEngine(QtWebEngineOptions options = {});

} // namespace quillmere
