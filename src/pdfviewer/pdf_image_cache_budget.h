#pragma once

#include <QList>
#include <QtGlobal>

namespace quillmere {

class PdfPageImageCache;

// Page-image memory shared by several viewers. Each viewer's cache also has its own limit;
// when the shared total would pass `maximumBytes`, the least recently used image of any
// cache goes first. Images in use for the frame on screen are never taken.
class PdfImageCacheBudget
{
public:
    explicit PdfImageCacheBudget(qint64 maximumBytes);
    ~PdfImageCacheBudget();
    PdfImageCacheBudget(const PdfImageCacheBudget &) = delete;
    PdfImageCacheBudget &operator=(const PdfImageCacheBudget &) = delete;

    qint64 maximumBytes() const { return m_maximumBytes; }
    qint64 usedBytes() const { return m_usedBytes; }

    // One clock for all caches, so that "least recently used" compares across viewers.
    quint64 tick() { return ++m_clock; }

private:
    friend class PdfPageImageCache;
    void attach(PdfPageImageCache *cache);
    void detach(PdfPageImageCache *cache);
    // Makes room for `bytes` more, evicting from any cache; false when it cannot.
    bool reserve(qint64 bytes);
    void release(qint64 bytes);

    qint64 m_maximumBytes;
    qint64 m_usedBytes = 0;
    quint64 m_clock = 0;
    QList<PdfPageImageCache *> m_caches;
};

} // namespace quillmere
