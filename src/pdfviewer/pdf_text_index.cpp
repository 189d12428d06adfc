#include "pdfviewer/pdf_text_index.h"

#include "pdfviewer/pdf_text_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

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

} // namespace

std::optional<QList<PdfPageText>> read(const QString &path, int pageCount, qint64 documentSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kHeaderSize)
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (data.size() < kHeaderSize || std::memcmp(data.constData(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const char *at = data.constData() + sizeof kMagic;
    const char *end = data.constData() + data.size();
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
        return std::nullopt;
    const QByteArray digest(at, kDigestSize);
    at += kDigestSize;
    if (checksum(QByteArrayView(at, end - at)) != digest)
        return std::nullopt;

    QList<PdfPageText> result;
    result.reserve(pageCount);
    for (quint32 i = 0; i < pages; ++i) {
        quint32 units = 0;
        quint32 rects = 0;
        if (!take(at, end, units) || !take(at, end, rects) || units > kMaxPageUnits ||
            end - at < qsizetype(units) * 2 + qsizetype(rects) * 16)
            return std::nullopt;
        PdfPageText page;
        page.text.resize(units);
        std::memcpy(page.text.data(), at, size_t(units) * 2);
        if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
            for (QChar &c : page.text)
                c = QChar(qFromLittleEndian(c.unicode()));
        }
        at += qsizetype(units) * 2;
        page.lineRects.resize(rects);
        for (quint32 r = 0; r < rects; ++r) {
            float v[4];
            std::memcpy(v, at, sizeof v);
            at += sizeof v;
            if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
                for (float &f : v)
                    f = qFromLittleEndian(f);
            }
            page.lineRects[r] = QRectF(v[0], v[1], v[2], v[3]);
        }
        result.append(std::move(page));
    }
    if (at != end)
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
