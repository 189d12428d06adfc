#pragma once

#include "pdfviewer/pdf_destination.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// One entry of the document outline, with its children in order.
struct PdfOutlineNode
{
    QString title;
    std::optional<PdfDestination> destination;
    QList<PdfOutlineNode> children;

    bool operator==(const PdfOutlineNode &) const = default;
};

} // namespace quillmere
