/*
 * Hands out page images whose pixels sit in mapped buffers and recycles those buffers.
 * newPageImage() takes a spare buffer that fits or maps a new one; when the last copy of the image
 * goes, QImage calls releaseBuffer(), which puts the buffer into the pool. Separately, bytes
 * reported to noteImageMemoryReleased() add up until malloc's arenas are trimmed. The pool and the
 * trim state are process-wide, each behind its own mutex, since an image may be freed on another
 * thread than the one that made it.
 */
#include "pdfviewer/pdf_image_memory.h"

#include <QElapsedTimer>
#include <QMutex>

#include <climits>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

namespace quillmere {

namespace {

struct TrimState
{
    QMutex mutex;
    qint64 releasedSinceTrim = 0;
    QElapsedTimer sinceTrim;
};

TrimState &trimState()
{
    static TrimState state;
    return state;
}

void trimArenas()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

#if defined(Q_OS_UNIX)

// Each buffer starts with its mapped length; the pixels follow, 64-byte aligned.
constexpr size_t kBufferHeaderBytes = 64;
// Lengths are whole multiples of this, so that images of nearly one size share buffers.
constexpr size_t kBufferGranuleBytes = 64 * 1024;
// A kept buffer serves an image that needs at least this share of it.
constexpr size_t kReuseNumerator = 4;
constexpr size_t kReuseDenominator = 5;

struct SpareBuffer
{
    void *base = nullptr;
    size_t bytes = 0;
};

struct BufferPool
{
    QMutex mutex;
    std::vector<SpareBuffer> spare; // oldest first
    size_t spareBytes = 0;
};

BufferPool &bufferPool()
{
    // Never destroyed: an image may be let go during static destruction.
    static auto *pool = new BufferPool;
    return *pool;
}

void unmap(const std::vector<SpareBuffer> &buffers)
{
    for (const SpareBuffer &buffer : buffers)
        munmap(buffer.base, buffer.bytes);
}

void releaseBuffer(void *base)
{
    // The length comes from the header, as a reused buffer may be larger than its last image
    // needed.
    const size_t bytes = *static_cast<const size_t *>(base);
    std::vector<SpareBuffer> surplus;
    {
        BufferPool &pool = bufferPool();
        QMutexLocker lock(&pool.mutex);
        pool.spare.push_back({base, bytes});
        pool.spareBytes += bytes;
        // Oldest buffers go first, but the newest stays even when it alone passes the limit: with
        // 3 MiB kept and 2 MiB added, the 3 goes; a lone 16 MiB buffer is kept.
        while (pool.spareBytes > size_t(kSpareImageBufferBytes) && pool.spare.size() > 1) {
            surplus.push_back(pool.spare.front());
            pool.spareBytes -= pool.spare.front().bytes;
            pool.spare.erase(pool.spare.begin());
        }
    }
    unmap(surplus);
}

// The most recently kept buffer that fits `bytes` without wasting much of itself.
void *takeSpareBuffer(size_t bytes)
{
    BufferPool &pool = bufferPool();
    QMutexLocker lock(&pool.mutex);
    for (auto it = pool.spare.rbegin(); it != pool.spare.rend(); ++it) {
        // A buffer may be at most a quarter larger than the request: 1,000,000 bytes can take one
        // of up to 1,250,000.
        if (it->bytes >= bytes && bytes * kReuseDenominator >= it->bytes * kReuseNumerator) {
            void *base = it->base;
            pool.spareBytes -= it->bytes;
            // base() of a reverse iterator points one element past it, hence the step onward
            // before converting.
            pool.spare.erase(std::next(it).base());
            return base;
        }
    }
    return nullptr;
}

void *mapBuffer(size_t bytes)
{
    void *base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return nullptr;
    *static_cast<size_t *>(base) = bytes;
    return base;
}

#endif

} // namespace

QImage newPageImage(QSize size, QImage::Format format)
{
    const qint64 bytesPerLine = qint64(size.width()) * 4;
    const qint64 pixelBytes = bytesPerLine * size.height();
#if defined(Q_OS_UNIX)
    if (size.isEmpty() || pixelBytes < kPooledImageMinimumBytes || bytesPerLine > INT_MAX)
        return QImage(size, format);
    const size_t needed = kBufferHeaderBytes + size_t(pixelBytes);
    // Rounds up to whole granules: a 512 x 512 image needs 1,048,576 + 64 bytes, just over 16
    // granules, so it gets 17, or 1,114,112 bytes.
    const size_t bytes = (needed + kBufferGranuleBytes - 1) / kBufferGranuleBytes * kBufferGranuleBytes;
    void *base = takeSpareBuffer(bytes);
    if (!base)
        base = mapBuffer(bytes);
    if (!base)
        return QImage(size, format);
    return QImage(static_cast<uchar *>(base) + kBufferHeaderBytes, size.width(), size.height(),
                  qsizetype(bytesPerLine), format, releaseBuffer, base);
#else
    Q_UNUSED(pixelBytes);
    return QImage(size, format);
#endif
}

qint64 spareImageBufferBytes()
{
#if defined(Q_OS_UNIX)
    BufferPool &pool = bufferPool();
    QMutexLocker lock(&pool.mutex);
    return qint64(pool.spareBytes);
#else
    return 0;
#endif
}

void noteImageMemoryReleased(qint64 bytes)
{
    if (bytes <= 0)
        return;
    TrimState &state = trimState();
    {
        QMutexLocker lock(&state.mutex);
        state.releasedSinceTrim += bytes;
        // An early return keeps the sum, so bytes held back by the interval count towards the next
        // trim. The timer is invalid until first started; until then only the bytes decide.
        if (state.releasedSinceTrim < kImageMemoryTrimBytes ||
            (state.sinceTrim.isValid() && state.sinceTrim.elapsed() < kImageMemoryTrimIntervalMs))
            return;
        state.releasedSinceTrim = 0;
        state.sinceTrim.start();
    }
    trimArenas();
}

void returnFreedMemoryToSystem()
{
    TrimState &state = trimState();
    {
        QMutexLocker lock(&state.mutex);
        state.releasedSinceTrim = 0;
        state.sinceTrim.start();
    }
#if defined(Q_OS_UNIX)
    std::vector<SpareBuffer> spare;
    {
        BufferPool &pool = bufferPool();
        QMutexLocker lock(&pool.mutex);
        // Swapped out under the lock and unmapped after it, so other threads don't wait for
        // munmap.
        spare.swap(pool.spare);
        pool.spareBytes = 0;
    }
    unmap(spare);
#endif
    trimArenas();
}

} // namespace quillmere
