#pragma once

#include "pdfviewer/pdf_destination.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace quillmere {

// A link annotation of a page. Its rectangles are in page coordinates (points, origin at the
// page's top-left, y downwards), like text geometry. It leads either to a place inside the
// document or to an address, which is passed on exactly as the document wrote it.
struct PdfLink
{
    int pageNumber = 1;
    QList<QRectF> rects;
    std::optional<PdfDestination> destination;
    QString address;

    bool operator==(const PdfLink &) const = default;
    bool hasAddress() const { return !address.isEmpty(); }
};

} // namespace quillmere
