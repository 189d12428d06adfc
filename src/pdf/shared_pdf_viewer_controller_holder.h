#pragma once

#include "models/pdf_document_type.h"
#include "pdf/pdf_text_searcher_handle.h"
#include "pdfviewer/pdf_outline_node.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

class PdfDocument;
class PdfImageCacheBudget;

// The most page-image memory one viewer keeps, and the budget both documents' viewers share.
inline constexpr qint64 kPdfViewerImageCacheBytes = 140LL * 1024 * 1024;
inline constexpr qint64 kSharedPdfImageCacheBytes = 240LL * 1024 * 1024;
qint64 pdfViewerImageCacheBytes();
std::shared_ptr<PdfImageCacheBudget> sharedPdfImageCacheBudget();

// One per document, for the whole process: the viewer controller that outlives the page
// showing it, and the state the shell, the popovers and the magnifying glass share.
class SharedPdfViewerControllerHolder : public QObject
{
    Q_OBJECT

public:
    explicit SharedPdfViewerControllerHolder(QObject *parent = nullptr);
    ~SharedPdfViewerControllerHolder() override;

    static SharedPdfViewerControllerHolder &forType(PdfDocumentType type);

    PdfViewerController &controller() const { return *m_controller; }

    bool isNavigationInFlight() const { return m_navigationInFlight; }
    // Runs one navigation at a time: an action arriving while another runs is dropped.
    QCoro::Task<> runSerializedNavigation(std::function<QCoro::Task<>()> action);
    void notifyPageSettled() { Q_EMIT pageSettled(); }
    // A page is about to open a file in the viewer.
    void notifyOpening(const QString &filePath) { Q_EMIT opening(filePath); }
    // A place asked for before the document is first shown (the command line's page) wins over
    // the place the reader left it at.
    void markPlaceRequested() { m_placeRequested = true; }
    bool isPlaceRequested() const { return m_placeRequested; }

    PdfTextSearcherHandle *textSearcher() const { return m_textSearcher; }
    std::shared_ptr<PdfDocument> documentRef() const { return m_documentRef; }
    const std::optional<QList<PdfOutlineNode>> &outline() const { return m_outline; }

    // The holder owns its searcher: every replaced one is disposed exactly once.
    void replaceTextSearcher(PdfTextSearcherHandle *searcher);
    void replaceDocumentRef(std::shared_ptr<PdfDocument> document);
    void replaceOutline(std::optional<QList<PdfOutlineNode>> outline);

Q_SIGNALS:
    void pageSettled();
    void opening(const QString &filePath);
    void navigationInFlightChanged();
    void textSearcherChanged();
    void documentRefChanged();
    void outlineChanged();

private:
    void setNavigationInFlight(bool inFlight);

    PdfViewerController *m_controller;
    bool m_navigationInFlight = false;
    bool m_placeRequested = false;
    QPointer<PdfTextSearcherHandle> m_textSearcher;
    std::shared_ptr<PdfDocument> m_documentRef;
    std::optional<QList<PdfOutlineNode>> m_outline;
};

} // namespace quillmere
