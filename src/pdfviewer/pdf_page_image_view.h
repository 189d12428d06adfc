#pragma once

#include <QFuture>
#include <QImage>
#include <QWidget>

#include <memory>

namespace quillmere {

class PdfDocument;

// One page as a picture, for thumbnails: rendered to fit the widget (device pixels), never
// finer than `maximumDpi`, on white. It renders only once it is painted, so a long list of
// them costs nothing until scrolled into view, and drops its request when hidden.
class PdfPageImageView : public QWidget
{
    Q_OBJECT

public:
    PdfPageImageView(std::shared_ptr<PdfDocument> document, int pageNumber, QWidget *parent = nullptr);
    ~PdfPageImageView() override;

    int pageNumber() const { return m_pageNumber; }
    void setMaximumDpi(double dpi);
    double maximumDpi() const { return m_maximumDpi; }
    // The height the page is shown at; the width follows from the page's shape.
    void setImageHeight(int height);
    bool hasImage() const { return !m_image.isNull(); }
    QImage image() const { return m_image; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void clicked(int pageNumber);
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect pageRect() const;
    QSize wantedPixels() const;
    void request(QSize pixels);
    void cancel();

    std::shared_ptr<PdfDocument> m_document;
    int m_pageNumber;
    double m_maximumDpi = 300;
    int m_imageHeight = 220;
    QImage m_image;
    QSize m_requested;
    QFuture<QImage> m_pending;
};

} // namespace quillmere
