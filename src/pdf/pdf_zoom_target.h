#pragma once

#include "models/pdf_page_distribution.h"
#include "navigation/zoom_target.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace quillmere {

class PdfNavigationSessionState;
class PdfViewerController;

// The fit choices of a PDF document.
enum class PdfFit { width, height, page };

QString pdfFitLabel(PdfFit fit);
QString pdfFitTooltip(PdfFit fit);

struct PdfFitChoice
{
    PdfFit fit = PdfFit::width;
    double zoom = 1;

    bool operator==(const PdfFitChoice &) const = default;
};

// The fit across the scrolling direction (height when horizontal, else width) at the cover
// scale and the whole page at the minimum scale. When the two show the same percent, the
// primary fit would change nothing: the other fit (at `otherFitZoom`) takes its place.
QList<PdfFitChoice> pdfFitChoices(bool horizontal, std::optional<double> otherFitZoom, double coverScale,
                                  double minScale);

// The zoom at which the current page fills the view along the scrolling direction (with a
// margin of 8 each side), within the viewer's range; absent when not ready or without a page.
std::optional<double> pdfOtherFitZoom(const PdfViewerController &controller, bool horizontal);

// The document point a fit puts at the view's centre: top aligned, the top of `rect` lands
// 8 units below the view's top edge; otherwise the centre of `rect`.
QPointF pdfPageFitCenter(bool topAligned, const QRectF &rect, QSizeF viewSize, double zoom);

// Applies a fit to the current page (in the vertical distributions to its whole row, so a
// spread of two pages is fitted as one).
QCoro::Task<> fitPdfZoom(PdfViewerController &controller, PdfFit fit, bool horizontal, double zoom);

// The zoom of a PDF viewer, with the fits of the distribution the document is shown in.
class PdfZoomTarget : public ZoomTarget
{
    Q_OBJECT

public:
    PdfZoomTarget(PdfViewerController &controller, PdfNavigationSessionState &distribution,
                  QObject *parent = nullptr);

    bool isReady() const override;
    double zoom() const override;
    double minZoom() const override;
    double maxZoom() const override;
    QList<ZoomFit> fits() override;
    QCoro::Task<> setZoom(double zoom) override;

private:
    struct FitKey
    {
        bool ready = false;
        PdfPageDistribution distribution = PdfPageDistribution::verticalSingle;
        double coverScale = 0;
        double minScale = 0;
        double maxScale = 0;
        std::optional<int> page;

        bool operator==(const FitKey &) const = default;
    };

    FitKey fitKey() const;

    QPointer<PdfViewerController> m_controller;
    PdfNavigationSessionState &m_distribution;
    std::optional<FitKey> m_fitKey;
    QList<ZoomFit> m_fits;
};

} // namespace quillmere
