#pragma once

#include "pdf/pdf_text_searcher_handle.h"
#include "pdfviewer/pdf_text_search_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace quillmere {

class SharedPdfViewerControllerHolder;

// The application's search over a document: turns the typed query into the tolerant pattern,
// starts where the user is reading (and stays there while a refined query's match is still
// on screen), jumps once to the first match at or after that page (or, after wrapping, the
// first of the document), and moves between matches through the holder's serialized
// navigation, announcing each arrival as a settled page.
class ViewerTextSearcher : public PdfTextSearcherHandle
{
    Q_OBJECT

public:
    // Takes ownership of the search service.
    ViewerTextSearcher(PdfTextSearchService *service, SharedPdfViewerControllerHolder &holder,
                       QObject *parent = nullptr);
    ~ViewerTextSearcher() override;

    void startTextSearch(const QString &text);
    // Forgets query, start page and matches.
    void resetTextSearch();
    // Ends searching; the matches so far and the query stay.
    void stopTextSearch();

    // The index reached, or -1 (disposed, no such match, or the viewer refused).
    QCoro::Task<int> goToMatchOfIndex(int index);
    // Neither wraps around: before the first and after the last give -1.
    QCoro::Task<int> goToPrevMatch();
    QCoro::Task<int> goToNextMatch();

    // The query to show; absent when there is none (kept after a stop while matches remain).
    std::optional<QString> pattern() const;
    const QList<PdfTextMatch> &matches() const { return m_service->matches(); }
    std::optional<int> currentIndex() const { return m_service->currentIndex(); }
    bool isSearching() const { return m_service->isSearching(); }
    bool hasMatches() const { return !m_service->matches().isEmpty(); }
    // Pages searched / page count; absent while no page is being searched.
    std::optional<double> searchProgress() const;
    std::optional<int> startPageNumber() const { return m_startPage; }

    PdfTextSearchService &service() const { return *m_service; }

    void setActive(bool active) override;
    bool isActive() const override;
    void paintPageMatches(QPainter &painter, const QRectF &pageRect, int pageNumber) override;
    void dispose() override;
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    // Whatever changed in the search (matches, current match, progress).
    void changed();

private:
    void considerFirstJump();
    bool isCurrentMatchVisible() const;
    QCoro::Task<int> navigateTo(PdfTextMatch match);

    PdfTextSearchService *m_service;
    QPointer<SharedPdfViewerControllerHolder> m_holder;
    std::optional<QString> m_query;
    std::optional<QString> m_rememberedPattern;
    std::optional<int> m_startPage;
    bool m_pendingJump = false;
    int m_expectedGeneration = 0;
    bool m_disposed = false;
};

} // namespace quillmere
