#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRgb>

namespace quillmere {

// The colours pages are shown in: paper white becomes `paper`, black ink becomes `ink`, and
// every other colour keeps its hue while its lightness is turned around between the two (a red
// heading stays red, light enough to read on a dark paper). White paper and black ink is the
// page as printed.
struct PdfPageColors
{
    QRgb paper = 0xffffffff;
    QRgb ink = 0xff000000;

    bool operator==(const PdfPageColors &) const = default;
    bool isAsPrinted() const
    {
        return (paper | 0xff000000) == 0xffffffff && (ink | 0xff000000) == 0xff000000;
    }
    // Tells apart images made in different colours; 0 for the page as printed.
    quint32 id() const;
};

// Recolours an opaque page image in place; the pixels inside `keep` (the page's pictures,
// in the image's pixels) stay as they were drawn. The page as printed is left alone.
void recolorPdfPage(QImage &image, const PdfPageColors &colors, const QList<QRect> &keep = {});

} // namespace quillmere
