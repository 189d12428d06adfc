#pragma once

#include "pdfviewer/pdf_destination.h"
#include "pdfviewer/pdf_page_keys.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <Qt>

#include <optional>
#include <stdexcept>

namespace quillmere {

class PdfViewerController;
class SharedPdfViewerControllerHolder;

// Every page change of the application keeps the zoom: the page's leading edge lands 8 units
// inside the view and the offset across the scrolling direction stays. False when the
// document has no pages or the viewer refused.
QCoro::Task<bool> goToPageKeepingZoom(PdfViewerController &controller, int pageNumber);
// Any destination at the current zoom, its target point 8 units below the view's top.
QCoro::Task<bool> goToDestKeepingZoom(PdfViewerController &controller, const PdfDestination &destination);
// A destination the viewer could not show, with the stack where that was found (a C++
// exception carries none of its own).
class PdfNavigationError : public std::runtime_error
{
public:
    PdfNavigationError(const QString &message, QString stackTrace);
    const QString &stackTrace() const { return m_stackTrace; }

private:
    QString m_stackTrace;
};

// The above through the holder's serialized navigation, then announces a settled page. Fails
// with PdfNavigationError when the viewer cannot show the destination (not ready, no such
// page); the view then stays where it was and no page is announced. A navigation dropped
// because another one runs is not a failure.
QCoro::Task<> navigateToPdfDestinationKeepingZoom(SharedPdfViewerControllerHolder &holder,
                                                  const PdfDestination &destination);

// goToPageKeepingZoom through the holder's serialized navigation, then announces a settled
// page; nothing while the viewer is not ready. Only the holder is used once it starts, so the
// view that asked may close meanwhile.
QCoro::Task<> navigateToPdfPageKeepingZoom(SharedPdfViewerControllerHolder &holder, int pageNumber);

// The destination that goToPageKeepingZoom goes to; absent without pages.
std::optional<PdfDestination> zoomPreservingPageDest(const PdfViewerController &controller, int pageNumber);

// Starts the page change and answers true, or answers absent to leave the key to the viewer.
std::optional<bool> handlePdfViewerPageKey(SharedPdfViewerControllerHolder &holder, int key,
                                           bool shiftPressed);

// Zoom around the current centre, kept between the viewer's minimum scale and 8.
QCoro::Task<> setPdfZoom(PdfViewerController &controller, double zoom);
// The cover scale around the current centre (after a change of page distribution).
QCoro::Task<> fitPdfToCurrentDistribution(PdfViewerController &controller);

} // namespace quillmere
