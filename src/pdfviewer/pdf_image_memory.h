#pragma once

#include <QtGlobal>

namespace quillmere {

// Page images are large (a tile is 1 MiB, a whole page up to 16 MiB) and come and go as the
// user scrolls. Qt PDF allocates each on the engine thread that renders it, in that thread's
// glibc arena, among PDFium's own small long-lived allocations; the UI thread frees it later.
// The freed holes sit between live blocks, so the arena never shrinks, and images of other
// sizes do not fit them: over a long scroll at 400 % the process grew to more than twice the
// image budget. Mapping every image on its own (a low mmap threshold) gives the memory back at
// each free but faults every page of every new image in again, which made the same scroll
// half as fast again. Instead the caches report what they let go, and once enough has gone the
// arenas' free pages are handed back: between two trims the images reuse freed memory as
// before, and resident memory follows what the caches hold.

// An image cache let go of `bytes`; from time to time this returns the freed memory.
void noteImageMemoryReleased(qint64 bytes);

// Hands every arena's free pages back to the system now; for quiet moments, such as a viewer
// that stopped scrolling.
void returnFreedMemoryToSystem();

// Released bytes that call for a trim, and the least time between two (in milliseconds).
inline constexpr qint64 kImageMemoryTrimBytes = 32 * 1024 * 1024;
inline constexpr qint64 kImageMemoryTrimIntervalMs = 200;

} // namespace quillmere
