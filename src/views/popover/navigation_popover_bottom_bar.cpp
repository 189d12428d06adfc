/*
 * Lays a bar's children out in centred rows that wrap when the bar is narrow, and supplies the
 * buttons that go in it. Gaps are marker widgets among the children: the layout turns the items
 * between them into segments, packs the segments into rows for a given width, and uses the same
 * two steps for measuring and for placing. The bar then sets its own fixed height from that result
 * whenever it is resized. Buttons run a primary handler on a click and a secondary one on a right
 * click or a long press.
 */
#include "views/popover/navigation_popover_bottom_bar.h"

#include "foundation/async.h"
#include "theme/theme_notifier.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/auto_dismiss_tooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

namespace quillmere {

QString NavigationPopoverAction::tooltip(const QWidget *context) const
{
    return KeyboardShortcutsScope.hintFor(context, action, label);
}

namespace {

// Set by NavigationPopoverBottomBar::gap() and read by isGap(); this mark is all that tells a gap
// from an ordinary child.
const char *const kGapProperty = "quillmereBarGap";

// The bar's children centred in rows that break only at gaps; a gap that would begin or end a
// row is left out of it.
class WrappingRowLayout : public QLayout
{
public:
    explicit WrappingRowLayout(QWidget *parent)
        : QLayout(parent)
    {}
    // A layout has to delete its own items. Deleting an item leaves its widget alone, since that
    // belongs to the parent widget.
    ~WrappingRowLayout() override
    {
        while (QLayoutItem *item = takeAt(0))
            delete item;
    }

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    // Gives null for an index out of range, which is how Qt's walks over a layout find the end.
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    // The caller owns the item it gets; null when there is none at the index, which ends the
    // destructor's loop.
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        const QMargins m = contentsMargins();
        // Rows are packed into the width left inside the margins: with 16 on each side, a width of
        // 400 leaves 368.
        return rowsHeight(rowsFor(segments(), width - m.left() - m.right())) + m.top() + m.bottom();
    }

    QSize sizeHint() const override
    {
        const QMargins m = contentsMargins();
        // A limit no real bar reaches, so that all segments land in one row. Without segments,
        // value(0) below gives a row of zero size and only the margins remain.
        const QList<Row> rows = rowsFor(segments(), std::numeric_limits<int>::max() / 2);
        const Row one = rows.value(0);
        return QSize(one.width + m.left() + m.right(), one.height + m.top() + m.bottom());
    }

    QSize minimumSize() const override
    {
        // The widest group, on a row of its own.
        const QMargins m = contentsMargins();
        int width = 0;
        int height = 0;
        // Segments are not split, so the bar cannot usefully be narrower than the widest one. The
        // height is that of one row; what wrapping adds comes from heightForWidth().
        for (const Segment &segment : segments()) {
            width = qMax(width, segment.width);
            height = qMax(height, segment.height);
        }
        return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        const QRect inner = rect.marginsRemoved(contentsMargins());
        const QList<Segment> all = segments();
        const QList<Row> rows = rowsFor(all, inner.width());
        // Centres the block of rows vertically, or starts at the top when the rows are higher than
        // the room.
        int y = inner.top() + qMax(0, (inner.height() - rowsHeight(rows)) / 2);
        // A gap shows nothing: the rows below make the room.
        for (QLayoutItem *item : m_items) {
            if (isGap(item))
                item->widget()->setGeometry(QRect(inner.topLeft(), QSize(0, 0)));
        }
        for (const Row &row : rows) {
            // Segments of 100 and 80 with a gap of 24 make a row of 204. In a width of 300 it
            // starts at 48 and the second segment at 172. In a width of 200 they wrap, the gap is
            // dropped, and the rows start at 50 and 60.
            int x = inner.left() + qMax(0, (inner.width() - row.width) / 2);
            for (int s = row.first; s <= row.last; ++s) {
                const Segment &segment = all.at(s);
                if (s > row.first)
                    x += segment.gapBefore;
                for (QLayoutItem *item : segment.items) {
                    const QSize size = item->sizeHint();
                    item->setGeometry(QRect(QPoint(x, y + (row.height - size.height()) / 2), size));
                    x += size.width();
                }
            }
            y += row.height + NavigationPopoverBottomBar::kRowGap;
        }
        // Updated only here, so rowCount() tells of the last placement, not of a width merely
        // measured.
        m_rowCount = int(rows.size());
    }

    int rowCount() const { return m_rowCount; }

private:
    // A group and the gap before it (none for the first).
    struct Segment
    {
        QList<QLayoutItem *> items;
        int gapBefore = 0;
        int width = 0;
        int height = 0;
    };
    // A run of segments, first to last inclusive, as indexes into the list given to rowsFor(). The
    // width includes the gaps between them, but not the one before the first.
    struct Row
    {
        int first = 0;
        int last = -1;
        int width = 0;
        int height = 0;
    };

    static bool isGap(const QLayoutItem *item)
    {
        return item->widget() && item->widget()->property(kGapProperty).toBool();
    }

    // A gap after the last group (room that lines the row up with another bar's), kept where
    // the row has room for it.
    int trailingGap() const
    {
        // Counts back from the end to the last item that is not a gap. segments() leaves this room
        // out, as no segment follows to carry it.
        int gap = 0;
        for (auto it = m_items.crbegin(); it != m_items.crend() && isGap(*it); ++it)
            gap += (*it)->widget()->minimumWidth();
        return gap;
    }

    // The rows one under the other, kRowGap apart.
    static int rowsHeight(const QList<Row> &rows)
    {
        // Three rows have two gaps between them; no rows give 0.
        int height = rows.isEmpty() ? 0 : int(rows.size() - 1) * NavigationPopoverBottomBar::kRowGap;
        for (const Row &row : rows)
            height += row.height;
        return height;
    }

    QList<Segment> segments() const
    {
        QList<Segment> out;
        int pendingGap = 0;
        for (QLayoutItem *item : m_items) {
            if (isGap(item)) {
                pendingGap += item->widget()->minimumWidth();
                continue;
            }
            // Hidden children are passed over without clearing the pending gap, so the gaps on
            // both sides of a hidden group add up: 24 and 24 become 48 before the next segment.
            if (item->isEmpty())
                continue;
            // Only a gap wider than 0 starts a new segment. The items A, B, a gap of 16 and C give
            // A with B, then C with 16 before it.
            if (out.isEmpty() || pendingGap > 0) {
                out.append(Segment{});
                // The new segment is already in the list, so a size of 1 means it is the first,
                // and a leading gap is dropped.
                out.last().gapBefore = out.size() > 1 ? pendingGap : 0;
            }
            pendingGap = 0;
            const QSize size = item->sizeHint();
            out.last().items.append(item);
            out.last().width += size.width();
            out.last().height = qMax(out.last().height, size.height());
        }
        return out;
    }

    QList<Row> rowsFor(const QList<Segment> &all, int width) const
    {
        QList<Row> rows;
        for (int s = 0; s < all.size(); ++s) {
            const Segment &segment = all.at(s);
            // Fills each row as far as it goes before starting the next. A segment wider than the
            // limit still gets a row, alone, and runs over.
            if (!rows.isEmpty() && rows.last().width + segment.gapBefore + segment.width <= width) {
                Row &row = rows.last();
                row.last = s;
                row.width += segment.gapBefore + segment.width;
                row.height = qMax(row.height, segment.height);
                continue;
            }
            rows.append(Row{s, s, segment.width, segment.height});
        }
        // The extra width shifts the centred row to the left by half the gap: in 300, a row of 204
        // with a trailing gap of 40 counts as 244 and starts at 28 instead of 48.
        if (!rows.isEmpty() && rows.last().width + trailingGap() <= width)
            rows.last().width += trailingGap();
        return rows;
    }

    QList<QLayoutItem *> m_items;
    int m_rowCount = 1;
};

} // namespace

NavigationPopoverBottomBar::NavigationPopoverBottomBar(AppActionHandlerMap handlers,
                                                       const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigation-popover-bottom-bar"));
    // As high as its rows need at its width (see resizeEvent), so that the pages around it need
    // not lay out by height-for-width.
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new WrappingRowLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    for (QWidget *child : children)
        row->addWidget(child);
    m_handlers = new AppActionHandlers(this, std::move(handlers));
}

// The gap has no parent yet; it gets one when the bar adds it to its layout along with the other
// children. The fixed width is what the layout reads back as minimumWidth().
QWidget *NavigationPopoverBottomBar::gap(int width)
{
    auto *gap = new QWidget;
    gap->setProperty(kGapProperty, true);
    gap->setFixedSize(width, 0);
    return gap;
}

int NavigationPopoverBottomBar::rowCount() const
{
    // The cast relies on the constructor's layout staying the one installed on the bar.
    return static_cast<const WrappingRowLayout *>(layout())->rowCount();
}

void NavigationPopoverBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Setting the height resizes the bar again, but the wanted height depends on the width alone,
    // so the second pass finds it equal and stops.
    const int wanted = qMax(kHeight, layout()->totalHeightForWidth(width()));
    if (wanted != height())
        setFixedHeight(wanted);
}

void NavigationPopoverBottomBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::surfaceContainerHigh));
}

NavigationPopoverButtonGroup::NavigationPopoverButtonGroup(const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent)
{
    // To the bar's layout the group is a single item, so its buttons stay together when rows wrap.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (QWidget *child : children)
        row->addWidget(child);
}

// The icon and label are read for the base class before m_action takes the action over; the body
// must use m_action, not the parameter.
NavigationPopoverActionButton::NavigationPopoverActionButton(NavigationPopoverAction action,
                                                             PressHandler onPressed, bool enabled,
                                                             SecondaryHandler onSecondary,
                                                             QString secondaryHint, QWidget *parent)
    : IconButton(action.icon, action.label, parent)
    , m_action(std::move(action))
    , m_onPressed(std::move(onPressed))
    , m_onSecondary(std::move(onSecondary))
    , m_secondaryHint(std::move(secondaryHint))
{
    setObjectName(QStringLiteral("navigation-popover-action-") + actionName(m_action.action));
    setEnabled(enabled);
    m_tooltip = new AutoDismissTooltip(this, m_action.label);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // Dragging off the button ends its down state, so a timer still running then has no
        // effect.
        if (!isDown() || !hasSecondary())
            return;
        // The held press becomes the secondary action; letting go then presses nothing.
        setDown(false);
        m_onSecondary(this);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed)
            startDetached(m_onPressed(), QStringLiteral("while running ") + m_action.label);
    });
    refreshTooltip();
}

QString NavigationPopoverActionButton::tooltipText() const
{
    QString text = m_action.tooltip(this);
    if (hasSecondary() && !m_secondaryHint.isEmpty())
        text += QLatin1Char('\n') + m_secondaryHint;
    return text;
}

void NavigationPopoverActionButton::refreshTooltip()
{
    m_tooltip->setMessage(tooltipText());
    // The chord in the tooltip follows the user's changes.
    KeyboardShortcutsController *controller = KeyboardShortcutsScope.maybeOf(this);
    // Connections made by earlier calls must go, or each show would add another refresh per
    // shortcut change. The controller may also differ after a move to a new parent.
    disconnect(m_shortcutsChanged);
    if (controller)
        m_shortcutsChanged = connect(controller, &Observable::changed, this, [this] { refreshTooltip(); });
}

bool NavigationPopoverActionButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::EnabledChange:
        if (m_tooltip) // not while the constructor sets the button up
            refreshTooltip();
        break;
    default:
        break;
    }
    return IconButton::event(event);
}

void NavigationPopoverActionButton::mousePressEvent(QMouseEvent *event)
{
    // Handled fully here, on the press, so a right click does not start the long-press timer.
    if (event->button() == Qt::RightButton && hasSecondary()) {
        event->accept();
        m_onSecondary(this);
        return;
    }
    // The base class goes first because it puts the button into the down state that the timeout
    // requires.
    IconButton::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && hasSecondary())
        m_longPress.start();
}

void NavigationPopoverActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release before kLongPressMs has passed leaves only the normal click, which the base class
    // can emit during the call below.
    m_longPress.stop();
    IconButton::mouseReleaseEvent(event);
}

} // namespace quillmere
