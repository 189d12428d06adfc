#pragma once

#include "foundation/observable.h"
#include "models/pdf_document_type.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

class PreferenceStore;

// Bookmarked pages: ascending, each once, every one at least 1 and, when the page count is
// known, at most that count (a page past the end of a shorter version lands on its last page).
QList<int> normalizedPdfBookmarks(QList<int> pages, std::optional<int> pageCount = std::nullopt);

// The bookmarked pages of one document, kept in the preference store under `key` as a list
// of page numbers. Setters change the pages, notify, then persist.
class PdfBookmarks : public Observable
{
    Q_OBJECT

public:
    PdfBookmarks(PreferenceStore &store, QString key, QObject *parent = nullptr);

    QString key() const { return m_key; }
    const QList<int> &pages() const { return m_pages; }
    bool contains(int page) const { return m_pages.contains(page); }

    // Adds the page, or removes it when it is bookmarked already.
    QCoro::Task<> toggle(int page);
    QCoro::Task<> remove(int page);
    // The document changed: pages past its end move to its last page, duplicates merge.
    QCoro::Task<> fitToPageCount(int pageCount);

private:
    QCoro::Task<> replace(QList<int> pages);

    PreferenceStore &m_store;
    QString m_key;
    QList<int> m_pages;
};

// The bookmarks of both documents, for the whole run.
class PdfBookmarksController : public QObject
{
    Q_OBJECT

public:
    explicit PdfBookmarksController(PreferenceStore &store, QObject *parent = nullptr);

    static QString preferenceKey(PdfDocumentType type);
    PdfBookmarks &bookmarks(PdfDocumentType type) const;

private:
    PdfBookmarks *m_handbook;
    PdfBookmarks *m_userManual;
};

} // namespace quillmere
