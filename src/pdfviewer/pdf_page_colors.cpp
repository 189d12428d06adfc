#include "pdfviewer/pdf_page_colors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace quillmere {

namespace {

using ChannelTable = std::array<uchar, 256>;

// Channel value 0 (after lightness is turned around: white) goes to the paper's, 255 to the ink's.
ChannelTable channelTable(int paper, int ink)
{
    ChannelTable table{};
    for (int x = 0; x < 256; ++x)
        table[size_t(x)] = uchar((paper * (255 - x) + ink * x + 127) / 255);
    return table;
}

} // namespace

quint32 PdfPageColors::id() const
{
    if (isAsPrinted())
        return 0;
    return ((paper & 0xffffff) * 2654435761u ^ (ink & 0xffffff)) | 1u;
}

void recolorPdfPage(QImage &image, const PdfPageColors &colors, const QList<QRect> &keep)
{
    if (image.isNull() || colors.isAsPrinted())
        return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_RGB32);

    QList<std::pair<QRect, QImage>> kept;
    for (const QRect &area : keep) {
        const QRect inside = area.intersected(image.rect());
        if (!inside.isEmpty())
            kept.append({inside, image.copy(inside)});
    }

    const ChannelTable red = channelTable(qRed(colors.paper), qRed(colors.ink));
    const ChannelTable green = channelTable(qGreen(colors.paper), qGreen(colors.ink));
    const ChannelTable blue = channelTable(qBlue(colors.paper), qBlue(colors.ink));
    const QRgb paper = colors.paper | 0xff000000;
    const int width = image.width();
    // Text is drawn in few colours: the last one converted is usually the next one met.
    QRgb lastIn = 0xffffffff;
    QRgb lastOut = paper;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            // Most of a page is bare paper.
            if (pixel == 0xffffffff) {
                line[x] = paper;
                continue;
            }
            if (pixel == lastIn) {
                line[x] = lastOut;
                continue;
            }
            const int r = qRed(pixel);
            const int g = qGreen(pixel);
            const int b = qBlue(pixel);
            // Adding 255 - max - min to every channel turns the HSL lightness around and keeps
            // hue and saturation; each channel stays within 0...255.
            const int shift = 255 - std::max({r, g, b}) - std::min({r, g, b});
            lastIn = pixel;
            lastOut = qRgb(red[size_t(r + shift)], green[size_t(g + shift)], blue[size_t(b + shift)]);
            line[x] = lastOut;
        }
    }

    for (const auto &[area, original] : std::as_const(kept)) {
        const qsizetype bytes = qsizetype(area.width()) * 4;
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(image.scanLine(area.y() + y) + qsizetype(area.x()) * 4, original.constScanLine(y),
                        size_t(bytes));
    }
}

} // namespace quillmere
