#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace quillmere {

class IconButton;
class KeyboardShortcutsController;
class PdfBookmarks;
class SharedPdfViewerControllerHolder;

// "No bookmarks yet. Press Ctrl+D to bookmark the current page." with the chord the user has
// for Add or Remove Bookmark; the first sentence alone while the action has none.
QString pdfBookmarksEmptyText(const KeyboardShortcutsController *shortcuts);

// One bookmarked page: "Page 42", the title of the part it is in, and its remove button.
class PdfBookmarkRow : public QWidget
{
    Q_OBJECT

public:
    PdfBookmarkRow(int page, QWidget *parent = nullptr);

    int page() const { return m_page; }
    QString label() const;
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    IconButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void chosen(int page);
    void removeRequested(int page);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_page;
    QString m_title;
    QWidget *m_titleView;
    IconButton *m_remove;
};

// The Bookmarks tab: a row per bookmarked page in page order; choosing one goes there keeping
// the zoom. The rows follow the bookmarks, the outline and the page texts as they arrive.
class PdfBookmarksTab : public QWidget
{
    Q_OBJECT

public:
    PdfBookmarksTab(SharedPdfViewerControllerHolder &holder, PdfBookmarks *bookmarks,
                    QWidget *parent = nullptr);

    QList<PdfBookmarkRow *> rows() const { return m_rows; }
    // The text shown while there are no rows; empty while there are.
    QString emptyText() const;

    // A chosen page: when the viewer is ready, goes there keeping the zoom through the
    // holder's serialized navigation and announces the settled page; otherwise nothing.
    QCoro::Task<> goToPage(int pageNumber);

protected:
    bool event(QEvent *event) override;

private:
    void followShortcuts();
    void followDocument();
    void rebuild();
    void refreshTitles();
    QString titleFor(int page);

    SharedPdfViewerControllerHolder &m_holder;
    QPointer<PdfBookmarks> m_bookmarks;
    QPointer<KeyboardShortcutsController> m_shortcuts;
    QMetaObject::Connection m_textConnection;
    QPointer<QWidget> m_content;
    QWidget *m_empty = nullptr;
    QList<PdfBookmarkRow *> m_rows;
};

} // namespace quillmere
