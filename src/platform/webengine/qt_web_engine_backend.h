#pragma once

namespace quillmere {

struct QtWebEngineOptions
{
    // Keep cookies, logins and the cache between runs; tests use a throw-away profile.
    bool persistentProfile = true;
};

// Prepares Qt WebEngine and installs it as the embedded web view backend. Call before the
// application object exists. The engine's sandbox stays on unless the process runs as root,
// where Chromium refuses to start with it (containers, CI).
void prepareQtWebEngine(QtWebEngineOptions options = {});

} // namespace quillmere
