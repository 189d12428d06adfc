#pragma once

#include "models/pdf_document_config.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace quillmere {

class PdfDocument;
class PdfDownloadService;

// The text index of a cached document: "<cache folder>/text-index/<pdf name>.<sha256>.textindex",
// named by the verified digest of the manifest committed with the file, so that an index of
// another version is never read. None when the cached file has no valid manifest beside it.
std::optional<QString> pdfTextIndexPathFor(const PdfDocumentConfig &config, const QString &cachedFilePath);

// Removes the document's index files other than `keepPath` (those of earlier versions).
void removeStalePdfTextIndexes(const PdfDocumentConfig &config, const QString &cachedFilePath,
                               const QString &keepPath);

// Follows one document's download service: whenever a version is cached, the index files of
// other versions go and, when the version has none yet, its page texts are extracted in the
// background (text jobs come after every rendering job) and written, so that the first search
// of a new version usually finds them ready.
class PdfTextIndexKeeper : public QObject
{
    Q_OBJECT

public:
    explicit PdfTextIndexKeeper(PdfDownloadService &service, QObject *parent = nullptr);
    ~PdfTextIndexKeeper() override;

    // The index being built now; empty when none.
    QString buildingIndexPath() const { return m_building ? m_buildingPath : QString(); }

Q_SIGNALS:
    // After an index was built and written (or failed to be).
    void indexBuilt(const QString &path, bool written);

private:
    void follow();
    void finishBuilding(bool written);

    QPointer<PdfDownloadService> m_service;
    PdfDocumentConfig m_config;
    QString m_indexPath;
    std::shared_ptr<PdfDocument> m_building;
    QString m_buildingPath;
};

} // namespace quillmere
