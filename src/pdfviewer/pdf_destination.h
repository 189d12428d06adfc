#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// The explicit destination kinds of PDF; anything else reads as `unknown`.
enum class PdfDestinationKind { xyz, fit, fitH, fitV, fitR, fitB, fitBH, fitBV, unknown };

// A place in the document: a page (1-based), a kind and its numbers in PDF page coordinates
// (points, origin at the page's bottom-left, y upwards). A number may be absent ("null").
struct PdfDestination
{
    int pageNumber = 1;
    PdfDestinationKind kind = PdfDestinationKind::xyz;
    QList<std::optional<double>> values;

    bool operator==(const PdfDestination &) const = default;

    std::optional<double> value(int index) const
    {
        return index >= 0 && index < values.size() ? values.at(index) : std::nullopt;
    }
};

// "XYZ", "FitH", ... as written in a PDF (without the slash); unknown names give `unknown`.
PdfDestinationKind pdfDestinationKindFromName(const QString &name);
QString pdfDestinationKindName(PdfDestinationKind kind);

} // namespace quillmere
