#pragma once

#include <QPointer>
#include <QWidget>

namespace quillmere {

class PdfBookmarks;
class PdfViewerController;
class PdfNavigationSettingsController;
class SharedPdfViewerControllerHolder;

// "12 / 240" in a small dark box at the bottom right of the viewer, with a bookmark mark
// before it while that page is bookmarked; nothing until the viewer knows its page. Pointer
// events pass through.
class PdfPageIndicatorOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEdgeInset = 12;

    // Follows the holder's controller and its settled-page announcements.
    explicit PdfPageIndicatorOverlay(SharedPdfViewerControllerHolder &holder, QWidget *parent = nullptr);

    // What it shows; empty while it shows nothing.
    QString text() const { return m_text; }
    bool isBookmarkMarkShown() const { return !m_text.isEmpty() && m_bookmarked; }
    // The document's bookmarks, followed as they change; none: no mark.
    void setBookmarks(PdfBookmarks *bookmarks);
    // Places itself in the bottom-right corner of its parent, or of `area` (the viewer's
    // viewport, so it never sits over a scroll bar) when one is given.
    void reposition();
    void setInsetArea(QWidget *area);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A suppressed indicator shows nothing and takes no space.
    void setSuppressed(bool suppressed);
    void refresh();

private:
    QPointer<PdfViewerController> m_controller;
    QPointer<QWidget> m_insetArea;
    QPointer<PdfBookmarks> m_bookmarks;
    QString m_text;
    bool m_bookmarked = false;
    bool m_suppressed = false;
};

// The indicator, shown while the page number overlay setting is on.
class HandbookPageIndicatorOverlay : public PdfPageIndicatorOverlay
{
    Q_OBJECT

public:
    explicit HandbookPageIndicatorOverlay(SharedPdfViewerControllerHolder &holder, QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void followSetting();

    QPointer<PdfNavigationSettingsController> m_settings;
};

} // namespace quillmere
