/*
 * Keeps one byte total for several caches and makes room by evicting across them: a cache calls
 * reserve() before it stores an image and release() when it drops one.
 */
#include "pdfviewer/pdf_image_cache_budget.h"

#include "pdfviewer/pdf_page_image_cache.h"

namespace quillmere {

PdfImageCacheBudget::PdfImageCacheBudget(qint64 maximumBytes)
    : m_maximumBytes(maximumBytes)
{}

PdfImageCacheBudget::~PdfImageCacheBudget()
{
    // Caches hold the budget through a shared pointer, so none is left here.
    Q_ASSERT(m_caches.isEmpty());
}

void PdfImageCacheBudget::attach(PdfPageImageCache *cache)
{
    m_caches.append(cache);
}

void PdfImageCacheBudget::detach(PdfPageImageCache *cache)
{
    m_caches.removeAll(cache);
}

bool PdfImageCacheBudget::reserve(qint64 bytes)
{
    if (bytes > m_maximumBytes)
        return false;
    // evictOne() ends in this object's release(), which lowers m_usedBytes and so moves the loop
    // on. With a maximum of 100, 90 used and 20 wanted, images go until 80 or less is used.
    while (m_usedBytes + bytes > m_maximumBytes) {
        PdfPageImageCache *oldestCache = nullptr;
        quint64 oldest = 0;
        for (PdfPageImageCache *cache : std::as_const(m_caches)) {
            quint64 lastUse = 0;
            if (cache->evictionCandidate(&lastUse) && (!oldestCache || lastUse < oldest)) {
                oldestCache = cache;
                oldest = lastUse;
            }
        }
        if (!oldestCache || !oldestCache->evictOne())
            return false;
    }
    m_usedBytes += bytes;
    return true;
}

void PdfImageCacheBudget::release(qint64 bytes)
{
    m_usedBytes -= bytes;
}

} // namespace quillmere
