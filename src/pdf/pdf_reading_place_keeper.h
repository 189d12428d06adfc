#pragma once

#include "models/pdf_document_config.h"
#include "models/pdf_reading_place.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

class PreferenceStore;
class SharedPdfViewerControllerHolder;

// Remembers where the reader is in one document (one preference key per document) and opens
// the document there the first time a run shows it. The place is saved once the view has
// rested for the save delay, and at once before quitting. A place asked for before that first
// show (the command line's page) wins; the setting off opens the document as it always did.
class PdfReadingPlaceKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultSaveDelay{400};

    PdfReadingPlaceKeeper(PdfDocumentType type, SharedPdfViewerControllerHolder &holder,
                          PreferenceStore &store, std::function<bool()> reopenEnabled,
                          std::chrono::milliseconds saveDelay = kDefaultSaveDelay, QObject *parent = nullptr);
    ~PdfReadingPlaceKeeper() override;

    static QString preferenceKey(PdfDocumentType type);
    // The digest of the cached version at `filePath`, from the manifest kept beside it.
    static std::optional<QString> cachedSha256(const PdfDocumentConfig &config, const QString &filePath);

    // Where the viewer is now; absent while it shows nothing of a known version.
    std::optional<PdfReadingPlace> currentPlace() const;
    // True until the first shown document has reached its opening place.
    bool isOpeningPending() const { return m_stage != Stage::following; }

    bool hasPendingSave() const { return m_saveTimer.isActive(); }
    QCoro::Task<> save();
    // Runs a pending save at once (before quitting); nothing when none is pending.
    QCoro::Task<> flushPendingSave();

Q_SIGNALS:
    void saved();
    // The first shown document is at its opening place (the remembered one or the first page).
    void opened();

private:
    enum class Stage { beforeFirstOpen, waitingForViewer, restoring, following };

    void handleOpening(const QString &filePath);
    void handleControllerChanged();
    void restorePlace();
    void finishOpening(const QString &logLine);

    PdfDocumentConfig m_config;
    SharedPdfViewerControllerHolder &m_holder;
    PreferenceStore &m_store;
    std::function<bool()> m_reopenEnabled;
    QTimer m_saveTimer;
    Stage m_stage = Stage::beforeFirstOpen;
    std::optional<PdfReadingPlace> m_pending;
    std::optional<QString> m_sha256;
};

} // namespace quillmere
