/*
 * Lays out the navigation rail and moves the destinations that don't fit into a menu behind a More
 * button. The setters store their input and call relayout(), which measures the labels, computes
 * how many rows fit and then updates the buttons, the toggle and an open menu. Size, font,
 * direction and extension changes lead there as well, so the child widgets are a product of the
 * stored state. Clicks are only reported: the owner answers the signals by calling
 * setSelectedIndex() or setExtended().
 */
#include "views/rail/overflow_navigation_rail.h"

#include "foundation/async.h"
#include "theme/theme_notifier.h"
#include "views/focus_node_capture.h"
#include "views/rail/navigation_rail_destination_button.h"
#include "views/rail/navigation_rail_toggle_button.h"
#include "views/rail/overflow_navigation_rail_menu_item.h"
#include "views/route_stack.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace quillmere {

// The initialisers read m_moreButton and m_texts, so the class has to declare each of these before
// the members built from it.
OverflowNavigationRail::OverflowNavigationRail(QWidget *parent)
    : QWidget(parent)
    , m_moreButton(new NavigationRailDestinationButton(this))
    , m_moreCapture(new FocusNodeCapture(m_moreButton))
    , m_toggle(new NavigationRailToggleButton(kExpandIcon, m_texts.expandMenu, m_texts.expandMenu, this))
{
    setObjectName(QStringLiteral("overflow-navigation-rail"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    m_moreButton->setObjectName(QStringLiteral("overflow-navigation-rail-more"));
    m_moreButton->setIcons(NavigationRailIcon::symbol(kMoreIcon),
                           NavigationRailIcon::symbol(kMoreIcon, true));
    m_moreButton->installEventFilter(this);
    connect(m_moreButton, &QAbstractButton::clicked, this, &OverflowNavigationRail::onMoreClicked);

    m_toggle->installEventFilter(this);
    // The rail doesn't change its own state here; it extends only once setExtended() is called.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        closeOverflowMenu();
        Q_EMIT toggleExtendedRequested();
    });

    m_extendAnimation.setDuration(kExtendAnimationMs);
    m_extendAnimation.setEasingCurve(QEasingCurve::InOutQuad);
    // Each step lays out the whole rail anew, since width, labels and toggle depend on the
    // progress.
    connect(&m_extendAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_extendProgress = value.toReal();
        relayout();
    });

    // Applies the default texts to the More button and the toggle, and performs the first layout.
    setTexts(m_texts);
}

OverflowNavigationRail::~OverflowNavigationRail()
{
    // A rail destroyed with its menu open must still give back the cover. overflowMenuOpenChanged
    // is not emitted on this path.
    releaseCover();
    // The menu lives on the window, not on the rail.
    delete m_menu;
}

NavigationRailDestinationButton *OverflowNavigationRail::destinationButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void OverflowNavigationRail::setDestinations(QList<OverflowNavigationRailDestination> destinations)
{
    m_destinations = std::move(destinations);
    // The buttons come first: relayout() looks up a destination for every button, so the two lists
    // must already be equally long.
    syncButtons();
    relayout();
}

void OverflowNavigationRail::setSelectedIndex(std::optional<int> index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    relayout();
}

void OverflowNavigationRail::setExtended(bool extended, bool animate)
{
    const qreal target = extended ? 1.0 : 0.0;
    // Returns only when the rail is both in the wanted state and at rest there. The same request
    // during an animation starts again from the current progress, or jumps to the end if animate
    // is false.
    if (m_extended == extended && m_extendProgress == target)
        return;
    m_extended = extended;
    m_extendAnimation.stop();
    if (animate && isVisible()) {
        // Runs the remaining part of the curve from wherever the rail is now.
        m_extendAnimation.setStartValue(m_extendProgress);
        m_extendAnimation.setEndValue(target);
        m_extendAnimation.start();
    } else {
        m_extendProgress = target;
    }
    // Needed even when an animation has just begun, because the toggle's icon, the texts and the
    // tooltips follow m_extended at once and not the progress.
    relayout();
}

void OverflowNavigationRail::setTexts(const OverflowNavigationRailTexts &texts)
{
    m_texts = texts;
    m_moreButton->setLabel(m_texts.more);
    m_toggle->setObjectName(m_texts.toggleKey.isEmpty() ? QStringLiteral("overflow-navigation-rail-toggle")
                                                        : m_texts.toggleKey);
    relayout();
}

// Translates the selected destination into a place on the rail. With 7 destinations and 4 visible,
// index 2 stays 2, while 5 becomes 4, the place of the More button. A missing or out-of-range
// selection gives no place at all.
std::optional<int> OverflowNavigationRail::selectedRailItem() const
{
    if (!m_selectedIndex || *m_selectedIndex < 0 || *m_selectedIndex >= m_destinations.size())
        return std::nullopt;
    if (m_layout.overflows && *m_selectedIndex >= m_layout.visibleCount)
        return m_layout.visibleCount;
    return m_selectedIndex;
}

void OverflowNavigationRail::syncButtons()
{
    bool created = false;
    while (m_buttons.size() < m_destinations.size()) {
        auto *button = new NavigationRailDestinationButton(this);
        // Buttons are added and removed only at the end of the list, so the index captured by the
        // click handler stays right for the button's whole life.
        const int index = int(m_buttons.size());
        button->setObjectName(QStringLiteral("overflow-navigation-rail-destination-%1").arg(index));
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            closeOverflowMenu();
            Q_EMIT destinationSelected(index);
        });
        m_buttons.append(button);
        m_captures.append(new FocusNodeCapture(button));
        created = true;
    }
    // Both lists shrink together, which keeps the capture at an index matched to the button at
    // that index.
    while (m_buttons.size() > m_destinations.size()) {
        m_captures.removeLast();
        delete m_buttons.takeLast();
    }
    for (int i = 0; i < m_destinations.size(); ++i) {
        const OverflowNavigationRailDestination &destination = m_destinations.at(i);
        // Without a selected icon of its own, a destination shows the same one in both states.
        m_buttons.at(i)->setIcons(destination.icon, destination.selectedIcon.value_or(destination.icon));
        m_buttons.at(i)->setLabel(destination.label);
    }
    // New buttons are created after the More button and the toggle and would come behind them in
    // the tab order. Removing buttons leaves the order of the rest intact, so nothing is done
    // then.
    if (created) {
        // Tab follows the rail from top to bottom.
        QWidget *previous = nullptr;
        for (QWidget *button : focusableButtons()) {
            if (previous)
                setTabOrder(previous, button);
            previous = button;
        }
    }
}

QList<QWidget *> OverflowNavigationRail::focusableButtons() const
{
    QList<QWidget *> buttons(m_buttons.cbegin(), m_buttons.cend());
    buttons << m_moreButton << m_toggle;
    return buttons;
}

// Zero while the rail is high enough, negative otherwise: a layout needing 400 px in a 340 px rail
// gives -60, which shifts the rows up.
qreal OverflowNavigationRail::layoutOffset() const
{
    // Too low a rail keeps its bottom (the toggle) and loses its top.
    return qMin(0.0, height() - m_layout.minHeight);
}

void OverflowNavigationRail::applyWidth()
{
    const qreal width =
        m_metrics.minWidth + (m_metrics.extendedWidth - m_metrics.minWidth) * m_extendProgress;
    // The small allowance keeps rounding errors from adding a pixel: 80.0000001 stays 80, while
    // 167.2 becomes 168.
    const int pixels = int(std::ceil(width - 0.001));
    // Unchanged widths are skipped, so a layout that alters nothing sets off no new geometry pass.
    if (minimumWidth() != pixels || maximumWidth() != pixels)
        setFixedWidth(pixels);
}

void OverflowNavigationRail::relayout()
{
    // Resizing from inside would come back here; the outer pass finishes the job.
    if (m_inRelayout)
        return;
    // applyWidth() can resize the rail, and resizeEvent() calls this method again. The flag drops
    // that nested call, and the width is read afterwards, so the outer pass already works with the
    // new one.
    m_inRelayout = true;

    QStringList labels;
    QList<bool> groups;
    for (const OverflowNavigationRailDestination &destination : std::as_const(m_destinations)) {
        labels << destination.label;
        groups << destination.startsGroup;
    }
    // The measuring gets the texts of all destinations, hidden ones included, and both toggle
    // texts, not just what is on screen.
    labels << m_texts.more << m_texts.expandMenu << m_texts.collapseMenu;
    m_metrics = RailMetrics::of(labels, appTheme(this).text.labelMedium, m_extended);
    // From here on visibleCount and overflows describe the new layout. Everything below,
    // selectedRailItem() and menuEntries() included, depends on m_layout being fresh.
    m_layout = RailLayout::compute(groups, m_metrics, 0, 0, height());
    applyWidth();

    const int railWidth = width();
    const int rowHeight = qRound(m_metrics.destinationHeight);
    const std::optional<int> railItem = selectedRailItem();
    const bool animate = isVisible();
    qreal y = layoutOffset() + RailLayout::kEdgeMargin;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const OverflowNavigationRailDestination &destination = m_destinations.at(i);
        NavigationRailDestinationButton *button = m_buttons.at(i);
        const bool visible = i < m_layout.visibleCount;
        if (visible) {
            // A slot is the row plus the space above it. With a slot of 70 and a destination
            // height of 56, y moves 14 before the row is placed and 56 after it.
            y += RailLayout::slotHeight(groups, i, m_metrics) - m_metrics.destinationHeight;
            button->setGeometry(0, qRound(y), railWidth, rowHeight);
            y += m_metrics.destinationHeight;
        }
        // Hidden buttons still receive their progress, selection and texts below, so they are
        // right when more room brings them back.
        button->setVisible(visible);
        button->setIconColumnWidth(m_metrics.minWidth);
        button->setExtendProgress(m_extendProgress);
        // An empty railItem equals no index, so without a selection every button is deselected.
        button->setSelected(railItem == i, animate);
        button->setTooltipText(destination.tooltip, !m_extended);
        QHash<int, FocusTargetCallback> callbacks;
        // A hidden destination gets no callback on its own button; its callback goes to the More
        // button further down, keyed by the same index.
        if (visible && destination.onFocusNode)
            callbacks.insert(i, destination.onFocusNode);
        m_captures.at(i)->setCallbacks(callbacks);
    }

    QHash<int, FocusTargetCallback> overflowed;
    if (m_layout.overflows) {
        // y now marks the end of the last visible row, so the More button takes the next place.
        m_moreButton->setGeometry(0, qRound(y), railWidth, rowHeight);
        for (int i = m_layout.visibleCount; i < m_destinations.size(); ++i) {
            if (m_destinations.at(i).onFocusNode)
                overflowed.insert(i, m_destinations.at(i).onFocusNode);
        }
    }
    m_moreButton->setVisible(m_layout.overflows);
    m_moreButton->setIconColumnWidth(m_metrics.minWidth);
    m_moreButton->setExtendProgress(m_extendProgress);
    m_moreButton->setSelected(m_layout.overflows && railItem == m_layout.visibleCount, animate);
    m_moreButton->setTooltipText(m_texts.more, !m_extended);
    m_moreCapture->setCallbacks(overflowed);

    m_toggle->setIcon(m_extended ? kCollapseIcon : kExpandIcon);
    m_toggle->setLabel(m_extended ? m_texts.collapseMenu : m_texts.expandMenu);
    // The label has to be set before this line, because it serves as the tooltip when the texts
    // provide none.
    m_toggle->setTooltipText(m_texts.toggleTooltip.isEmpty() ? m_toggle->label() : m_texts.toggleTooltip);
    m_toggle->setWidths(m_metrics.minWidth, m_metrics.extendedWidth);
    m_toggle->setAnimationValue(m_extendProgress);
    const int toggleHeight = m_toggle->sizeHint().height();
    // The toggle is placed from the bottom edge, independently of y, so it stays put however many
    // rows are shown.
    m_toggle->setGeometry(0, height() - qRound(RailLayout::kEdgeMargin) - toggleHeight, railWidth,
                          toggleHeight);

    if (m_menu) {
        if (!m_layout.overflows) {
            // Everything fits again: the menu has nothing left to offer.
            if (!m_closeScheduled) {
                // Closing waits until after the frame, as it moves the focus and emits a signal,
                // which would happen in the middle of this layout. The flag limits it to one
                // pending call, and the condition is tested again because the rail may overflow
                // once more by then.
                m_closeScheduled = true;
                runAfterFrame(this, [this] {
                    m_closeScheduled = false;
                    if (!m_layout.overflows)
                        closeOverflowMenu();
                });
            }
        } else {
            // An open menu follows the layout: its entries change with visibleCount and its anchor
            // with the rail's width.
            m_menu->setEntries(menuEntries());
            m_menu->setAnchor(menuAnchor());
        }
    }
    update();
    m_inRelayout = false;
}

QList<OverflowNavigationRailMenuEntry> OverflowNavigationRail::menuEntries() const
{
    QList<OverflowNavigationRailMenuEntry> entries;
    if (!m_layout.overflows)
        return entries;
    for (int i = m_layout.visibleCount; i < m_destinations.size(); ++i) {
        const OverflowNavigationRailDestination &destination = m_destinations.at(i);
        // The first entry never starts a group, since nothing stands above it in the menu. With 4
        // visible rows, a group beginning at index 4 is not marked, but one beginning at 6 is.
        // Entries keep the destination's own index, which is what itemActivated reports back.
        entries.append({i, destination.icon, destination.label,
                        destination.startsGroup && i > m_layout.visibleCount, m_selectedIndex == i});
    }
    return entries;
}

QPoint OverflowNavigationRail::menuAnchor() const
{
    // Before the rail has a width, the measured one for its state is used.
    const qreal railWidth = width() > 0 ? width() : m_extended ? m_metrics.extendedWidth : m_metrics.minWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The point lies on the rail's end edge at the height of the More button, including the shift
    // of a rail that is too low. It is then mapped to the window, which is the menu's parent.
    const QPoint local(rtl ? 0 : qRound(railWidth), qRound(m_layout.moreTop + layoutOffset()));
    QWidget *host = window();
    return host == this ? local : mapTo(host, local);
}

void OverflowNavigationRail::onMoreClicked()
{
    if (m_menu) {
        closeOverflowMenu();
        return;
    }
    // The keyboard flag is set only while the click is being delivered, so it has to be read here
    // and not later.
    openOverflowMenu(m_moreButton->isKeyboardActivation());
}

void OverflowNavigationRail::openOverflowMenu(bool fromKeyboard)
{
    // There is at most one menu, and none when every destination has a place on the rail.
    if (m_menu || !m_layout.overflows)
        return;
    m_menuOpenedFromKeyboard = fromKeyboard;
    m_menu = new OverflowNavigationRailMenu(window());
    // Laid over the whole window, above the root view: it paints with the rail's theme.
    inheritScopes(m_menu, this);
    m_menu->setLayoutDirection(layoutDirection());
    m_menu->setEntries(menuEntries());
    m_menu->setAnchor(menuAnchor());
    m_menu->setAnchorWidget(m_moreButton);
    connect(m_menu, &OverflowNavigationRailMenu::itemActivated, this, [this](int index) {
        // Closing first returns the focus to the More button before the receiver of the signal
        // navigates and perhaps moves it elsewhere.
        closeOverflowMenu();
        Q_EMIT destinationSelected(index);
    });
    connect(m_menu, &OverflowNavigationRailMenu::dismissed, this, &OverflowNavigationRail::closeOverflowMenu);
    m_menu->show();
    m_menu->raise();
    // While open the menu is the topmost route, so the page's action handlers stand back.
    if (RouteStack *routes = RouteStackScope.maybeOf(this))
        routes->push(m_menu);
    // The cover function hands back another function that undoes it. That one is kept until
    // releaseCover() runs.
    if (m_cover)
        m_coverRelease = m_cover();

    OverflowNavigationRailMenuItem *target = nullptr;
    // A keyboard user starts on the selected entry, or on the first one if the selection isn't in
    // the menu. After a mouse click the menu itself takes the focus and no entry is singled out.
    if (fromKeyboard) {
        target = m_selectedIndex ? m_menu->item(*m_selectedIndex) : nullptr;
        if (!target && !m_menu->items().isEmpty())
            target = m_menu->items().constFirst();
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else
        m_menu->setFocus(Qt::PopupFocusReason);
    Q_EMIT overflowMenuOpenChanged(true);
}

void OverflowNavigationRail::closeOverflowMenu()
{
    if (!m_menu)
        return;
    OverflowNavigationRailMenu *menu = m_menu;
    // Cleared before anything else happens, so a nested call caused by the focus change or by
    // hiding returns at the check above.
    m_menu = nullptr;
    QWidget *focus = QApplication::focusWidget();
    // The focus is moved only if it is inside the menu, and before hide(), because Qt picks a
    // widget of its own when the focused one is hidden. Focus that has already gone elsewhere is
    // left there.
    if ((focus == menu || menu->isAncestorOf(focus)) && m_moreButton->isVisible()) {
        // Back to where the menu came from; a keyboard user sees the focus there.
        m_moreButton->setFocus(m_menuOpenedFromKeyboard ? Qt::OtherFocusReason : Qt::PopupFocusReason);
    }
    menu->hide();
    // This may run inside a signal from the menu itself, so deleting it at once would destroy the
    // sender during its own call.
    menu->deleteLater();
    m_menuOpenedFromKeyboard = false;
    releaseCover();
    Q_EMIT overflowMenuOpenChanged(false);
}

void OverflowNavigationRail::releaseCover()
{
    // The stored function is emptied before it is called, so it runs once per opening even if the
    // call leads back here.
    if (auto release = std::exchange(m_coverRelease, {}))
        release();
}

QSize OverflowNavigationRail::sizeHint() const
{
    return {width() > 0 ? width() : qCeil(m_metrics.minWidth), qCeil(m_layout.minHeight)};
}

QSize OverflowNavigationRail::minimumSizeHint() const
{
    // Any height will do: a rail too low for itself gives up its top.
    return {sizeHint().width(), 0};
}

bool OverflowNavigationRail::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    // Changes of font, style or direction alter the measurements or the mirroring. Showing the
    // rail lays it out with the theme and size it has by then.
    case QEvent::Show:
        relayout();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool OverflowNavigationRail::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down walk the rail's own buttons and stop at its ends.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
            QList<QWidget *> visible;
            // Hidden destinations and an unused More button are skipped, so the arrows step only
            // between buttons on screen.
            for (QWidget *button : focusableButtons()) {
                if (button->isVisible())
                    visible.append(button);
            }
            const qsizetype at = visible.indexOf(static_cast<QWidget *>(watched));
            if (at >= 0) {
                const qsizetype next = at + (key->key() == Qt::Key_Down ? 1 : -1);
                // At the ends the focus stays where it is: with 6 visible buttons, Down on the
                // last gives 6, which is out of range. The key is still consumed, so it doesn't
                // reach a parent. The tab reasons count as keyboard focus.
                if (next >= 0 && next < visible.size())
                    visible.at(next)->setFocus(key->key() == Qt::Key_Down ? Qt::TabFocusReason
                                                                          : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverflowNavigationRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::surface));
}

void OverflowNavigationRail::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new height changes how many destinations fit. Resizes caused by applyWidth() also arrive
    // here and are dropped by the guard in relayout().
    relayout();
}

} // namespace quillmere
