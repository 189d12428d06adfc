#pragma once

#include "navigation/pdf_navigation_history.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmere {

class PdfViewerController;
class SharedPdfViewerControllerHolder;

// The page history of one document and when a page counts as settled: after the view has
// rested for the settle delay, or at once when a navigation announces it through the
// holder. Goes back and forward through the holder's serialized navigation.
class PdfToolbarHistoryTracker : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSettleDelay{250};

    // `onChanged` runs when the history changed (not when a flush recorded a page).
    PdfToolbarHistoryTracker(SharedPdfViewerControllerHolder &holder, std::function<void()> onChanged,
                             std::chrono::milliseconds settleDelay = kSettleDelay, QObject *parent = nullptr);
    ~PdfToolbarHistoryTracker() override;

    const PdfNavigationHistory &history() const { return m_history; }
    SharedPdfViewerControllerHolder &holder() const { return m_holder; }
    bool isAttached() const { return m_controller != nullptr; }
    bool isSettlePending() const { return m_settle.isActive(); }

    // Follows the viewer's changes and the holder's settled-page announcements.
    void attach();
    void dispose();

    // Records the page the viewer shows now; true when the history changed.
    bool recordCurrentPage();
    void handlePageSettled();

    // Both record a pending settle first, so the page being viewed counts.
    bool canGoBack();
    bool canGoForward();
    QCoro::Task<> goBack();
    QCoro::Task<> goForward();

private:
    PdfViewerController &controller() const;
    void flushPendingSettle();
    // Logs the history and tells the owner.
    void notifyChanged();
    QCoro::Task<> goToRecordedPage(std::optional<int> page);

    SharedPdfViewerControllerHolder &m_holder;
    std::function<void()> m_onChanged;
    PdfNavigationHistory m_history;
    QPointer<PdfViewerController> m_controller;
    QMetaObject::Connection m_controllerChanged;
    QMetaObject::Connection m_pageSettled;
    QTimer m_settle;
};

} // namespace quillmere
