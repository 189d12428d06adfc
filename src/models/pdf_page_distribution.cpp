/*
 * Maps page layouts to a name for storage and a label for display, and finds the layout of a
 * stored name. Stored names must stay unchanged, or saved values no longer match; labels can be
 * reworded freely.
 */
#include "models/pdf_page_distribution.h"

namespace quillmere {

QString pdfPageDistributionName(PdfPageDistribution distribution)
{
    switch (distribution) {
    case PdfPageDistribution::verticalSingle:
        return QStringLiteral("verticalSingle");
    case PdfPageDistribution::verticalDouble:
        return QStringLiteral("verticalDouble");
    case PdfPageDistribution::horizontalSingle:
        return QStringLiteral("horizontalSingle");
    }
    // A value outside the enum is named as the single vertical layout, while its label is empty.
    return QStringLiteral("verticalSingle");
}

QString pdfPageDistributionLabel(PdfPageDistribution distribution)
{
    switch (distribution) {
    case PdfPageDistribution::verticalSingle:
        return QStringLiteral("Vertical Single Page");
    case PdfPageDistribution::verticalDouble:
        return QStringLiteral("Vertical Double Page");
    case PdfPageDistribution::horizontalSingle:
        return QStringLiteral("Horizontal Single Page");
    }
    return {};
}

std::optional<PdfPageDistribution> pdfPageDistributionFromName(const QString &name)
{
    for (PdfPageDistribution distribution : kPdfPageDistributions) {
        if (pdfPageDistributionName(distribution) == name)
            return distribution;
    }
    // Unknown or empty names give none, leaving the choice of a default to the caller.
    return std::nullopt;
}

} // namespace quillmere
