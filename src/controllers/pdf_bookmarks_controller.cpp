/*
 * Keeps sorted page bookmarks in memory and mirrors them to the preference store as text. Every
 * list, whether read at construction or changed later, passes through normalizedPdfBookmarks, so
 * equal sets of pages compare equal. The changing methods work on a copy and hand it to replace(),
 * the one place that updates, notifies and writes.
 */
#include "controllers/pdf_bookmarks_controller.h"

#include "platform/core/preference_keys.h"
#include "platform/core/preference_store.h"

#include <algorithm>

namespace quillmere {

// Pages below 1 are dropped, while pages past the end are clamped: {9, 2, 7, 0} with a count of 5
// becomes {5, 2, 5}, then {2, 5}. A count below 1 gives an empty list.
QList<int> normalizedPdfBookmarks(QList<int> pages, std::optional<int> pageCount)
{
    QList<int> result;
    result.reserve(pages.size());
    for (int page : pages) {
        if (page < 1 || (pageCount && *pageCount < 1))
            continue;
        result.append(pageCount ? std::min(page, *pageCount) : page);
    }
    // std::unique only merges neighbours, so the sort must come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

namespace {

QList<int> readPages(const PreferenceStore &store, const QString &key)
{
    QList<int> pages;
    // Anything that is not a page number is left out rather than failing the whole list.
    for (const QString &text : store.getStringList(key).value_or(QStringList())) {
        bool ok = false;
        const int page = text.toInt(&ok);
        if (ok)
            pages.append(page);
    }
    return normalizedPdfBookmarks(std::move(pages));
}

} // namespace

// m_pages is read through m_key because `key` has been moved from by then; this relies on m_key
// being declared before m_pages.
PdfBookmarks::PdfBookmarks(PreferenceStore &store, QString key, QObject *parent)
    : Observable(parent)
    , m_store(store)
    , m_key(std::move(key))
    , m_pages(readPages(store, m_key))
{}

QCoro::Task<> PdfBookmarks::toggle(int page)
{
    if (page < 1)
        co_return;
    QList<int> pages = m_pages;
    if (!pages.removeOne(page))
        pages.append(page);
    co_await replace(std::move(pages));
}

QCoro::Task<> PdfBookmarks::remove(int page)
{
    QList<int> pages = m_pages;
    if (pages.removeOne(page))
        co_await replace(std::move(pages));
}

QCoro::Task<> PdfBookmarks::fitToPageCount(int pageCount)
{
    co_await replace(normalizedPdfBookmarks(m_pages, pageCount));
}

// An unchanged list causes neither a notification nor a write. Listeners run before the write is
// awaited, so they already see the new pages.
QCoro::Task<> PdfBookmarks::replace(QList<int> pages)
{
    pages = normalizedPdfBookmarks(std::move(pages));
    if (pages == m_pages)
        co_return;
    m_pages = pages;
    notifyListeners();
    QStringList stored;
    for (int page : pages)
        stored.append(QString::number(page));
    co_await m_store.setStringList(m_key, stored);
}

PdfBookmarksController::PdfBookmarksController(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_handbook(new PdfBookmarks(store, preferenceKey(PdfDocumentType::handbook), this))
    , m_userManual(new PdfBookmarks(store, preferenceKey(PdfDocumentType::userManual), this))
{}

QString PdfBookmarksController::preferenceKey(PdfDocumentType type)
{
    return type == PdfDocumentType::handbook ? prefkeys::handbookBookmarks : prefkeys::userManualBookmarks;
}

PdfBookmarks &PdfBookmarksController::bookmarks(PdfDocumentType type) const
{
    return type == PdfDocumentType::handbook ? *m_handbook : *m_userManual;
}

} // namespace quillmere
