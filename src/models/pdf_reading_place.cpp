/*
 * Saves a reading position in a PDF as JSON and decides whether a saved one can be used again.
 * toJson() and fromJson() share the type and layout names, so a name changed in one place changes
 * for both. fromJson() refuses the whole text as soon as one field is missing, of the wrong type
 * or out of range. reopenablePdfReadingPlace() builds on it, comparing the result with the
 * document about to be opened and adapting it to a changed file.
 */
#include "models/pdf_reading_place.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace quillmere {

namespace {

// Far enough outside a page to be nonsense rather than a margin.
constexpr double kOffsetLimit = 2.0;

// The limit itself passes and the sign does not matter: with 2.0, both -2.0 and 2.0 are accepted,
// 2.1 is not.
bool isFiniteWithin(double value, double limit)
{
    return std::isfinite(value) && std::abs(value) <= limit;
}

} // namespace

QString pdfDocumentTypeName(PdfDocumentType type)
{
    return type == PdfDocumentType::handbook ? QStringLiteral("handbook") : QStringLiteral("userManual");
}

QString PdfReadingPlace::toJson() const
{
    // Qt writes a number that is not finite as null, which fromJson() then refuses as not being a
    // number.
    const QJsonObject object{{QStringLiteral("document"), pdfDocumentTypeName(document)},
                             {QStringLiteral("sha256"), sha256},
                             {QStringLiteral("page"), page},
                             {QStringLiteral("offset"), QJsonArray{offset.x(), offset.y()}},
                             {QStringLiteral("zoom"), zoom},
                             {QStringLiteral("distribution"), pdfPageDistributionName(distribution)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<PdfReadingPlace> PdfReadingPlace::fromJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    const QJsonValue document = object.value(QStringLiteral("document"));
    const QJsonValue sha256 = object.value(QStringLiteral("sha256"));
    const QJsonValue page = object.value(QStringLiteral("page"));
    const QJsonArray offset = object.value(QStringLiteral("offset")).toArray();
    const QJsonValue zoom = object.value(QStringLiteral("zoom"));
    // A missing or non-text value becomes an empty string, which matches no layout and so gives
    // none.
    const std::optional<PdfPageDistribution> distribution =
        pdfPageDistributionFromName(object.value(QStringLiteral("distribution")).toString());
    // Types are checked before converting, since Qt's conversions return a default on a mismatch:
    // the text "2" as zoom would quietly read as 0.
    if (!document.isString() || !sha256.isString() || !page.isDouble() || offset.size() != 2 ||
        !offset.at(0).isDouble() || !offset.at(1).isDouble() || !zoom.isDouble() || !distribution)
        return std::nullopt;

    PdfReadingPlace place;
    const QString name = document.toString();
    if (name == pdfDocumentTypeName(PdfDocumentType::handbook))
        place.document = PdfDocumentType::handbook;
    else if (name == pdfDocumentTypeName(PdfDocumentType::userManual))
        place.document = PdfDocumentType::userManual;
    else
        return std::nullopt;
    place.sha256 = sha256.toString();
    const double pageNumber = page.toDouble();
    // JSON numbers arrive as doubles. The upper bound keeps the conversion to int within range,
    // and the floor test refuses 3.5 but lets 3.0 through. Pages count from 1.
    if (pageNumber < 1 || pageNumber > 1e9 || pageNumber != std::floor(pageNumber))
        return std::nullopt;
    place.page = int(pageNumber);
    place.offset = QPointF(offset.at(0).toDouble(), offset.at(1).toDouble());
    if (!isFiniteWithin(place.offset.x(), kOffsetLimit) || !isFiniteWithin(place.offset.y(), kOffsetLimit))
        return std::nullopt;
    place.zoom = zoom.toDouble();
    // Zero and negative zooms are refused; there is no upper limit here.
    if (!std::isfinite(place.zoom) || place.zoom <= 0)
        return std::nullopt;
    place.distribution = *distribution;
    return place;
}

// Gives the place to reopen, or none with the reason in `whyNot`. That pointer may be null, and on
// success its target is left untouched.
std::optional<PdfReadingPlace> reopenablePdfReadingPlace(const std::optional<QString> &stored,
                                                         PdfDocumentType document, const QString &sha256,
                                                         QString *whyNot)
{
    const auto refuse = [whyNot](const QString &reason) -> std::optional<PdfReadingPlace> {
        if (whyNot)
            *whyNot = reason;
        return std::nullopt;
    };
    if (!stored)
        return refuse(QStringLiteral("none is stored"));
    std::optional<PdfReadingPlace> place = PdfReadingPlace::fromJson(*stored);
    if (!place)
        return refuse(QStringLiteral("the stored value is malformed"));
    // Checked before the digest: a place in the other document is refused outright, whereas a
    // changed file of the same document is only adapted.
    if (place->document != document)
        return refuse(
            QStringLiteral("the stored value is of the %1").arg(pdfDocumentTypeName(place->document)));
    if (place->sha256 != sha256) {
        // Another version: the text within a page may have moved, the page number stays close.
        place->offset = QPointF();
        // The result now belongs to the file being opened, with page, zoom and layout kept. The
        // stored text itself is not rewritten here.
        place->sha256 = sha256;
    }
    return place;
}

} // namespace quillmere
