/*
 * Records the pages on which the view comes to rest and moves back and forward among them. Viewer
 * changes restart a timer; when it runs out, or when the holder announces a settled page, the
 * current page goes into the history, and the owner's callback runs if that changed it. Moves go
 * through the holder's serialized navigation and record their target on arrival.
 */
#include "pdf/pdf_toolbar_history_tracker.h"

#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_viewer_controller.h"

#include <QDebug>

namespace quillmere {

PdfToolbarHistoryTracker::PdfToolbarHistoryTracker(SharedPdfViewerControllerHolder &holder,
                                                   std::function<void()> onChanged,
                                                   std::chrono::milliseconds settleDelay, QObject *parent)
    : QObject(parent)
    , m_holder(holder)
    , m_onChanged(std::move(onChanged))
{
    // Starting a running timer begins its interval again: with 250 ms, changes at 0, 100 and 200
    // ms give one timeout at about 450 ms.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleDelay);
    connect(&m_settle, &QTimer::timeout, this, &PdfToolbarHistoryTracker::handlePageSettled);
}

PdfToolbarHistoryTracker::~PdfToolbarHistoryTracker()
{
    dispose();
}

void PdfToolbarHistoryTracker::attach()
{
    // A second set of connections would handle each change twice.
    if (m_controller)
        return;
    m_controller = &m_holder.controller();
    // Scrolling, zooming and layout restart the wait; the page counts once the view rests.
    m_controllerChanged =
        connect(m_controller, &PdfViewerController::changed, this, [this] { m_settle.start(); });
    m_pageSettled = connect(&m_holder, &SharedPdfViewerControllerHolder::pageSettled, this,
                            &PdfToolbarHistoryTracker::handlePageSettled);
}

void PdfToolbarHistoryTracker::dispose()
{
    // May run again from the destructor: stopping an idle timer and dropping a connection already
    // gone do nothing.
    m_settle.stop();
    disconnect(m_controllerChanged);
    disconnect(m_pageSettled);
    m_controller = nullptr;
}

PdfViewerController &PdfToolbarHistoryTracker::controller() const
{
    // Falls back to the holder before attach(), after dispose() and once the followed viewer is
    // destroyed.
    return m_controller ? *m_controller : m_holder.controller();
}

bool PdfToolbarHistoryTracker::recordCurrentPage()
{
    const PdfViewerController &viewer = controller();
    if (!viewer.isReady())
        return false;
    const std::optional<int> page = viewer.pageNumber();
    if (!page || *page < 1)
        return false;
    return m_history.recordPage(*page);
}

void PdfToolbarHistoryTracker::handlePageSettled()
{
    // An announcement can arrive while the timer runs; stopping it avoids handling the same rest
    // again.
    m_settle.stop();
    if (recordCurrentPage())
        notifyChanged();
}

void PdfToolbarHistoryTracker::notifyChanged()
{
    QStringList pages;
    for (int page : m_history.pages())
        pages.append(QString::number(page));
    // 0 is logged when there is no current page, as recorded pages start at 1.
    qDebug().noquote() << QStringLiteral("PDF page history: %1 (at %2)")
                              .arg(pages.join(QStringLiteral(", ")))
                              .arg(m_history.currentPage().value_or(0));
    if (m_onChanged)
        m_onChanged();
}

void PdfToolbarHistoryTracker::flushPendingSettle()
{
    if (!m_settle.isActive())
        return;
    m_settle.stop();
    // The result is dropped, so an owner asking canGoBack() inside its callback is not called back
    // again from here.
    recordCurrentPage();
}

bool PdfToolbarHistoryTracker::canGoBack()
{
    flushPendingSettle();
    return m_history.canGoBack();
}

bool PdfToolbarHistoryTracker::canGoForward()
{
    flushPendingSettle();
    return m_history.canGoForward();
}

QCoro::Task<> PdfToolbarHistoryTracker::goBack()
{
    // The target is read from the history now, not when the navigation gets its turn.
    return goToRecordedPage(m_history.previousPage());
}

QCoro::Task<> PdfToolbarHistoryTracker::goForward()
{
    return goToRecordedPage(m_history.nextPage());
}

QCoro::Task<> PdfToolbarHistoryTracker::goToRecordedPage(std::optional<int> page)
{
    if (!page)
        co_return;
    const int target = *page;
    // The tracker may be destroyed while the navigation is suspended, hence the guarded pointer;
    // the holder is captured by reference and must outlive it.
    QPointer<PdfToolbarHistoryTracker> self(this);
    SharedPdfViewerControllerHolder &holder = m_holder;
    // A named action: g++ 12 destroys a lambda temporary inside a co_await expression twice.
    std::function<QCoro::Task<>()> action = [self, &holder, target]() -> QCoro::Task<> {
        PdfViewerController *viewer = self ? &self->controller() : &holder.controller();
        co_await goToPageKeepingZoom(*viewer, target);
        // The target is the previous (or next) entry: recording it only moves the index.
        if (self && self->m_history.recordPage(target))
            self->notifyChanged();
        // Comes after the recording, so whoever reacts to the announcement finds the history
        // already at the target.
        holder.notifyPageSettled();
    };
    co_await holder.runSerializedNavigation(std::move(action));
}

} // namespace quillmere
