/*
 * Shows a PDF's outline as a tree whose rows are custom widgets, and jumps to an entry's page when
 * its row is clicked or Enter is pressed. A change of the holder's outline schedules a rebuild,
 * which puts either a note or a new tree into the tab. The tree's model carries titles and entry
 * numbers, and the numbers lead back to the tab's own copy of the outline. Row widgets are made
 * lazily for the rows in or near view, so scrolling, resizing, opening and closing each lead back
 * to the same filling step. A jump runs as a detached coroutine that needs the holder but not the
 * tab.
 */
#include "views/reader/pdf_outline_tab.h"

#include "foundation/async.h"
#include "foundation/stack_trace.h"
#include "pdf/shared_pdf_viewer_controller_holder.h"
#include "pdf/zoom_preserving_pdf_navigation.h"
#include "services/app_log_service.h"
#include "theme/theme_notifier.h"
#include "views/material/material_button_base.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"
#include "views/reader/tab_note.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace quillmere {

namespace {

// The model role under which an item keeps its entry number, an index into m_entries.
constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kRowInsetH = 8;
constexpr int kRowInsetV = 4;
constexpr int kTitleGap = 4;
constexpr int kToggleGlyph = 18;
constexpr SymbolCodePoint kExpandedIcon = 0xE313;
constexpr SymbolCodePoint kCollapsedIcon = 0xE315;

void logLine(const QString &message, const QString &stackTrace)
{
    // Going to an entry never fails because of the log.
    try {
        startDetached(AppLogService::instance().log(QStringLiteral("PdfOutlineTab: ") + message, stackTrace),
                      QStringLiteral("while logging an outline navigation"));
    } catch (...) {
    }
}

// Only the holder is used, never the tab: the tab may close while the jump runs.
QCoro::Task<> goToOutlineEntry(SharedPdfViewerControllerHolder &holder, PdfDestination destination)
{
    try {
        // The destination is taken by value, so it lives in the coroutine and a rebuild of the
        // tab's outline can't pull it away. The holder is held by reference and has to outlive the
        // jump.
        co_await navigateToPdfDestinationKeepingZoom(holder, destination);
    } catch (const PdfNavigationError &error) {
        // This error type brings its own stack trace. The handler below has none to read, so it
        // captures one at the catch. Both end in the log, so a failed jump doesn't leave the
        // coroutine as an exception.
        logLine(QStringLiteral("unable to go to page %1 (%2).")
                    .arg(destination.pageNumber)
                    .arg(QString::fromStdString(error.what())),
                error.stackTrace());
    } catch (...) {
        logLine(QStringLiteral("unable to go to page %1 (%2).")
                    .arg(destination.pageNumber)
                    .arg(describeException(std::current_exception())),
                captureStackTrace());
    }
}

int depthOf(QModelIndex index)
{
    // Counts the ancestors: a top-level entry has no valid parent and gives 0, its child 1, its
    // grandchild 2.
    int depth = 0;
    while (index.parent().isValid()) {
        index = index.parent();
        ++depth;
    }
    return depth;
}

int rowHeight(const QWidget *widget)
{
    const TextStyle &title = appTheme(widget).text.bodyMedium;
    // The taller of arrow slot and title line decides, with an inset above and below. With the 24
    // px slot and a title line of 20 the row is 4 + 24 + 4 = 32 px.
    return kRowInsetV + std::max(PdfOutlineTab::kToggleSlot, int(std::ceil(title.lineHeight))) + kRowInsetV;
}

// The small arrow that opens and closes an entry: an 18 px glyph in a 24 px slot.
class OutlineToggle : public MaterialButtonBase
{
public:
    explicit OutlineToggle(QWidget *parent)
        : MaterialButtonBase(parent)
    {
        // The tree owns the keyboard (Left and Right open and close); the arrow is for the pointer.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(PdfOutlineTab::kToggleSlot, PdfOutlineTab::kToggleSlot);
    }

    void setExpanded(bool expanded)
    {
        // Only changes the picture. The tree holds the real open state, and the tab copies it here
        // after each change.
        m_expanded = expanded;
        update();
    }
    bool isExpanded() const { return m_expanded; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorRole role = &color::ColorScheme::onSurfaceVariant;
        if (const qreal opacity = stateLayerOpacity(); opacity > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.color(role, opacity));
            painter.drawEllipse(QRectF(rect()));
        }
        // The closed arrow depends on the layout direction, so the last flag is set for it alone
        // in a right-to-left layout.
        paintSymbol(painter, QRectF(rect()), m_expanded ? kExpandedIcon : kCollapsedIcon, kToggleGlyph,
                    theme.color(role), false, !m_expanded && layoutDirection() == Qt::RightToLeft);
    }

private:
    bool m_expanded = false;
};

// The entry's title on one line, cut with an ellipsis where the row ends.
class OutlineTitle : public QWidget
{
public:
    OutlineTitle(const QString &title, QWidget *parent)
        : QWidget(parent)
        , m_title(title)
    {
        setObjectName(QStringLiteral("outline-title-") + title);
        setAccessibleName(title);
        setFont(appTheme(this).text.bodyMedium.font);
        // An ignored width lets the layout give the title whatever the row has left, so a long
        // title is cut and doesn't widen the row.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    QString title() const { return m_title; }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_title),
                int(std::ceil(appTheme(this).text.bodyMedium.lineHeight))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(appTheme(this).color(&color::ColorScheme::onSurface));
        // elidedText returns the text unchanged when it fits, which is what the tooltip check
        // below compares. The metrics and the painter both use the widget's font, so the cut
        // matches what is drawn.
        const QString shown = fontMetrics().elidedText(m_title, Qt::ElideRight, width());
        // The full title as a tooltip only when it had to be cut.
        setToolTip(shown == m_title ? QString() : m_title);
        const Qt::Alignment start =
            QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter);
        painter.drawText(rect(), int(start) | Qt::TextSingleLine, shown);
    }

private:
    QString m_title;
};

// One entry as the tree shows it: indent, the arrow slot and the title. The tree draws the
// focus; the row its hover.
class OutlineRow : public QWidget
{
public:
    OutlineRow(const QString &title, int depth, bool hasChildren, QWidget *parent)
        : QWidget(parent)
        , m_depth(depth)
    {
        // Makes Qt send the hover events on which event() repaints. Without it the hover shape
        // could stay behind or come late.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(this);
        applyInsets();
        layout->setSpacing(kTitleGap);
        // The slot is there even for an entry without children, so titles at the same depth line
        // up whether or not they have an arrow.
        auto *slot = new QWidget(this);
        slot->setFixedSize(PdfOutlineTab::kToggleSlot, PdfOutlineTab::kToggleSlot);
        if (hasChildren) {
            m_toggle = new OutlineToggle(slot);
            m_toggle->setObjectName(QStringLiteral("outline-toggle-") + title);
            m_toggle->setAccessibleName(title);
            connect(m_toggle, &QAbstractButton::clicked, this, [this] {
                if (onToggle)
                    onToggle();
            });
        }
        layout->addWidget(slot, 0, Qt::AlignVCenter);
        layout->addWidget(new OutlineTitle(title, this), 1);
    }

    OutlineToggle *toggle() const { return m_toggle; }

    // Set by createRowWidget and checked before each call, so a row without them just ignores the
    // mouse. Press and tap are separate so that the focus moves on the way down and the jump waits
    // for the release.
    std::function<void()> onToggle;
    std::function<void()> onPress;
    std::function<void()> onTap;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        if (event->type() == QEvent::LayoutDirectionChange)
            applyInsets();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, appTheme(this).color(&color::ColorScheme::onSurface, 0.08));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onPress)
            onPress();
        // Accepted for every button, so the press doesn't travel on to the tree's viewport and get
        // handled there a second time.
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the row does nothing, so a press can be called off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
        event->accept();
    }

private:
    // The indent sits at the start of the row: layouts mirror their items, not their margins.
    void applyInsets()
    {
        // A direction change can reach event() before the constructor has set the layout.
        if (!layout())
            return;
        // At depth 0 the start margin is the plain 8 px inset, and each level adds one
        // kLevelIndent. The tree's own indentation is 0, so this is the only indent.
        const int start = kRowInsetH + PdfOutlineTab::kLevelIndent * m_depth;
        if (layoutDirection() == Qt::RightToLeft)
            layout()->setContentsMargins(kRowInsetH, kRowInsetV, start, kRowInsetV);
        else
            layout()->setContentsMargins(start, kRowInsetV, kRowInsetH, kRowInsetV);
    }

    int m_depth;
    // Null for an entry without children, so callers check toggle() first.
    OutlineToggle *m_toggle = nullptr;
};

// Row heights and the keyboard focus; the rows' content is their own widgets.
class OutlineRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The same height for every row, as the tree's uniform row heights require. The width is
        // left at 0 because the title cuts itself to the space it gets.
        return {0, rowHeight(option.widget)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // Draws nothing unless this is the focused row of a view that has the keyboard focus.
        // Titles are left to the row widgets; painting them here too would show them twice.
        if (!(option.state & QStyle::State_HasFocus) || !view || !view->hasFocus())
            return;
        const AppTheme &theme = appTheme(option.widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The 2 px pen is centred on the path, so moving the box in by 1 px keeps the whole stroke
        // inside the row.
        const QRectF box = QRectF(option.rect).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        painter->fillPath(shape, theme.color(&color::ColorScheme::onSurface, 0.12));
        painter->setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter->drawPath(shape);
        painter->restore();
    }
};

// The tree without decorations of its own; Enter goes to the current entry.
class OutlineTreeView : public QTreeView
{
public:
    using QTreeView::QTreeView;

    std::function<void(const QModelIndex &)> onActivate;
    std::function<void()> onViewportChanged;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            // A held key jumps once: its repeats are swallowed below without activating the entry
            // again.
            if (!event->isAutoRepeat() && onActivate)
                onActivate(currentIndex());
            event->accept();
            return;
        }
        QTreeView::keyPressEvent(event);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        // The base class goes first, so the callback measures rows against the new viewport.
        QTreeView::resizeEvent(event);
        if (onViewportChanged)
            onViewportChanged();
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QTreeView::scrollContentsBy(dx, dy);
        if (onViewportChanged)
            onViewportChanged();
    }
};

} // namespace

PdfOutlineTab::PdfOutlineTab(SharedPdfViewerControllerHolder &holder, QWidget *parent)
    : QWidget(parent)
    , m_holder(holder)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&holder, &SharedPdfViewerControllerHolder::outlineChanged, this, &PdfOutlineTab::scheduleRebuild);
    // Called directly, not scheduled, so the tab has content as soon as it is constructed.
    rebuild();
}

void PdfOutlineTab::scheduleRebuild()
{
    // The outline may change while a window takes its widgets apart (the view page closing its
    // document); the tab follows after that event, if it still exists.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    runAfterFrame(this, [this] {
        // Cleared before the rebuild, so a change arriving during it can schedule another. Several
        // changes before this point share one rebuild.
        m_rebuildScheduled = false;
        rebuild();
    });
}

void PdfOutlineTab::rebuild()
{
    const std::optional<QList<PdfOutlineNode>> &outline = m_holder.outline();
    // Cleared before the new content is built: until buildTree sets them again, ensureRowWidgets
    // and updateToggle find no tree and leave the outgoing one alone. No outline at all means not
    // loaded yet, while an empty list means the document has none.
    m_tree = nullptr;
    m_model = nullptr;
    if (!outline)
        showContent(tabNote(QStringLiteral("Table of content becomes available once the PDF loads."), this));
    else if (outline->isEmpty())
        showContent(tabNote(QStringLiteral("This document has no table of content."), this));
    else
        showContent(buildTree(*outline));
}

void PdfOutlineTab::showContent(QWidget *content)
{
    replaceTabContent(this, m_content, content);
}

QWidget *PdfOutlineTab::buildTree(const QList<PdfOutlineNode> &outline)
{
    // m_entries points into this copy, so the walk below must run over m_outline and not the
    // parameter, and m_outline must not change without rebuilding m_entries.
    m_outline = outline;
    m_entries.clear();
    auto *model = new QStandardItemModel(this);
    std::function<void(QStandardItem *, const QList<PdfOutlineNode> &)> add =
        [&](QStandardItem *parent, const QList<PdfOutlineNode> &nodes) {
            for (const PdfOutlineNode &node : nodes) {
                auto *item = new QStandardItem(node.title);
                item->setEditable(false);
                // Numbers entries depth first, each parent before its children: A with children A1
                // and A2, followed by B, get 0, 1, 2 and 3. The number is taken before the append,
                // so it equals the position of the pointer added next.
                item->setData(int(m_entries.size()), kEntryRole);
                m_entries.append(&node);
                parent->appendRow(item);
                add(item, node.children);
            }
        };
    add(model->invisibleRootItem(), m_outline);

    auto *tree = new OutlineTreeView(this);
    // The tree goes when its content is replaced; the model goes with it.
    model->setParent(tree);
    tree->setModel(model);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(0);
    // Lets the tree measure one row for all, which holds because the delegate gives every row the
    // same height.
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(true);
    tree->setExpandsOnDoubleClick(false);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setAutoFillBackground(false);
    tree->viewport()->setAutoFillBackground(false);
    tree->setItemDelegate(new OutlineRowDelegate(tree));
    tree->setAccessibleName(QStringLiteral("Table of Content"));
    tree->onActivate = [this](const QModelIndex &index) { activate(index); };
    // Scrolling makes the rows coming into view at once, so none shows up empty for a frame.
    tree->onViewportChanged = [this] { ensureRowWidgets(); };
    // Opening uncovers rows that may have no widget yet, and closing pulls lower rows up into
    // view, so both schedule a fill as well as turning the arrow.
    connect(tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        updateToggle(index);
        scheduleRowWidgets();
    });
    connect(tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        updateToggle(index);
        scheduleRowWidgets();
    });
    // The invisible root holds the top-level entries, so they show; every deeper level starts closed.
    tree->collapseAll();
    // Gives the arrow keys and Enter a starting row as soon as the tree gets the focus.
    if (model->rowCount() > 0)
        tree->setCurrentIndex(model->index(0, 0));
    // Set only once the tree is ready. Callbacks fired by the setup above find m_tree null and
    // return, and the scheduled fill makes the first rows.
    m_tree = tree;
    m_model = model;
    scheduleRowWidgets();
    return tree;
}

void PdfOutlineTab::activate(const QModelIndex &index)
{
    const int entry = index.data(kEntryRole).toInt();
    // The validity check matters on its own: an invalid index has no data, which reads as 0 and
    // would otherwise pass for the first entry.
    if (!index.isValid() || entry < 0 || entry >= m_entries.size())
        return;
    const std::optional<PdfDestination> destination = m_entries.at(entry)->destination;
    // An entry may be a mere heading without a destination; tapping it then only makes it current.
    if (!destination)
        return;
    startDetached(goToOutlineEntry(m_holder, *destination),
                  QStringLiteral("while going to an outline entry"));
}

void PdfOutlineTab::scheduleRowWidgets()
{
    // Many openings and closings before the next run share one fill.
    if (m_rowWidgetsScheduled)
        return;
    m_rowWidgetsScheduled = true;
    runAfterFrame(this, [this] {
        m_rowWidgetsScheduled = false;
        ensureRowWidgets();
    });
}

void PdfOutlineTab::ensureRowWidgets()
{
    if (!m_tree)
        return;
    // A screen ahead as well: a wheel step never reaches a row without its widget.
    const int bottom = 2 * m_tree->viewport()->height();
    // Walks down from the row at the viewport's top edge; indexBelow skips the children of closed
    // entries. With a 400 px viewport and 32 px rows starting at 0, rows with a top up to 800 get
    // a widget, which makes 26. An empty spot at the top yields an invalid index and ends the loop
    // at once.
    for (QModelIndex index = m_tree->indexAt(QPoint(0, 0)); index.isValid();
         index = m_tree->indexBelow(index)) {
        if (m_tree->visualRect(index).top() > bottom)
            break;
        // Rows keep their widget once made, so repeated calls while scrolling only fill the gaps.
        if (!m_tree->indexWidget(index))
            createRowWidget(index);
    }
}

void PdfOutlineTab::createRowWidget(const QModelIndex &index)
{
    const bool hasChildren = m_model->hasChildren(index);
    auto *row = new OutlineRow(index.data(Qt::DisplayRole).toString(), depthOf(index), hasChildren, nullptr);
    // The callbacks outlive this call, and a plain QModelIndex shouldn't be stored. The persistent
    // one turns invalid if its item goes, and each callback checks that first.
    const QPersistentModelIndex persistent(index);
    // The raw pointer is enough for the callbacks, since the row becomes a child within this tree
    // and goes with it.
    QTreeView *tree = m_tree;
    row->onToggle = [tree, persistent] {
        if (persistent.isValid())
            tree->setExpanded(persistent, !tree->isExpanded(persistent));
    };
    row->onPress = [tree, persistent] {
        if (!persistent.isValid())
            return;
        tree->setCurrentIndex(persistent);
        tree->setFocus(Qt::MouseFocusReason);
    };
    row->onTap = [this, persistent] {
        if (persistent.isValid())
            activate(persistent);
    };
    // The entry may already be open when its row is first made, for instance after being opened
    // from the keyboard, so the arrow starts from the tree's state.
    if (row->toggle())
        row->toggle()->setExpanded(m_tree->isExpanded(index));
    // The view takes ownership and places the row in its viewport, which is why the row was made
    // without a parent.
    m_tree->setIndexWidget(index, row);
}

void PdfOutlineTab::updateToggle(const QModelIndex &index)
{
    // OutlineRow has no Q_OBJECT, so qobject_cast can't pick it out. A row without a widget is
    // skipped here, and createRowWidget sets its arrow later.
    if (auto *row = dynamic_cast<OutlineRow *>(m_tree ? m_tree->indexWidget(index) : nullptr)) {
        if (row->toggle())
            row->toggle()->setExpanded(m_tree->isExpanded(index));
    }
}

} // namespace quillmere
