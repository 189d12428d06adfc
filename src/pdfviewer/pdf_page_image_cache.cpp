/*
 * Stores rendered images in a hash and evicts by last use, keeping this cache's byte count and the
 * shared budget's in step. insert() first makes room under its own limit, then reserves from the
 * budget, which may in turn evict here or in another cache through evictionCandidate() and
 * evictOne(). An entry stamped with the current frame number is not evicted, so beginFrame() has
 * to come before a frame's lookups. Pointers from find() and bestWholePage() lead into the hash
 * and hold only until its entries next change.
 */
#include "pdfviewer/pdf_page_image_cache.h"

#include "pdfviewer/pdf_image_cache_budget.h"
#include "pdfviewer/pdf_image_memory.h"

namespace quillmere {

PdfPageImageCache::PdfPageImageCache(qint64 maximumBytes, std::shared_ptr<PdfImageCacheBudget> budget)
    : m_maximumBytes(maximumBytes)
    , m_budget(std::move(budget))
{
    if (m_budget)
        m_budget->attach(this);
}

PdfPageImageCache::~PdfPageImageCache()
{
    clear();
    if (m_budget)
        m_budget->detach(this);
}

quint64 PdfPageImageCache::tick()
{
    return m_budget ? m_budget->tick() : ++m_ownClock;
}

void PdfPageImageCache::beginFrame()
{
    ++m_frame;
}

const QImage *PdfPageImageCache::find(const PdfImageKey &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return nullptr;
    found->lastUse = tick();
    found->frame = m_frame;
    return &found->image;
}

bool PdfPageImageCache::insert(const PdfImageKey &key, QImage image)
{
    if (image.isNull())
        return false;
    // The old image under this key goes first, so its bytes count as free; it stays gone even if
    // the new one is refused.
    remove(key);
    const qint64 bytes = image.sizeInBytes();
    if (bytes > m_maximumBytes)
        return false;
    while (m_usedBytes + bytes > m_maximumBytes) {
        if (!evictOne())
            return false;
    }
    // The budget may evict from this very cache and so change m_entries and m_usedBytes, which is
    // why the new image is added to both only afterwards.
    if (m_budget && !m_budget->reserve(bytes))
        return false;
    Entry entry;
    entry.image = std::move(image);
    entry.bytes = bytes;
    entry.lastUse = tick();
    entry.frame = m_frame;
    m_entries.insert(key, std::move(entry));
    m_usedBytes += bytes;
    m_peakBytes = std::max(m_peakBytes, m_usedBytes);
    return true;
}

std::optional<std::pair<PdfImageKey, const QImage *>> PdfPageImageCache::bestWholePage(int pageIndex,
                                                                                       quint32 colors)
{
    std::optional<std::pair<PdfImageKey, const QImage *>> best;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        const PdfImageKey &key = it.key();
        if (key.pageIndex != pageIndex || key.isTile())
            continue;
        // The wanted colours beat size, and width decides between equals: 800 pixels in the wanted
        // colours wins over 1600 in others, and 1200 in the wanted colours wins over 800.
        const bool better = !best || (key.colors == colors && best->first.colors != colors) ||
                            ((key.colors == colors) == (best->first.colors == colors) &&
                             key.fullWidth > best->first.fullWidth);
        if (better)
            best = std::make_pair(key, &it->image);
    }
    // Marks the chosen image as used, which protects it for this frame.
    if (best)
        find(best->first);
    return best;
}

void PdfPageImageCache::remove(const PdfImageKey &key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return;
    const qint64 bytes = found->bytes;
    m_usedBytes -= bytes;
    if (m_budget)
        m_budget->release(bytes);
    m_entries.erase(found);
    noteImageMemoryReleased(bytes);
}

void PdfPageImageCache::clear()
{
    const qint64 bytes = m_usedBytes;
    if (m_budget)
        m_budget->release(bytes);
    m_entries.clear();
    m_usedBytes = 0;
    noteImageMemoryReleased(bytes);
}

qint64 PdfPageImageCache::releaseUnused(const QSet<PdfImageKey> &keep)
{
    qint64 released = 0;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->frame == m_frame || keep.contains(it.key())) {
            ++it;
            continue;
        }
        released += it->bytes;
        it = m_entries.erase(it);
    }
    m_usedBytes -= released;
    if (m_budget)
        m_budget->release(released);
    noteImageMemoryReleased(released);
    return released;
}

// Null when the cache is empty or the current frame uses every entry; *lastUse is then left as it
// was.
const PdfImageKey *PdfPageImageCache::evictionCandidate(quint64 *lastUse) const
{
    const PdfImageKey *candidate = nullptr;
    quint64 oldest = 0;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->frame == m_frame)
            continue;
        if (!candidate || it->lastUse < oldest) {
            candidate = &it.key();
            oldest = it->lastUse;
        }
    }
    if (candidate && lastUse)
        *lastUse = oldest;
    return candidate;
}

bool PdfPageImageCache::evictOne()
{
    const PdfImageKey *candidate = evictionCandidate(nullptr);
    if (!candidate)
        return false;
    // Copied because the candidate points into the entry that remove() erases.
    remove(PdfImageKey(*candidate));
    return true;
}

} // namespace quillmere
