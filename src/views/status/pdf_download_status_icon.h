#pragma once

#include "views/status/pdf_download_status_decoration.h"

#include <QPointer>
#include <QWidget>

namespace quillmere {

// A widget decorated with a document's download state (PdfDownloadStatusDecoration, the same
// decoration the rail draws). At least as large as the outline, so the outline is never
// clipped; the child sits in the middle.
class PdfDownloadStatusIcon : public QWidget
{
    Q_OBJECT

public:
    explicit PdfDownloadStatusIcon(QWidget *child, QWidget *parent = nullptr);

    void setSnapshot(const PdfDownloadSnapshot &snapshot) { m_decoration->setSnapshot(snapshot); }
    const PdfDownloadSnapshot &snapshot() const { return m_decoration->snapshot(); }
    const PdfDownloadStatusDecoration &decoration() const { return *m_decoration; }

    QWidget *child() const { return m_child; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF childBox() const;

    QPointer<QWidget> m_child;
    PdfDownloadStatusDecoration *m_decoration;
    QWidget *m_above;
};

} // namespace quillmere
