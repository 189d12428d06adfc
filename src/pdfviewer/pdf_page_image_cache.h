#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSet>

#include <memory>
#include <optional>

namespace quillmere {

class PdfImageCacheBudget;

// One rendered image: a whole page at a pixel size, or one tile of it.
struct PdfImageKey
{
    int pageIndex = 0;
    int fullWidth = 0; // the whole page's width in pixels at the image's scale
    int tileX = -1;    // -1 for a whole-page image
    int tileY = -1;
    quint32 colors = 0; // PdfPageColors::id() of the colours it was rendered in

    bool operator==(const PdfImageKey &) const = default;
    bool isTile() const { return tileX >= 0; }
};

inline size_t qHash(const PdfImageKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.pageIndex, key.fullWidth, key.tileX, key.tileY, key.colors);
}

// A viewer's page images under its own byte limit and, when given, a shared budget. The least
// recently used image goes first; images used for the current frame stay.
class PdfPageImageCache
{
public:
    PdfPageImageCache(qint64 maximumBytes, std::shared_ptr<PdfImageCacheBudget> budget);
    ~PdfPageImageCache();
    PdfPageImageCache(const PdfPageImageCache &) = delete;
    PdfPageImageCache &operator=(const PdfPageImageCache &) = delete;

    qint64 maximumBytes() const { return m_maximumBytes; }
    const std::shared_ptr<PdfImageCacheBudget> &budget() const { return m_budget; }
    qint64 usedBytes() const { return m_usedBytes; }
    qint64 peakBytes() const { return m_peakBytes; }
    int count() const { return int(m_entries.size()); }
    QList<PdfImageKey> keys() const { return m_entries.keys(); }

    // Starts a frame: images looked up from now on are protected until the next frame.
    void beginFrame();
    // The image, marked as used now; null when absent.
    const QImage *find(const PdfImageKey &key);
    bool contains(const PdfImageKey &key) const { return m_entries.contains(key); }
    // Stores the image when room can be made for it; false when it does not fit.
    bool insert(const PdfImageKey &key, QImage image);
    // The largest whole-page image of a page, for a placeholder: one in the given colours if
    // there is one (until it renders, one in the colours shown before).
    std::optional<std::pair<PdfImageKey, const QImage *>> bestWholePage(int pageIndex, quint32 colors = 0);
    void remove(const PdfImageKey &key);
    void clear();
    // Drops every image the current frame did not use, except those in `keep`; answers the
    // bytes released.
    qint64 releaseUnused(const QSet<PdfImageKey> &keep);

private:
    friend class PdfImageCacheBudget;
    struct Entry
    {
        QImage image;
        qint64 bytes = 0;
        quint64 lastUse = 0;
        quint64 frame = 0;
    };
    // The least recently used entry that may go, or null.
    const PdfImageKey *evictionCandidate(quint64 *lastUse) const;
    bool evictOne();
    quint64 tick();

    qint64 m_maximumBytes;
    std::shared_ptr<PdfImageCacheBudget> m_budget;
    QHash<PdfImageKey, Entry> m_entries;
    qint64 m_usedBytes = 0;
    qint64 m_peakBytes = 0;
    quint64 m_frame = 1;
    quint64 m_ownClock = 0;
};

} // namespace quillmere
