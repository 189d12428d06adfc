/*
 * Keeps one viewer controller together with the searcher, document and outline that belong to it,
 * and signals when one of those three is replaced. Navigations pass through a single gate that
 * admits one action at a time. Its flag is announced too, so that others can wait for their turn.
 */
#include "pdf/shared_pdf_viewer_controller_holder.h"

#include "pdfviewer/pdf_image_cache_budget.h"

namespace quillmere {

qint64 pdfViewerImageCacheBytes()
{
    return kPdfViewerImageCacheBytes;
}

std::shared_ptr<PdfImageCacheBudget> sharedPdfImageCacheBudget()
{
    static const auto budget = std::make_shared<PdfImageCacheBudget>(kSharedPdfImageCacheBytes);
    return budget;
}

SharedPdfViewerControllerHolder::SharedPdfViewerControllerHolder(QObject *parent)
    : QObject(parent)
    , m_controller(new PdfViewerController(this))
{}

SharedPdfViewerControllerHolder::~SharedPdfViewerControllerHolder()
{
    // The controller is a child that ~QObject deletes later, so it still exists while the searcher
    // is disposed.
    replaceTextSearcher(nullptr);
}

SharedPdfViewerControllerHolder &SharedPdfViewerControllerHolder::forType(PdfDocumentType type)
{
    // Both live until the process ends, so the controllers outlive every page and popover.
    static auto *const handbook = new SharedPdfViewerControllerHolder;
    static auto *const userManual = new SharedPdfViewerControllerHolder;
    return type == PdfDocumentType::handbook ? *handbook : *userManual;
}

QCoro::Task<> SharedPdfViewerControllerHolder::runSerializedNavigation(std::function<QCoro::Task<>()> action)
{
    if (m_navigationInFlight)
        co_return;
    setNavigationInFlight(true);
    try {
        co_await action();
    } catch (...) {
        // Lowered before rethrowing; left up, it would make the gate drop every later action.
        setNavigationInFlight(false);
        throw;
    }
    setNavigationInFlight(false);
}

void SharedPdfViewerControllerHolder::setNavigationInFlight(bool inFlight)
{
    // Set before the signal, so a listener such as a waiting search jump reads the new state.
    m_navigationInFlight = inFlight;
    Q_EMIT navigationInFlightChanged();
}

void SharedPdfViewerControllerHolder::replaceTextSearcher(PdfTextSearcherHandle *searcher)
{
    if (searcher == m_textSearcher)
        return;
    if (PdfTextSearcherHandle *old = m_textSearcher) {
        old->dispose();
        old->deleteLater();
    }
    m_textSearcher = searcher;
    if (searcher)
        searcher->setParent(this);
    Q_EMIT textSearcherChanged();
}

void SharedPdfViewerControllerHolder::replaceDocumentRef(std::shared_ptr<PdfDocument> document)
{
    if (document == m_documentRef)
        return;
    m_documentRef = std::move(document);
    Q_EMIT documentRefChanged();
}

void SharedPdfViewerControllerHolder::replaceOutline(std::optional<QList<PdfOutlineNode>> outline)
{
    // No comparison here: a failed load signals even when the outline was already absent.
    m_outline = std::move(outline);
    Q_EMIT outlineChanged();
}

} // namespace quillmere
