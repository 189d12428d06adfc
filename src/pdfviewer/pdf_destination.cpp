/*
 * Translates destination kinds to and from their PDF names through one shared table, so both
 * directions agree.
 */
#include "pdfviewer/pdf_destination.h"

#include <array>
#include <utility>

namespace quillmere {

namespace {

// A kind without a row here is written as "unknown" and never read back.
constexpr std::array<std::pair<PdfDestinationKind, const char *>, 8> kNames{{
    {PdfDestinationKind::xyz, "XYZ"},
    {PdfDestinationKind::fit, "Fit"},
    {PdfDestinationKind::fitH, "FitH"},
    {PdfDestinationKind::fitV, "FitV"},
    {PdfDestinationKind::fitR, "FitR"},
    {PdfDestinationKind::fitB, "FitB"},
    {PdfDestinationKind::fitBH, "FitBH"},
    {PdfDestinationKind::fitBV, "FitBV"},
}};

} // namespace

PdfDestinationKind pdfDestinationKindFromName(const QString &name)
{
    for (const auto &[kind, text] : kNames) {
        // Case matters: "FitH" gives `fitH`, but "fith" matches no row and falls through to
        // `unknown`.
        if (name == QLatin1String(text))
            return kind;
    }
    return PdfDestinationKind::unknown;
}

QString pdfDestinationKindName(PdfDestinationKind kind)
{
    for (const auto &[k, text] : kNames) {
        if (k == kind)
            return QString::fromLatin1(text);
    }
    // Reached for `unknown` itself, which has no row; reading this text back gives `unknown`
    // again.
    return QStringLiteral("unknown");
}

} // namespace quillmere
