#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <memory>
#include <optional>

class QPainter;

namespace quillmere {

class PdfDocument;
class PdfTextMatcher;
class PdfViewerController;

// One match: page (1-based), offsets in the page's extracted text, an excerpt around it with
// the offset where the excerpt starts, and its rectangles in page coordinates (points, origin
// top-left). Rectangles arrive after the match itself; until then the list is empty.
struct PdfTextMatch
{
    int pageNumber = 1;
    int start = 0;
    int end = 0;
    QString excerpt;
    int excerptStart = 0;
    QList<QRectF> rects;

    bool operator==(const PdfTextMatch &) const = default;
};

// Searches the viewer's document with a regular expression: from a start page to the end, then
// from page 1, in small slices on the UI thread over page texts extracted once per document
// (a page not yet extracted moves to the front of the extraction). Matches are kept in document
// order and listeners hear of them as they arrive. Match rectangles come from the engine thread,
// only for pages that are painted and for the match being shown.
class PdfTextSearchService : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultContextLength = 81;

    explicit PdfTextSearchService(PdfViewerController *controller, int contextLength = kDefaultContextLength,
                                  QObject *parent = nullptr);
    ~PdfTextSearchService() override;

    // Begins a new search (counted by `generation`). An empty or invalid pattern clears the
    // matches and searches nothing. With `goToFirstMatch`, the first match found is shown.
    void startSearch(const QRegularExpression &pattern, int startPageNumber = 1, bool goToFirstMatch = false);
    // Stops searching; the matches found so far stay, the search condition goes.
    void stop();
    // Stops and forgets matches and condition.
    void reset();
    // Tells listeners to look again (for callers that changed what they show around it).
    void notifyListeners() { Q_EMIT changed(); }

    int generation() const { return m_generation; }
    bool isSearching() const { return m_searching; }
    bool hasSearchCondition() const { return m_pattern.has_value(); }
    std::optional<QRegularExpression> pattern() const { return m_pattern; }
    std::optional<int> startPageNumber() const { return m_startPage; }
    // The page being searched now; absent when not searching.
    std::optional<int> searchingPageNumber() const;
    int searchedPageCount() const { return m_searchedPages; }
    int pageCount() const;

    const QList<PdfTextMatch> &matches() const { return m_matches; }
    std::optional<int> currentIndex() const { return m_currentIndex; }
    // Selects a match and brings it into view; its index, or -1 when there is no such match.
    QCoro::Task<int> goToMatchOfIndex(int index);

    // Paints the matches of a page (rectangle in viewer coordinates), the current one apart.
    void paintPageMatches(QPainter &painter, const QRectF &pageRect, int pageNumber);
    QColor matchColor() const { return m_matchColor; }
    QColor currentMatchColor() const { return m_currentMatchColor; }

    // An inactive service pauses its search until it is active again.
    void setActive(bool active);
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void changed();

private:
    void attachDocument();
    void step();
    bool searchPage(int pageIndex);
    void ensureRects(int pageIndex, bool urgent);
    void applyRects(int generation, int pageIndex, QList<std::pair<int, int>> ranges,
                    QList<QList<QRectF>> rects);
    std::pair<int, int> matchesOfPage(int pageNumber) const;
    void finish();

    QPointer<PdfViewerController> m_controller;
    std::shared_ptr<PdfDocument> m_document;
    int m_contextLength;
    QColor m_matchColor{255, 235, 59, 127};
    QColor m_currentMatchColor{255, 152, 0, 127};

    int m_generation = 0;
    // Counts the jumps asked for: a jump still waiting when a later one comes is dropped.
    quint64 m_jumps = 0;
    std::optional<QRegularExpression> m_pattern;
    std::unique_ptr<PdfTextMatcher> m_matcher; // the pattern, compiled once for the search
    std::optional<int> m_startPage;
    bool m_searching = false;
    bool m_goToFirst = false;
    bool m_active = true;
    QList<int> m_order; // page indexes still to search, in order
    int m_searchedPages = 0;
    std::optional<int> m_waitingForPage;
    QTimer m_stepTimer;

    QList<PdfTextMatch> m_matches;
    std::optional<int> m_currentIndex;
    QSet<int> m_rectsRequested;       // page indexes, this generation, background
    QSet<int> m_urgentRectsRequested; // page indexes, this generation
    QHash<quint64, QList<QRectF>> m_rectCache;
};

} // namespace quillmere
