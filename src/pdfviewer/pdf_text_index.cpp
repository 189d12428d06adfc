#include "pdfviewer/pdf_text_index.h"

#include "pdfviewer/pdf_text_store.h"
#include "pdfviewer/shared_slice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace quillmere::pdftextindex {

namespace {

// Layout, little-endian: magic, format, page count, document size, payload length, checksum of
// the payload, then per page: text length (UTF-16 units), rectangle count, the text, the
// rectangles as four floats each (a hundredth of a point is plenty for painting a selection).
// The checksum guards against damage, not against an attacker: the file lies in the user's own
// folder. It is a plain multiply-xor hash, because reading the index is on the way to the
// first search and a cryptographic digest of its megabytes would cost more than the rest.
constexpr char kMagic[8] = {'Q', 'M', 'T', 'X', 'T', 'I', 'D', 'X'};
constexpr quint32 kFormat = 2;
constexpr qsizetype kDigestSize = 8;
constexpr qsizetype kHeaderSize = 8 + 4 + 4 + 8 + 8 + kDigestSize;
// More than any real page holds; a length beyond it means damage.
constexpr quint32 kMaxPageUnits = 16 * 1024 * 1024;

QByteArray checksum(QByteArrayView data)
{
    quint64 hash = 0x9E3779B97F4A7C15ULL ^ quint64(data.size());
    const char *at = data.data();
    const char *end = at + data.size();
    for (; end - at >= 8; at += 8) {
        quint64 word;
        std::memcpy(&word, at, 8);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 29;
    }
    for (; at < end; ++at)
        hash = (hash ^ quint8(*at)) * 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    const quint64 le = qToLittleEndian(hash);
    return QByteArray(reinterpret_cast<const char *>(&le), sizeof le);
}

template<typename T> void append(QByteArray &out, T value)
{
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

template<typename T> bool take(const char *&at, const char *end, T &value)
{
    if (end - at < qsizetype(sizeof value))
        return false;
    T raw;
    std::memcpy(&raw, at, sizeof raw);
    value = qFromLittleEndian(raw);
    at += sizeof raw;
    return true;
}

// Many strings or lists in one allocation, each a shared slice of it (shared_slice.h). Two large
// allocations instead of thousands of small ones, and on Linux backed by huge pages where the
// system offers them: copying the texts of a long document is otherwise mostly page faults.
template<typename T> class SharedBlock
{
public:
    explicit SharedBlock(qsizetype capacity)
        : m_owner(QTypedArrayData<T>::allocate(std::max<qsizetype>(1, capacity)))
    {
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
        if (m_owner.d_ptr()) {
            constexpr quintptr kHugePage = 2 * 1024 * 1024;
            const auto begin = (quintptr(m_owner.data()) + kHugePage - 1) & ~(kHugePage - 1);
            const auto end = (quintptr(m_owner.data() + capacity)) & ~(kHugePage - 1);
            if (end > begin)
                madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
        }
#endif
    }

    bool isNull() const
    {
        return m_owner.isNull();
    }
    T *at(qsizetype offset)
    {
        return m_owner.data() + offset;
    }

    // `size` elements from `offset`, already written.
    QArrayDataPointer<T> slice(qsizetype offset, qsizetype size)
    {
        return sharedSlice(m_owner, offset, size);
    }

private:
    QArrayDataPointer<T> m_owner;
};

} // namespace

bool readInBatches(const QString &path, int pageCount, qint64 documentSize, int batchPages,
                   const std::function<void(int firstPage, QList<PdfPageText> pages)> &batch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kHeaderSize)
        return false;
    // Mapped rather than read: the page cache's own pages, not a copy of ten megabytes that
    // would be faulted in only to be copied again into the texts. Writers replace the file
    // whole (a new file renamed over it), so the mapped one never shrinks under the reader.
    const qint64 fileSize = file.size();
    const uchar *mapped = file.map(0, fileSize);
    QByteArray copy;
    if (!mapped)
        copy = file.readAll();
    const QByteArrayView data = mapped ? QByteArrayView(mapped, fileSize) : QByteArrayView(copy);
    if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const char *at = data.data() + sizeof kMagic;
    const char *end = data.data() + data.size();
    quint32 format = 0;
    quint32 pages = 0;
    qint64 size = 0;
    quint64 payloadLength = 0;
    take(at, end, format);
    take(at, end, pages);
    take(at, end, size);
    take(at, end, payloadLength);
    if (format != kFormat || int(pages) != pageCount || size != documentSize ||
        payloadLength != quint64(data.size() - kHeaderSize))
        return false;
    const QByteArray digest(at, kDigestSize);
    at += kDigestSize;
    if (checksum(QByteArrayView(at, end - at)) != digest)
        return false;

    // Where each page lies, checked before anything is handed over.
    struct PageSpan
    {
        const char *text;
        quint32 units;
        quint32 rects;
    };
    std::vector<PageSpan> spans;
    spans.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        quint32 units = 0;
        quint32 rects = 0;
        if (!take(at, end, units) || !take(at, end, rects) || units > kMaxPageUnits ||
            end - at < qsizetype(units) * 2 + qsizetype(rects) * 16)
            return false;
        spans.push_back({at, units, rects});
        at += qsizetype(units) * 2 + qsizetype(rects) * 16;
    }
    if (at != end)
        return false;

    // Each text keeps its terminating zero, as every QString has one.
    qsizetype totalUnits = 0;
    qsizetype totalRects = 0;
    for (const PageSpan &span : spans) {
        totalUnits += qsizetype(span.units) + 1;
        totalRects += span.rects;
    }
    SharedBlock<char16_t> texts(totalUnits);
    SharedBlock<QRectF> rects(totalRects);
    if (texts.isNull() || rects.isNull())
        return false;
    qsizetype textAt = 0;
    qsizetype rectAt = 0;
    const int step = std::max(1, batchPages);
    for (int first = 0; first < int(pages); first += step) {
        const int last = std::min(int(pages), first + step);
        QList<PdfPageText> result;
        result.reserve(last - first);
        for (int i = first; i < last; ++i) {
            const PageSpan &span = spans[size_t(i)];
            const char *from = span.text;
            char16_t *text = texts.at(textAt);
            std::memcpy(text, from, size_t(span.units) * 2);
            if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
                for (quint32 u = 0; u < span.units; ++u)
                    text[u] = qFromLittleEndian(text[u]);
            }
            text[span.units] = u'\0';
            from += qsizetype(span.units) * 2;
            QRectF *rect = rects.at(rectAt);
            for (quint32 r = 0; r < span.rects; ++r) {
                float v[4];
                std::memcpy(v, from, sizeof v);
                from += sizeof v;
                if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
                    for (float &f : v)
                        f = qFromLittleEndian(f);
                }
                new (rect + r) QRectF(v[0], v[1], v[2], v[3]);
            }
            PdfPageText page;
            page.text = QString(texts.slice(textAt, span.units));
            page.lineRects = QList<QRectF>(rects.slice(rectAt, span.rects));
            textAt += qsizetype(span.units) + 1;
            rectAt += span.rects;
            result.append(std::move(page));
        }
        batch(first, std::move(result));
    }
    return true;
}

std::optional<QList<PdfPageText>> read(const QString &path, int pageCount, qint64 documentSize)
{
    QList<PdfPageText> result;
    const bool valid =
        readInBatches(path, pageCount, documentSize, pageCount,
                      [&result](int, QList<PdfPageText> pages) { result += std::move(pages); });
    if (!valid)
        return std::nullopt;
    return result;
}

bool write(const QString &path, const QList<PdfPageText> &pages, qint64 documentSize)
{
    QByteArray payload;
    qsizetype estimate = 0;
    for (const PdfPageText &page : pages)
        estimate += 8 + page.text.size() * 2 + page.lineRects.size() * 16;
    payload.reserve(estimate);
    for (const PdfPageText &page : pages) {
        append(payload, quint32(page.text.size()));
        append(payload, quint32(page.lineRects.size()));
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            payload.append(reinterpret_cast<const char *>(page.text.constData()), page.text.size() * 2);
        } else {
            for (const QChar c : page.text)
                append(payload, c.unicode());
        }
        for (const QRectF &rect : page.lineRects) {
            append(payload, float(rect.x()));
            append(payload, float(rect.y()));
            append(payload, float(rect.width()));
            append(payload, float(rect.height()));
        }
    }
    QByteArray header(kMagic, sizeof kMagic);
    append(header, kFormat);
    append(header, quint32(pages.size()));
    append(header, qint64(documentSize));
    append(header, quint64(payload.size()));
    header += checksum(payload);

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(header) != header.size() || file.write(payload) != payload.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quillmere::pdftextindex
