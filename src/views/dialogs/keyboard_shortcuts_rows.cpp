/*
 * Lays out and paints the parts of a list of shortcuts: a layout that wraps chips onto further
 * lines, a chip for one chord, and a foldable section header with its count and warnings. A chip
 * works out its width from its kind, its warning and searched flags and the theme font, and its
 * painting repeats the same arithmetic, so the two must change together. The flow layout reads
 * that width through the size hint, which is why a flag that alters it also calls
 * updateGeometry(). Chips and headers change no shortcuts themselves: a press on a chip's remove
 * button is only passed on as a signal.
 */
#include "views/dialogs/keyboard_shortcuts_rows.h"

#include "theme/theme_notifier.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QWidgetItem>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kWarningIcon = 0xe002;
constexpr SymbolCodePoint kNoLongerWorksIcon = 0xe14b; // block
constexpr SymbolCodePoint kLockIcon = 0xe897;
constexpr SymbolCodePoint kCloseIcon = 0xe5cd;
constexpr SymbolCodePoint kExpandedIcon = 0xe5cf;  // expand_more
constexpr SymbolCodePoint kCollapsedIcon = 0xe5cc; // chevron_right

// With a remove button of 24 in a chip of 32, 4 pixels stay free above and below it.
constexpr int kChipHeight = 32;
constexpr qreal kChipRadius = 8;
constexpr int kChipPadding = 12;
constexpr int kChipIconSize = 18;
constexpr int kChipIconGap = 6;
constexpr int kRemoveSize = 24;
constexpr int kHeaderHeight = 44;

// The small round remove button at the end of a chip.
class ChipRemoveButton : public MaterialButtonBase
{
public:
    explicit ChipRemoveButton(QWidget *parent)
        : MaterialButtonBase(parent)
    {
        // sizeHint() of the chip reserves exactly this width, and its resizeEvent() places the
        // button by it.
        setFixedSize(kRemoveSize, kRemoveSize);
        new AutoDismissTooltip(this, QStringLiteral("Remove Shortcut"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = theme.color(&color::ColorScheme::onSurfaceVariant);
        if (const qreal state = stateLayerOpacity(); state > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.color(&color::ColorScheme::onSurfaceVariant, state));
            painter.drawEllipse(QRectF(rect()));
        }
        if (isFocusVisible()) {
            painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
            painter.setBrush(Qt::NoBrush);
            // Pulled in by half the pen width, so the 2 pixel ring is not cut off at the widget's
            // edge.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        paintSymbol(painter, rect(), kCloseIcon, kChipIconSize, content);
    }
};

} // namespace

ChipFlowLayout::ChipFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_spacing(spacing)
{
    QLayout::setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout()
{
    // The layout owns its items. takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ChipFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *ChipFlowLayout::takeAt(int index)
{
    // Qt takes items out until it gets null, so an index out of range must give null rather than
    // assert.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

// Lines can wrap down to one item each, so the widest single item sets the minimum width: items 80
// and 120 wide need 120 plus the margins, not their sum.
QSize ChipFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ChipFlowLayout::sizeHint() const
{
    // On one line when there is room.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // The gap is added only from the second visible item on: widths 80, 100 and 60 with a
        // spacing of 8 give 256.
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void ChipFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

// Walks the items from left to right, starting a new line when the next one does not fit, and
// returns the height used, margins included. With `apply` false it only measures and moves
// nothing. For example, with no margins, a width of 200 and a spacing of 8, items of 90, 90 and 50
// by 32 land at x 0 and 98, then at 0 on a second line with y 40, and the result is 72.
int ChipFlowLayout::place(const QRect &rect, bool apply) const
{
    const QRect inner = rect.marginsRemoved(contentsMargins());
    int x = inner.x();
    int y = inner.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        // Hidden widgets count as empty and take neither room nor a gap.
        if (item->isEmpty())
            continue;
        // An item wider than the line is cut to the line's width. qMax keeps the bound from going
        // negative when the margins exceed the width.
        const QSize size = item->sizeHint().boundedTo(QSize(qMax(0, inner.width()), QWIDGETSIZE_MAX));
        // The first item of a line never wraps, otherwise a wide one would leave an empty line
        // above it. QRect::right() is the last pixel inside, hence the + 1.
        if (x > inner.x() && x + size.width() > inner.right() + 1) {
            x = inner.x();
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_spacing;
        lineHeight = qMax(lineHeight, size.height());
    }
    // `y` began below the top margin, so subtracting rect.y() counts that margin too and makes the
    // height independent of where the rect lies.
    return y + lineHeight + contentsMargins().bottom() - rect.y();
}

ShortcutChip::ShortcutChip(Kind kind, const AppShortcut &chord, const QString &tooltip, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_kind(kind)
    , m_chord(chord)
    , m_label(chord.label())
{
    // Fixed both ways, so the size hint is the size the chip asks to keep.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    new AutoDismissTooltip(this, tooltip);
    // Named by its chord; what pressing it does is its description (the tooltip).
    setAccessibleName(m_label);
    setAccessibleDescription(tooltip);
    if (kind == Kind::locked) {
        // Nothing to press: it cannot be changed.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    } else {
        m_remove = new ChipRemoveButton(this);
        // Every remove button carries the same tooltip; the chord as description tells a screen
        // reader which one has focus.
        m_remove->setAccessibleDescription(m_label);
        connect(m_remove, &QAbstractButton::clicked, this, &ShortcutChip::removeRequested);
    }
}

void ShortcutChip::setSearched(bool searched)
{
    m_searched = searched;
    // The searched chip has a bold label, which can be wider, so the layout has to measure it
    // again.
    updateGeometry();
    update();
}

void ShortcutChip::setWarning(bool warning)
{
    m_warning = warning;
    // On an effective chip the icon makes the chip 20 pixels wider: 24 for the icon and its gap,
    // less 4 of padding.
    updateGeometry();
    update();
}

// Used for both measuring and painting; a font set in only one of them would make the label miss
// its reserved width.
QFont ShortcutChip::labelFont() const
{
    QFont font = appTheme(this).text.labelLarge.font;
    if (m_searched)
        font.setWeight(QFont::Bold);
    font.setStrikeOut(m_kind == Kind::suppressed);
    return font;
}

int ShortcutChip::leadingWidth() const
{
    const bool icon = m_warning || m_kind == Kind::suppressed || m_kind == Kind::locked;
    return icon ? kChipIconSize + kChipIconGap : 0;
}

// For a label 60 wide, an effective chip with a remove button takes 12 + 60 + 31 = 103, the same
// chip with a warning 8 + 24 + 60 + 31 = 123, and a locked one 8 + 24 + 60 + 12 = 104.
QSize ShortcutChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int trailing = m_remove ? kChipIconGap / 2 + kRemoveSize + 4 : kChipPadding;
    const int leading = m_kind == Kind::effective && !m_warning ? kChipPadding : kChipPadding - 4;
    return {leading + leadingWidth() + metrics.horizontalAdvance(m_label) + trailing, kChipHeight};
}

void ShortcutChip::resizeEvent(QResizeEvent *event)
{
    MaterialButtonBase::resizeEvent(event);
    // The 4 pixels at the right edge are the same 4 that sizeHint() adds after the button.
    if (m_remove)
        m_remove->move(width() - 4 - kRemoveSize, (height() - kRemoveSize) / 2);
}

void ShortcutChip::changeEvent(QEvent *event)
{
    MaterialButtonBase::changeEvent(event);
    // The label font comes from the theme, so the width is measured again when the palette
    // changes.
    if (event->type() == QEvent::PaletteChange)
        updateGeometry();
}

void ShortcutChip::paintEvent(QPaintEvent *)
{
    using S = color::ColorScheme;
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 pixel outline on whole pixels, which keeps it sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor content =
        m_searched ? theme.color(&S::onPrimaryContainer) : theme.color(&S::onSurfaceVariant);
    painter.setPen(m_searched ? Qt::NoPen : QPen(theme.color(&S::outlineVariant), 1));
    painter.setBrush(m_searched ? theme.color(&S::primaryContainer) : QColor(Qt::transparent));
    painter.drawRoundedRect(box, kChipRadius, kChipRadius);
    if (const qreal state = m_kind == Kind::locked ? 0 : stateLayerOpacity(); state > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(&S::onSurfaceVariant, state));
        painter.drawRoundedRect(box, kChipRadius, kChipRadius);
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&S::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), kChipRadius - 1, kChipRadius - 1);
    }

    // Must match the leading padding in sizeHint(): 8 before an icon, 12 before a bare label.
    qreal x = m_kind == Kind::effective && !m_warning ? kChipPadding : kChipPadding - 4;
    if (leadingWidth() > 0) {
        const QRectF icon(x, (height() - kChipIconSize) / 2.0, kChipIconSize, kChipIconSize);
        // The kind goes before the warning flag: a locked chip shows the lock and a suppressed one
        // the block sign even when a warning is set.
        if (m_kind == Kind::locked)
            paintSymbol(painter, icon, kLockIcon, 16, theme.color(&S::onSurfaceVariant));
        else
            paintSymbol(painter, icon, m_kind == Kind::suppressed ? kNoLongerWorksIcon : kWarningIcon,
                        kChipIconSize, theme.color(&S::error));
        x += kChipIconSize + kChipIconGap;
    }
    painter.setFont(labelFont());
    // A suppressed label stays faded even on a searched chip, whose other labels take the
    // container's text colour.
    painter.setPen(m_kind == Kind::suppressed ? theme.color(&S::onSurfaceVariant, 0.7) : content);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

ShortcutsSectionHeader::ShortcutsSectionHeader(AppActionSection section, int count, bool expanded,
                                               bool hasConflicts, bool hasSuppressed, QWidget *parent)
    : MaterialButtonBase(parent)
    , m_section(section)
    , m_count(count)
    , m_expanded(expanded)
    , m_arrow(new SymbolIconView(expanded ? kExpandedIcon : kCollapsedIcon, 24, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(sectionTitle(section) + QLatin1Char(' ') + countText());
    setAccessibleDescription(expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(8);
    // The arrow, title and counter let the mouse through, so a press on them reaches the header
    // button below.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the collapsed arrow points sideways and has to flip with the reading direction; the
    // expanded one points down.
    m_arrow->setMirrorInRightToLeft(!expanded);
    row->addWidget(m_arrow);
    auto *title = new TextView(sectionTitle(section), TextRole::titleSmall, this);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    title->setColorRole(&color::ColorScheme::primary);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A label inside a button would take the button's text role; these keep their own colour.
    title->setForegroundRole(QPalette::WindowText);
    row->addWidget(title);
    auto *counter = new TextView(countText(), TextRole::bodyMedium, this);
    counter->setColorRole(&color::ColorScheme::onSurfaceVariant);
    counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    counter->setForegroundRole(QPalette::WindowText);
    row->addWidget(counter);
    // Unlike the other children, these icons keep their mouse events, since their tooltips depend
    // on hovering.
    const auto addWarning = [this, row](const QString &tooltip) {
        auto *icon = new SymbolIconView(kWarningIcon, 20, this);
        // warnings() finds the icons by this name, so both places must use the same one.
        icon->setObjectName(QStringLiteral("section-warning"));
        icon->setColorRole(&color::ColorScheme::error);
        new AutoDismissTooltip(icon, tooltip);
        row->addWidget(icon);
    };
    if (hasConflicts)
        addWarning(QStringLiteral("Some shortcuts are also used by other actions"));
    if (hasSuppressed)
        addWarning(QStringLiteral("Some shortcuts no longer work"));
    // Takes up the spare width, keeping everything before it together at the leading edge.
    row->addStretch(1);
}

QString ShortcutsSectionHeader::countText() const
{
    return QStringLiteral("(%1)").arg(m_count);
}

// Reads the texts back from the icons instead of storing them; without icons the list is empty.
QStringList ShortcutsSectionHeader::warnings() const
{
    QStringList tooltips;
    for (const QWidget *icon : findChildren<QWidget *>(QStringLiteral("section-warning")))
        tooltips << icon->toolTip();
    return tooltips;
}

QSize ShortcutsSectionHeader::sizeHint() const
{
    return {MaterialButtonBase::sizeHint().width(), kHeaderHeight};
}

// Paints only the hover and focus feedback; the child widgets draw the arrow, texts and icons on
// top of it.
void ShortcutsSectionHeader::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = appTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 2, -1, -2);
    if (const qreal state = stateLayerOpacity(); state > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(&color::ColorScheme::onSurface, state));
        painter.drawRoundedRect(box, 8, 8);
    }
    if (isFocusVisible()) {
        painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 8, 8);
    }
}

} // namespace quillmere
