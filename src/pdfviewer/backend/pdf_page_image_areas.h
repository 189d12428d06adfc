#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace quillmere {

// Where a document's pages show raster pictures, read from their content with QPDF: image
// XObjects (also inside form XObjects) and inline images, each as the bounding box of its
// placement. Stencil masks are left out: they are painted in the ink's colour. Opens the
// file on first use and keeps it; used on one thread.
class PdfPageImageAreaReader
{
public:
    explicit PdfPageImageAreaReader(QString filePath);
    ~PdfPageImageAreaReader();
    PdfPageImageAreaReader(const PdfPageImageAreaReader &) = delete;
    PdfPageImageAreaReader &operator=(const PdfPageImageAreaReader &) = delete;

    // The page's picture areas in fractions of the page as shown (crop box, rotation applied:
    // 0...1 across and down); none when the file or the page's content cannot be read.
    std::optional<QList<QRectF>> imageAreas(int pageIndex);

private:
    struct Document;
    QString m_filePath;
    std::unique_ptr<Document> m_document;
    bool m_openFailed = false;
};

} // namespace quillmere
