#include "pdfviewer/pdf_image_memory.h"

#include <QElapsedTimer>
#include <QMutex>

#if defined(__GLIBC__)
#include <malloc.h>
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

} // namespace

void noteImageMemoryReleased(qint64 bytes)
{
    if (bytes <= 0)
        return;
    TrimState &state = trimState();
    {
        QMutexLocker lock(&state.mutex);
        state.releasedSinceTrim += bytes;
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
    trimArenas();
}

} // namespace quillmere
