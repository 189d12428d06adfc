/*
 * Builds and paints a tabbed popover page: a strip of tab buttons on top, a stack of padded bodies
 * below it and, where given, a bottom bar. The selection object is the one source of the current
 * index: a tab click or a view below sets it there, and its signal then moves the body stack, the
 * checked button and the strip's indicator together. Buttons, bodies and stack pages are filled in
 * the same order, so one index serves them. The strip paints the indicator itself, from the
 * geometry the selected button reports.
 */
#include "views/popover/navigation_popover_scaffold.h"

#include "theme/theme_notifier.h"
#include "views/material/material_button_base.h"
#include "views/material/symbol_icon.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace quillmere {

namespace {

constexpr qreal kIconSize = 24;
constexpr qreal kIndicatorHeight = 3;

// One tab of the strip: the icon directly above the label; the selected one in the primary
// colour over an indicator as wide as its content.
class TabButton : public MaterialButtonBase
{
public:
    TabButton(const NavigationPopoverTab &tab, QWidget *parent)
        : MaterialButtonBase(parent)
        , m_icon(tab.icon)
        , m_label(tab.label)
        , m_mirrorIcon(tab.mirrorIconInRightToLeft)
    {
        setText(tab.label);
        setAccessibleName(tab.label);
        // Exclusivity works among buttons with the same parent, so the tabs have to be children of
        // one strip; a click on the checked tab leaves it checked.
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(NavigationPopoverScaffold::kTabStripHeight);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(appTheme(this).text.titleSmall.font);
        // The wider of icon and label plus 32 of air: a label 50.4 wide asks for 51 + 32 = 83, one
        // 10 wide for 24 + 32 = 56.
        return {qCeil(qMax(kIconSize, metrics.horizontalAdvance(m_label))) + 32,
                NavigationPopoverScaffold::kTabStripHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorRole role =
            isChecked() ? &color::ColorScheme::primary : &color::ColorScheme::onSurfaceVariant;
        if (const qreal state = stateLayerOpacity(); state > 0)
            painter.fillRect(rect(), theme.color(isChecked() ? role : &color::ColorScheme::onSurface, state));
        const TextStyle &style = theme.text.titleSmall;
        const qreal contentHeight = kIconSize + style.lineHeight;
        // Icon and label are centred as one block: with a line height of 20 the block is 44 high
        // and starts 10 below the top of a 64 high tab.
        const qreal top = (height() - contentHeight) / 2;
        const QRectF iconBox((width() - kIconSize) / 2, top, kIconSize, kIconSize);
        paintSymbol(painter, iconBox, m_icon, kIconSize, theme.color(role), isChecked(),
                    mirrorFor(this, m_mirrorIcon));
        if (m_badge && *m_badge > 0)
            paintBadge(painter, iconBox, *m_badge, theme);
        painter.setFont(style.font);
        painter.setPen(theme.color(role));
        painter.drawText(QRectF(0, top + kIconSize, width(), style.lineHeight), Qt::AlignCenter, m_label);
        if (isFocusVisible()) {
            painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 8, 8);
        }
    }

public:
    // The selection indicator under this tab: as wide as its content, its rounded top showing
    // above the bottom edge (the strip draws it, so that it can slide between tabs).
    QRectF indicatorRect() const
    {
        const QFontMetricsF metrics(appTheme(this).text.titleSmall.font);
        const qreal contentWidth = qMax(kIconSize, metrics.horizontalAdvance(m_label));
        // In the strip's coordinates, since geometry() is relative to the parent. QRect's bottom()
        // is y + height - 1, hence the + 1: a tab at y 0 and 64 high gives a top of 61. The rect
        // is 6 high, so its lower half hangs below the strip and is clipped there, leaving rounded
        // top corners on a flat base.
        return QRectF(geometry().x() + (width() - contentWidth) / 2,
                      geometry().bottom() + 1 - kIndicatorHeight, contentWidth,
                      kIndicatorHeight + kIndicatorHeight);
    }

    void setBadge(std::optional<int> count)
    {
        if (count == m_badge)
            return;
        m_badge = count;
        update();
    }
    std::optional<int> badge() const { return m_badge; }

private:
    // A Material large badge: the count in a pill of the error colour over the icon's top
    // end corner; counts above 999 read "999+".
    void paintBadge(QPainter &painter, const QRectF &iconBox, int count, const AppTheme &theme) const
    {
        const QString text = count > 999 ? QStringLiteral("999+") : QString::number(count);
        const TextStyle &style = theme.text.labelSmall;
        const QFontMetricsF metrics(style.font);
        const qreal height = 16;
        // At least as wide as high, so a short count gives a circle: text 6 wide would need 14 and
        // gets 16, text 20 wide gets 28.
        const qreal width = qMax(height, metrics.horizontalAdvance(text) + 8);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The pill keeps its inner end 10 inside the icon box and grows outwards with its text:
        // for a box from 100 to 124 it starts at 114 in left to right and ends at 110 in right to
        // left.
        const qreal x = rtl ? iconBox.left() + 10 - width : iconBox.right() - 10;
        const QRectF pill(x, iconBox.top() - 4, width, height);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.color(&color::ColorScheme::error));
        painter.drawRoundedRect(pill, height / 2, height / 2);
        painter.setFont(style.font);
        painter.setPen(theme.color(&color::ColorScheme::onError));
        painter.drawText(pill, Qt::AlignCenter, text);
    }

    SymbolCodePoint m_icon;
    QString m_label;
    bool m_mirrorIcon = false;
    std::optional<int> m_badge;
};

// The strip: its divider along the bottom edge and the selection indicator, which slides from
// the tab left to the tab selected.
class TabStrip : public QWidget
{
public:
    explicit TabStrip(QWidget *parent)
        : QWidget(parent)
    {
        m_slide.setDuration(NavigationPopoverScaffold::kIndicatorSlideMs);
        m_slide.setEasingCurve(QEasingCurve::OutCubic);
        m_slide.setStartValue(0.0);
        m_slide.setEndValue(1.0);
        connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    void addTab(TabButton *button) { m_tabs.append(button); }

    // Selects `index`; the indicator slides there from where it is when the strip shows.
    void select(int index)
    {
        if (index == m_selected)
            return;
        const bool slide = isVisible() && m_selected >= 0;
        // Taken before m_selected changes and before the slide stops, so a selection made in
        // mid-slide starts from the place where the indicator is drawn at that moment. Without a
        // slide the empty rect makes indicatorRect() return the target at once.
        m_from = slide ? indicatorRect() : QRectF();
        m_selected = index;
        // start() does nothing on a running animation, so it is stopped first to run again from 0.
        m_slide.stop();
        if (slide)
            m_slide.start();
        update();
    }

    QRectF indicatorRect() const
    {
        if (m_selected < 0 || m_selected >= m_tabs.size())
            return {};
        const QRectF target = m_tabs.at(m_selected)->indicatorRect();
        if (m_slide.state() != QAbstractAnimation::Running || m_from.isNull())
            return target;
        const qreal t = m_slide.currentValue().toReal();
        // The value is already eased. From x 0 to x 200, 0.25 gives x 50; the width blends the
        // same way, while y and height come straight from the target.
        const auto mix = [t](qreal a, qreal b) { return a + (b - a) * t; };
        return QRectF(mix(m_from.x(), target.x()), target.y(), mix(m_from.width(), target.width()),
                      target.height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRect(0, height() - 1, width(), 1),
                         theme.color(&color::ColorScheme::outlineVariant));
        const QRectF indicator = indicatorRect();
        if (indicator.isEmpty())
            return;
        QPainterPath shape;
        shape.addRoundedRect(indicator, kIndicatorHeight, kIndicatorHeight);
        painter.setClipRect(rect());
        painter.fillPath(shape, theme.color(&color::ColorScheme::primary));
    }

private:
    QList<TabButton *> m_tabs;
    int m_selected = -1;
    QRectF m_from;
    QVariantAnimation m_slide;
};

} // namespace

QMarginsF navigationPopoverTabPadding(const VisualDensity &density)
{
    // Half of the density's vertical size adjustment (4 per step).
    return QMarginsF(16, 16, 16, 12 + 4 * density.vertical / 2);
}

// For 3 tabs an initial 7 becomes 2 and -1 becomes 0. With no tabs the index is 0 although no tab
// has it, which is why the scaffold and the strip check it against their lists.
NavigationPopoverTabSelection::NavigationPopoverTabSelection(int length, int initialIndex, QObject *parent)
    : QObject(parent)
    , m_length(length)
    , m_index(qBound(0, initialIndex, qMax(0, length - 1)))
{}

void NavigationPopoverTabSelection::setIndex(int index)
{
    index = qBound(0, index, qMax(0, m_length - 1));
    if (index == m_index)
        return;
    // Stored before the signal, so that slots reading index() get the new value. A request that
    // clamps to the current index stays silent.
    m_index = index;
    Q_EMIT indexChanged(index);
}

NavigationPopoverScaffold::NavigationPopoverScaffold(QList<NavigationPopoverTab> tabs, QWidget *bottomBar,
                                                     int initialIndex, std::function<void(int)> onTabTapped,
                                                     Wrapper wrapper, QWidget *parent)
    : QWidget(parent)
    , m_selection(new NavigationPopoverTabSelection(int(tabs.size()), initialIndex, this))
    , m_bodies(new QStackedWidget)
    , m_bottomBar(bottomBar)
{
    setObjectName(QStringLiteral("navigation-popover-scaffold"));
    NavigationPopoverTabSelectionScope.install(this, m_selection);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *strip = new TabStrip(page);
    m_strip = strip;
    auto *tabRow = new QHBoxLayout(strip);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    const QMarginsF padding = navigationPopoverTabPadding(appTheme(this).visualDensity);
    for (int i = 0; i < tabs.size(); ++i) {
        auto *button = new TabButton(tabs.at(i), strip);
        button->setObjectName(QStringLiteral("navigation-popover-tab-%1").arg(i));
        tabRow->addWidget(button, 1);
        strip->addTab(button);
        m_tabButtons.append(button);
        // clicked comes from clicks and not from setChecked(), so a selection made in code does
        // not reach onTabTapped. A click on the tab already selected does reach it, although
        // indexChanged stays silent then. The index is set first, so the callback sees the new
        // tab.
        connect(button, &QAbstractButton::clicked, this, [this, i, onTabTapped] {
            m_selection->setIndex(i);
            if (onTabTapped)
                onTabTapped(i);
        });
        // A page is added even for a tab without a body; skipping it would shift the later pages
        // against their tab indexes.
        auto *padded = new QWidget;
        auto *fill = new QVBoxLayout(padded);
        fill->setContentsMargins(padding.toMargins());
        if (QWidget *body = tabs.at(i).body)
            fill->addWidget(body);
        m_tabBodies.append(tabs.at(i).body);
        m_bodies->addWidget(padded);
    }
    column->addWidget(strip);
    column->addWidget(m_bodies, 1);
    if (bottomBar)
        column->addWidget(bottomBar);

    const auto select = [this, strip](int index) {
        m_bodies->setCurrentIndex(index);
        if (index >= 0 && index < m_tabButtons.size())
            static_cast<TabButton *>(m_tabButtons.at(index))->setChecked(true);
        strip->select(index);
    };
    // Called by hand once, because the selection emits nothing for its initial index; the strip
    // has no earlier selection yet, so the indicator does not slide.
    select(m_selection->index());
    connect(m_selection, &NavigationPopoverTabSelection::indexChanged, this, select);

    QWidget *shown = wrapper ? wrapper(this, page) : page;
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(shown);
}

QRectF NavigationPopoverScaffold::selectionIndicatorRect() const
{
    return static_cast<const TabStrip *>(m_strip)->indicatorRect();
}

QWidget *NavigationPopoverScaffold::tabButton(int index) const
{
    return index >= 0 && index < m_tabButtons.size() ? m_tabButtons.at(index) : nullptr;
}

QWidget *NavigationPopoverScaffold::tabBody(int index) const
{
    return index >= 0 && index < m_tabBodies.size() ? m_tabBodies.at(index) : nullptr;
}

void NavigationPopoverScaffold::setTabBadge(int index, std::optional<int> count,
                                            const QString &accessibleName)
{
    if (index < 0 || index >= m_tabButtons.size())
        return;
    auto *button = static_cast<TabButton *>(m_tabButtons.at(index));
    button->setBadge(count);
    // The name is replaced on each call, so it has to carry the tab's label as well as the count
    // where a screen reader should read both.
    button->setAccessibleName(accessibleName);
}

std::optional<int> NavigationPopoverScaffold::tabBadge(int index) const
{
    // An index out of range reads the same as a tab without a badge.
    if (index < 0 || index >= m_tabButtons.size())
        return std::nullopt;
    return static_cast<TabButton *>(m_tabButtons.at(index))->badge();
}

void NavigationPopoverScaffold::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::surfaceContainerHigh));
}

} // namespace quillmere
