/*
 * Lists the bookmarked pages as rows, or shows a note when there are none. PdfBookmarksTab
 * rebuilds the rows from scratch when the bookmarks change, while changes of the outline, the
 * document or a page's text only refresh the titles of existing rows. A row reports a choice or a
 * removal by signal and changes nothing itself; the tab turns these into a page navigation or a
 * call on the bookmarks. Rows and bookmarks count pages from 1, the text store from 0.
 */
#include "views/reader/pdf_bookmarks_tab.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "controllers/pdf_bookmarks_controller.h"
#include "foundation/async.h"
#include "pdf/pdf_bookmark_title.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "pdfviewer/pdf_document.h"
#include "pdfviewer/pdf_text_store.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/icon_button.h"
#include "views/material/text_view.h"
#include "views/reader/tab_note.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kRemoveIcon = 0xE867; // bookmark_remove
constexpr int kRowInsetH = 12;
constexpr int kRowInsetV = 6;
constexpr qreal kRowRadius = 8;

// One line of text cut with an ellipsis where the row ends; the whole line as a tooltip then.
class ElidedLine : public QWidget
{
public:
    ElidedLine(TextRole role, ColorRole color, QWidget *parent)
        : QWidget(parent)
        , m_role(role)
        , m_color(color)
    {
        // The width hint is ignored, so a long title is cut instead of widening the row. Clicks,
        // hover and tooltips go through to the row beneath.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // fontMetrics() measures with the widget's font, so the role's font has to be set here for
        // the size hint and the cut to match what is painted.
        setFont(style().font);
    }

    void setText(const QString &text)
    {
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_text), int(std::ceil(style().lineHeight))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void changeEvent(QEvent *event) override
    {
        // The theme's text style is read again when the palette changes. setFont sends a font
        // change, not a palette change, so this does not loop.
        if (event->type() == QEvent::PaletteChange)
            setFont(style().font);
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(appTheme(this).color(m_color));
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, width());
        // Mirrors the alignment for the widget's own direction, so the line starts at the right in
        // right-to-left layouts.
        const Qt::Alignment start =
            QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(rect(), int(start) | Qt::TextSingleLine, shown);
    }

private:
    const TextStyle &style() const { return appTheme(this).text.style(m_role); }

    TextRole m_role;
    ColorRole m_color;
    QString m_text;
};

} // namespace

QString pdfBookmarksEmptyText(const KeyboardShortcutsController *shortcuts)
{
    // Without a controller the factory chords stand in. Only the first chord is named, even when
    // the action has more.
    const QList<AppShortcut> chords = shortcuts ? shortcuts->shortcutsFor(AppAction::toggleBookmark)
                                                : factoryShortcuts(AppAction::toggleBookmark);
    if (chords.isEmpty())
        return QStringLiteral("No bookmarks yet.");
    return QStringLiteral("No bookmarks yet. Press %1 to bookmark the current page.")
        .arg(chords.first().label());
}

// ---------------------------------------------------------------------------------------------
// Row

PdfBookmarkRow::PdfBookmarkRow(int page, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("pdf-bookmark-") + QString::number(page));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kRowInsetH, kRowInsetV, 4, kRowInsetV);
    layout->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *pageLine = new ElidedLine(TextRole::titleSmall, &color::ColorScheme::onSurface, this);
    pageLine->setText(label());
    auto *titleLine = new ElidedLine(TextRole::bodySmall, &color::ColorScheme::onSurfaceVariant, this);
    // Kept as a plain QWidget because ElidedLine is local to this source; setTitle casts it back,
    // so no other kind of widget may be stored here.
    m_titleView = titleLine;
    texts->addWidget(pageLine);
    texts->addWidget(titleLine);
    layout->addLayout(texts, 1);
    m_remove = new IconButton(kRemoveIcon, QStringLiteral("Remove Bookmark"), this);
    m_remove->setObjectName(QStringLiteral("pdf-bookmark-remove-") + QString::number(page));
    m_remove->setCompact(true);
    // The row stays until the bookmarks announce a change and the tab rebuilds.
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removeRequested(m_page); });
    layout->addWidget(m_remove, 0, Qt::AlignVCenter);
}

QString PdfBookmarkRow::label() const
{
    return QStringLiteral("Page ") + QString::number(m_page);
}

void PdfBookmarkRow::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    static_cast<ElidedLine *>(m_titleView)->setText(title);
    m_titleView->setVisible(!title.isEmpty());
    setAccessibleDescription(title);
    setToolTip(title);
}

bool PdfBookmarkRow::event(QEvent *event)
{
    // paintEvent draws from underMouse() and hasFocus(), so a change of either needs a repaint.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave ||
        event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::event(event);
}

void PdfBookmarkRow::paintEvent(QPaintEvent *)
{
    // Focus wins over hover: a tint of 0.12 rather than 0.08, plus the outline.
    const bool focused = hasFocus();
    if (!underMouse() && !focused)
        return;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half of the 2 wide focus pen falls outside the path, so the inset of 1 keeps it within the
    // row.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRowRadius, kRowRadius);
    painter.fillPath(shape, theme.color(&color::ColorScheme::onSurface, focused ? 0.12 : 0.08));
    if (focused) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter.drawPath(shape);
    }
}

void PdfBookmarkRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release, and only inside the row, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen(m_page);
    event->accept();
}

void PdfBookmarkRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // A held key chooses the page once; its repeats are still consumed.
        if (!event->isAutoRepeat())
            Q_EMIT chosen(m_page);
        event->accept();
        return;
    }
    // Up and Down go from row to row, past the remove buttons between them.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && parentWidget()) {
        const QList<PdfBookmarkRow *> rows =
            parentWidget()->findChildren<PdfBookmarkRow *>(Qt::FindDirectChildrenOnly);
        // The tab creates the rows in list order, which is the order findChildren gives them. With
        // three rows, Down on the last gives 3 and Up on the first gives -1; both are out of
        // range, so the focus stays, yet the key is consumed and does not reach the scroll area.
        const qsizetype next = rows.indexOf(this) + (key == Qt::Key_Down ? 1 : -1);
        if (next >= 0 && next < rows.size()) {
            rows.at(next)->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // The row sits in the column, which sits in the scroll area's viewport, so the scroll
            // area is looked for upwards.
            for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
                    scroll->ensureWidgetVisible(rows.at(next));
                    break;
                }
            }
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Tab

PdfBookmarksTab::PdfBookmarksTab(SharedPdfViewerControllerHolder &holder, PdfBookmarks *bookmarks,
                                 QWidget *parent)
    : QWidget(parent)
    , m_holder(holder)
    , m_bookmarks(bookmarks)
{
    setObjectName(QStringLiteral("pdf-bookmarks-tab"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without bookmarks the tab stays on its empty note.
    if (bookmarks)
        connect(bookmarks, &Observable::changed, this, &PdfBookmarksTab::rebuild);
    connect(&holder, &SharedPdfViewerControllerHolder::outlineChanged, this, &PdfBookmarksTab::refreshTitles);
    connect(&holder, &SharedPdfViewerControllerHolder::documentRefChanged, this,
            &PdfBookmarksTab::followDocument);
    // There are no rows yet, so this only makes the text connection; rebuild then fills in the
    // titles.
    followDocument();
    rebuild();
}

bool PdfBookmarksTab::event(QEvent *event)
{
    // Shown with rows: the first takes the keyboard, so Up, Down and Enter work at once,
    // unless something inside the tab has it already.
    if (event->type() == QEvent::Show && !m_rows.isEmpty()) {
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || !isAncestorOf(focus))
            m_rows.first()->setFocus(Qt::OtherFocusReason);
    }
    // The user's chords are published above the popover; they can be found once the tab is
    // in the window.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        followShortcuts();
    return QWidget::event(event);
}

void PdfBookmarksTab::followShortcuts()
{
    // Runs on every show and every change of parent, so the same controller must return early or
    // its signal would be connected again each time.
    KeyboardShortcutsController *shortcuts = KeyboardShortcutsScope.maybeOf(this);
    if (shortcuts == m_shortcuts)
        return;
    if (m_shortcuts)
        disconnect(m_shortcuts, nullptr, this, nullptr);
    m_shortcuts = shortcuts;
    if (shortcuts)
        connect(shortcuts, &Observable::changed, this, [this] {
            if (m_empty)
                static_cast<TextView *>(m_empty)->setText(pdfBookmarksEmptyText(m_shortcuts));
        });
    // The note may have been written with the factory chords before the controller was found.
    if (m_empty)
        static_cast<TextView *>(m_empty)->setText(pdfBookmarksEmptyText(m_shortcuts));
}

void PdfBookmarksTab::followDocument()
{
    // Dropped first, so texts of the previous document no longer set titles here. Disconnecting an
    // empty connection, as on the first call, does nothing.
    disconnect(m_textConnection);
    // The document is held only for this call; the lambda captures just the tab, so the connection
    // does not keep the document alive.
    if (const std::shared_ptr<PdfDocument> document = m_holder.documentRef())
        // Only a bookmarked page's own text can give its row a title: a first extraction
        // announces every page of the document.
        m_textConnection =
            connect(document->textStore(), &PdfTextStore::pageExtracted, this, [this](int index) {
                // The store counts from 0: index 41 belongs to the row of page 42.
                for (PdfBookmarkRow *row : std::as_const(m_rows)) {
                    if (row->page() == index + 1)
                        row->setTitle(titleFor(row->page()));
                }
            });
    refreshTitles();
}

QString PdfBookmarksTab::emptyText() const
{
    return m_empty ? static_cast<TextView *>(m_empty)->text() : QString();
}

void PdfBookmarksTab::rebuild()
{
    const QList<int> pages = m_bookmarks ? m_bookmarks->pages() : QList<int>();
    QWidget *content = nullptr;
    // These point into the content that is about to be replaced and must not outlive it.
    m_rows.clear();
    m_empty = nullptr;
    if (pages.isEmpty()) {
        m_empty = tabNote(pdfBookmarksEmptyText(m_shortcuts));
        m_empty->setObjectName(QStringLiteral("pdf-bookmarks-empty"));
        content = m_empty;
    } else {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("pdf-bookmarks-list"));
        scroll->setAccessibleName(QStringLiteral("Bookmarks"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        auto *column = new QWidget;
        column->setAutoFillBackground(false);
        auto *rows = new QVBoxLayout(column);
        rows->setContentsMargins(8, 8, 8, 8);
        rows->setSpacing(0);
        for (int page : pages) {
            auto *row = new PdfBookmarkRow(page, column);
            connect(row, &PdfBookmarkRow::chosen, this, [this](int chosen) {
                // goToPage is a coroutine; it is started detached, since a signal handler cannot
                // await it.
                startDetached(goToPage(chosen), QStringLiteral("while going to a bookmarked page"));
            });
            connect(row, &PdfBookmarkRow::removeRequested, this, [this](int removed) {
                // The bookmarks are a guarded pointer and may be gone by now. The list is not
                // edited here: their changed signal brings the rebuild.
                if (m_bookmarks)
                    startDetached(m_bookmarks->remove(removed), QStringLiteral("while removing a bookmark"));
            });
            rows->addWidget(row);
            m_rows.append(row);
        }
        // Takes the spare height, so a few rows stay together at the top.
        rows->addStretch(1);
        scroll->setWidget(column);
        content = scroll;
    }
    replaceTabContent(this, m_content, content);
    // New rows carry no title yet.
    refreshTitles();
    QStringList listed;
    for (int page : pages)
        listed.append(QString::number(page));
    qDebug().noquote() << QStringLiteral("PDF bookmarks: %1")
                              .arg(listed.isEmpty() ? QStringLiteral("none")
                                                    : listed.join(QStringLiteral(", ")));
}

// Tries the outline's title for the page first, then the first line of the page's text. An empty
// result is not final: refreshTitles and the page's extraction signal ask again.
QString PdfBookmarksTab::titleFor(int page)
{
    if (const std::optional<QList<PdfOutlineNode>> &outline = m_holder.outline()) {
        const QString title = pdfOutlineTitleForPage(*outline, page);
        if (!title.isEmpty())
            return title;
    }
    const std::shared_ptr<PdfDocument> document = m_holder.documentRef();
    if (!document || !document->isReady())
        return {};
    PdfTextStore *store = document->textStore();
    if (const PdfPageText *text = store->page(page - 1))
        return pdfFirstTextLine(text->text);
    // Asked for ahead of the rest; the row follows once it is there.
    store->prioritize(page - 1);
    return {};
}

void PdfBookmarksTab::refreshTitles()
{
    // setTitle returns early for an unchanged title, so going over all rows costs little.
    for (PdfBookmarkRow *row : std::as_const(m_rows))
        row->setTitle(titleFor(row->page()));
}

QCoro::Task<> PdfBookmarksTab::goToPage(int pageNumber)
{
    co_await navigateToPdfPageKeepingZoom(m_holder, pageNumber);
}

} // namespace quillmere
