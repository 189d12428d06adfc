/*
 * Shows one page scaled into a widget, with rendering driven by painting. Each paint draws the
 * picture at hand, works out the pixel size that would suit now, and asks the document for it when
 * that differs from both the held picture and the pending request. The result replaces the picture
 * and triggers another paint, which asks for nothing more once the sizes agree. A new height or
 * resolution limit therefore needs no render call, only a repaint, with the old picture stretched
 * meanwhile.
 */
#include "pdfviewer/pdf_page_image_view.h"

#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_future_result.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quillmere {

PdfPageImageView::PdfPageImageView(std::shared_ptr<PdfDocument> document, int pageNumber, QWidget *parent)
    : QWidget(parent)
    , m_document(std::move(document))
    , m_pageNumber(pageNumber)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

PdfPageImageView::~PdfPageImageView()
{
    cancel();
}

void PdfPageImageView::setMaximumDpi(double dpi)
{
    m_maximumDpi = dpi;
    update();
}

void PdfPageImageView::setImageHeight(int height)
{
    m_imageHeight = height;
    updateGeometry();
    update();
}

QSize PdfPageImageView::sizeHint() const
{
    // Page numbers count from 1 in this class and from 0 in the document.
    const QSizeF page = m_document ? m_document->pageSize(m_pageNumber - 1) : QSizeF();
    if (page.isEmpty())
        return QSize(int(m_imageHeight * 0.77), m_imageHeight);
    // Keeps the page's shape: a 612 by 792 page at height 220 gets the width 220 * 612 / 792 =
    // 170.
    return QSize(int(std::lround(m_imageHeight * page.width() / page.height())), m_imageHeight);
}

int PdfPageImageView::heightForWidth(int) const
{
    return m_imageHeight;
}

QRect PdfPageImageView::pageRect() const
{
    const QSizeF page = m_document ? m_document->pageSize(m_pageNumber - 1) : QSizeF();
    if (page.isEmpty() || width() <= 0 || height() <= 0)
        return QRect();
    const QSizeF fitted = page.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRect(QPoint(int((width() - fitted.width()) / 2), int((height() - fitted.height()) / 2)),
                 fitted.toSize());
}

QSize PdfPageImageView::wantedPixels() const
{
    const QRect rect = pageRect();
    const QSizeF page = m_document->pageSize(m_pageNumber - 1);
    if (rect.isEmpty() || page.isEmpty())
        return QSize();
    const double dpr = devicePixelRatioF();
    double scale = rect.width() * dpr / page.width();
    // Page sizes are in points, 72 to the inch, so a limit of 300 dpi caps the scale at about 4.17
    // pixels per point.
    scale = std::min(scale, m_maximumDpi / 72.0);
    return QSize(std::max(1, int(std::lround(page.width() * scale))),
                 std::max(1, int(std::lround(page.height() * scale))));
}

void PdfPageImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect rect = pageRect();
    if (rect.isEmpty())
        return;
    painter.fillRect(rect, Qt::white);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect, m_image);
    }
    if (m_document && m_document->isReady()) {
        const QSize wanted = wantedPixels();
        // Without the test against m_requested, each repaint during a render would cancel it and
        // start the same one again.
        if (!wanted.isEmpty() && wanted != m_image.size() && wanted != m_requested)
            request(wanted);
    }
}

void PdfPageImageView::request(QSize pixels)
{
    // Must come before m_requested is set, because cancel() clears it.
    cancel();
    m_requested = pixels;
    m_pending = m_document->render(PdfRenderRequest{m_pageNumber - 1, pixels, QRect(), true},
                                   PdfJobPriority::thumbnail);
    onPdfFutureResult(m_pending, this, [this, pixels](QImage image) {
        // A late result of a replaced or cancelled request no longer matches and is dropped.
        if (m_requested != pixels)
            return;
        m_requested = QSize();
        m_image = std::move(image);
        update();
        Q_EMIT imageChanged();
    });
}

void PdfPageImageView::cancel()
{
    if (m_pending.isValid())
        m_pending.cancel();
    m_pending = QFuture<QImage>();
    m_requested = QSize();
}

void PdfPageImageView::hideEvent(QHideEvent *event)
{
    // The held picture stays, and the next paint asks again if its size does not fit.
    cancel();
    QWidget::hideEvent(event);
}

void PdfPageImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press keeps the mouse grabbed, so the release can come from outside the widget; that is no
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked(m_pageNumber);
}

} // namespace quillmere
