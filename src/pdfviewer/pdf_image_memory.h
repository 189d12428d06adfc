#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>

namespace quillmere {

// Page images are large (a tile is 1 MiB, a whole page up to 16 MiB) and come and go as the
// user scrolls. Left to malloc, each would sit in the arena of the engine thread that drew it,
// among PDFium's own small long-lived allocations; the UI thread frees it later, and the freed
// holes between live blocks neither shrink the arena nor fit images of other sizes: over a long
// scroll at 200 % the process grew to 1.7 times the image budget. Mapping every image on its
// own gives the memory back at each free but faults every page of every new image in again,
// which made the same scroll half as fast again.
//
// So page images live in buffers of their own, mapped outside malloc's arenas. A buffer let go
// is kept for the next image of about its size, which then costs no page faults. The buffers
// kept that way are few (kSpareImageBufferBytes, or a single one when it is larger: a page at
// high resolution) and go back to the system at once beyond that, and at quiet moments.
// Resident memory follows what the caches hold.

// An uninitialised image of `size` in a buffer of its own (a plain image when it is small, or
// if no memory could be mapped). `format` is a 32-bit format.
QImage newPageImage(QSize size, QImage::Format format);

// Bytes of buffers kept for reuse (for tests and benchmarks).
qint64 spareImageBufferBytes();

// What malloc's arenas still free: the engine's transient images and allocations. An image
// cache let go of `bytes`; from time to time this returns the arenas' free pages.
void noteImageMemoryReleased(qint64 bytes);

// Hands the kept buffers and every arena's free pages back to the system now; for quiet
// moments, such as a viewer that stopped scrolling.
void returnFreedMemoryToSystem();

// Images smaller than this come from malloc; the buffers kept for reuse hold about the other.
inline constexpr qint64 kPooledImageMinimumBytes = 256 * 1024;
inline constexpr qint64 kSpareImageBufferBytes = 4 * 1024 * 1024;

// Released bytes that call for a trim, and the least time between two (in milliseconds).
inline constexpr qint64 kImageMemoryTrimBytes = 32 * 1024 * 1024;
inline constexpr qint64 kImageMemoryTrimIntervalMs = 200;

} // namespace quillmere
