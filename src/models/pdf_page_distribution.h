#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillmere {

// How the pages of a document are laid out. Stored by member name.
enum class PdfPageDistribution { verticalSingle, verticalDouble, horizontalSingle };

inline constexpr std::array<PdfPageDistribution, 3> kPdfPageDistributions{
    PdfPageDistribution::verticalSingle, PdfPageDistribution::verticalDouble,
    PdfPageDistribution::horizontalSingle};

QString pdfPageDistributionName(PdfPageDistribution distribution);
// "Vertical Single Page", as the settings show it.
QString pdfPageDistributionLabel(PdfPageDistribution distribution);
// Exact, case-sensitive match of a stored name.
std::optional<PdfPageDistribution> pdfPageDistributionFromName(const QString &name);

} // namespace quillmere
