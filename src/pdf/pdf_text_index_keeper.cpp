/*
 * Keeps a text index on disk for the cached version of one document. A change in the download
 * service leads to follow(), which derives the index path from the manifest, clears out the other
 * index files and opens the document only when that index does not exist yet. finishBuilding()
 * ends a build: it releases the document and reports the result. m_indexPath remembers the version
 * last handled, so further changes with the same path do nothing.
 */
#include "pdf/pdf_text_index_keeper.h"

#include "models/pdf_download_manifest.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_store.h"
#include "services/cache_file_operations.h"
#include "services/pdf_download_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillmere {

namespace {

const QString kIndexFolder = QStringLiteral("text-index");
const QString kIndexSuffix = QStringLiteral(".textindex");

QString indexFolderOf(const QString &cachedFilePath)
{
    return QFileInfo(cachedFilePath).absoluteDir().filePath(kIndexFolder);
}

} // namespace

std::optional<QString> pdfTextIndexPathFor(const PdfDocumentConfig &config, const QString &cachedFilePath)
{
    if (cachedFilePath.isEmpty())
        return std::nullopt;
    const QDir directory = QFileInfo(cachedFilePath).absoluteDir();
    const std::optional<QString> text =
        cachefiles::readSmallTextFile(directory.filePath(config.manifestFileName));
    if (!text)
        return std::nullopt;
    const std::optional<PdfDownloadManifest> manifest = PdfDownloadManifest::fromJson(*text);
    if (!manifest || !manifest->isValid())
        return std::nullopt;
    // For "guide.pdf" and the digest "ab12" this gives "text-index/guide.pdf.ab12.textindex".
    return QDir(indexFolderOf(cachedFilePath))
        .filePath(config.pdfFileName + QLatin1Char('.') + manifest->sha256 + kIndexSuffix);
}

void removeStalePdfTextIndexes(const PdfDocumentConfig &config, const QString &cachedFilePath,
                               const QString &keepPath)
{
    const QDir folder(indexFolderOf(cachedFilePath));
    const QStringList names =
        folder.entryList({config.pdfFileName + QStringLiteral(".*") + kIndexSuffix}, QDir::Files);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        // Both sides are made absolute, so a relative spelling of `keepPath` still protects its
        // file.
        if (QFileInfo(path).absoluteFilePath() != QFileInfo(keepPath).absoluteFilePath())
            QFile::remove(path);
    }
}

PdfTextIndexKeeper::PdfTextIndexKeeper(PdfDownloadService &service, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_config(service.documentConfig())
{
    connect(&service, &PdfDownloadService::changed, this, &PdfTextIndexKeeper::follow);
    // The service may hold a cached version already, so the first check does not wait for a
    // change.
    follow();
}

PdfTextIndexKeeper::~PdfTextIndexKeeper() = default;

void PdfTextIndexKeeper::follow()
{
    if (!m_service)
        return;
    const PdfDownloadSnapshot &snapshot = m_service->snapshot();
    if (!snapshot.cachedFilePath || snapshot.isDownloading)
        return;
    const std::optional<QString> path = pdfTextIndexPathFor(m_config, *snapshot.cachedFilePath);
    if (!path || *path == m_indexPath)
        return;
    m_indexPath = *path;
    removeStalePdfTextIndexes(m_config, *snapshot.cachedFilePath, m_indexPath);
    // Must come before m_buildingPath is overwritten: the signal for the abandoned build still has
    // to name the old index.
    if (m_building)
        finishBuilding(false);
    if (QFileInfo::exists(m_indexPath))
        return;
    // The document instance is shared with a viewer showing the same file, so nothing is
    // extracted twice; it is held only until its index is written.
    m_buildingPath = m_indexPath;
    m_building = PdfDocument::open(*snapshot.cachedFilePath, m_indexPath);
    PdfDocument *document = m_building.get();
    PdfTextStore *store = document->textStore();
    // A shared document may have written its index already, so this is checked before waiting for
    // the signal.
    if (store->isIndexWritten()) {
        finishBuilding(true);
        return;
    }
    connect(store, &PdfTextStore::indexWritten, this, &PdfTextIndexKeeper::finishBuilding);
    connect(document, &PdfDocument::loaded, this, [this](bool succeeded) {
        if (!succeeded)
            finishBuilding(false);
    });
    // Likewise, loading may have failed before the connection above was made.
    if (document->state() == PdfDocument::State::failed)
        finishBuilding(false);
}

void PdfTextIndexKeeper::finishBuilding(bool written)
{
    // Several events can end the same build; the first clears m_building, so indexBuilt is emitted
    // once.
    if (!m_building)
        return;
    // Another holder may keep the document alive, and its later signals must not end the next
    // build.
    disconnect(m_building->textStore(), nullptr, this, nullptr);
    disconnect(m_building.get(), nullptr, this, nullptr);
    m_building.reset();
    Q_EMIT indexBuilt(m_buildingPath, written);
}

} // namespace quillmere
