#pragma once

#include "document_server.h"
#include "platform/core/preference_store.h"
#include "services/pdf_download_service.h"
#include "shell/my_app.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;

namespace quillmere {

class MainWindow;

// Shows `widget`, lets it settle for `settleMs` (animations, rendered page images) and saves it
// as NAME.png in `dir`, printing the path.
void saveShot(QWidget &widget, const QDir &dir, const QString &name, int settleMs);

// Processes events until `condition` holds, at most `timeoutMs`.
void waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

// The sample handbook downloaded and cached in a scratch support folder, as the application
// has it after its first start; the user's manual stays on the server.
struct CachedHandbook
{
    explicit CachedHandbook(const QString &sampleDocuments);

    // A root view over this cache, in `mode`.
    MyApp *makeRoot(ThemeMode mode, QWidget *parent = nullptr);
    // A root view in `window`, shown at `size` on the handbook, once the handbook has opened
    // and its searcher is there.
    MyApp *showHandbook(MainWindow &window, ThemeMode mode, QSize size);

    devserver::DocumentServer server;
    QTemporaryDir support;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<PdfDownloadService> handbook;
    std::unique_ptr<PdfDownloadService> manual;
    bool ok = false;
};

} // namespace quillmere
