#pragma once

#include "navigation/web_search_text.h"

#include <QAbstractScrollArea>
#include <QVariantAnimation>

#include <optional>

namespace quillmere {

// The matches of a web page search, one tile each: the match with the rest of its line around
// it, the current one filled. Row heights are kept for one layout (width, text style, text
// scale and direction) and dropped when it changes.
class WebSearchResultList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kInset = 8;
    static constexpr int kScrollMs = 300;

    explicit WebSearchResultList(QWidget *parent = nullptr);

    void setResults(const QString &text, const QList<WebTextRange> &matches);
    void setCurrentIndex(std::optional<int> index);
    std::optional<int> currentIndex() const { return m_current; }
    int rowCount() const { return int(m_matches.size()); }
    QString rowText(int row) const;

    // Top and height of a row in list coordinates (measured on demand).
    qreal rowTop(int row);
    qreal rowHeight(int row);
    int scrollOffset() const;
    // A row below the visible end is scrolled up to end there, one above the start down to
    // begin there (300 ms, decelerating); a row in view stays.
    void scrollToRow(int row);
    bool isScrollAnimating() const { return m_scroll.state() == QAbstractAnimation::Running; }
    // Rows measured for the current layout.
    int measuredRowCount() const { return int(m_heights.size()); }

Q_SIGNALS:
    void rowActivated(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct LayoutKey
    {
        qreal width = 0;
        QString font;
        qreal lineHeight = 0;
        qreal textScale = 1;
        Qt::LayoutDirection direction = Qt::LeftToRight;

        bool operator==(const LayoutKey &) const = default;
    };

    LayoutKey currentKey() const;
    void checkLayout();
    void measureUpTo(int row);
    void updateScrollRange();
    int rowAt(qreal y);

    QString m_text;
    QList<WebTextRange> m_matches;
    std::optional<int> m_current;
    LayoutKey m_key;
    QList<qreal> m_heights; // measured rows, from the first
    QList<qreal> m_tops;
    QVariantAnimation m_scroll;
};

} // namespace quillmere
