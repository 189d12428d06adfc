#include "views/rail/overflow_navigation_rail_menu.h"

#include "theme/theme_notifier.h"
#include "views/material/shadow.h"
#include "views/rail/overflow_navigation_rail_menu_item.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quillmere {

namespace {

// Keeps the menu clear of the window's edges.
constexpr int kWindowMargin = 8;
// Room around the panel for its shadow.
constexpr int kShadowMargin = 12;

QPainterPath panelShape(const QRectF &box)
{
    QPainterPath shape;
    shape.addRoundedRect(box, OverflowNavigationRailMenu::kCornerRadius,
                         OverflowNavigationRailMenu::kCornerRadius);
    return shape;
}

// The menu's elevation, beneath it. Presses go through it as if it were not there.
class MenuShadow : public QWidget
{
public:
    explicit MenuShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Elevation level 2: a tight key shadow and a wider ambient one.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            panelShape(QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin));
        const AppTheme &theme = appTheme(this);
        paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.3), 2, QPointF(0, 1));
        paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.15), 6, QPointF(0, 2));
    }
};

class MenuDivider : public QWidget
{
public:
    explicit MenuDivider(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), appTheme(this).color(&color::ColorScheme::outlineVariant));
    }
};

bool isPointerPress(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::TabletPress || type == QEvent::TouchBegin;
}

} // namespace

OverflowNavigationRailMenu::OverflowNavigationRailMenu(QWidget *window)
    : QWidget(window)
    , m_column(new QVBoxLayout(this))
    // A sibling beneath the menu, so the shadow can spread beyond it; the window may delete
    // it first.
    , m_shadow(new MenuShadow(window))
{
    setObjectName(QStringLiteral("overflow-navigation-rail-menu"));
    setAccessibleName(QStringLiteral("More"));
    // Holds the focus itself when opened with the pointer, so keys still reach the menu.
    setFocusPolicy(Qt::StrongFocus);
    // Presses between the items must not fall through to what lies beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    m_column->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    m_column->setSpacing(0);
    window->installEventFilter(this);
    qApp->installEventFilter(this);
}

OverflowNavigationRailMenu::~OverflowNavigationRailMenu()
{
    delete m_shadow;
}

QList<OverflowNavigationRailMenuItem *> OverflowNavigationRailMenu::items() const
{
    QList<OverflowNavigationRailMenuItem *> live;
    for (const auto &item : m_items) {
        if (item)
            live.append(item);
    }
    return live;
}

OverflowNavigationRailMenuItem *OverflowNavigationRailMenu::item(int index) const
{
    for (OverflowNavigationRailMenuItem *candidate : items()) {
        if (candidate->index() == index)
            return candidate;
    }
    return nullptr;
}

void OverflowNavigationRailMenu::setEntries(const QList<OverflowNavigationRailMenuEntry> &entries)
{
    if (entries == m_entries && !m_items.isEmpty())
        return;
    // The focus on a rebuilt item moves to the same destination's new item.
    int focusedIndex = -1;
    for (OverflowNavigationRailMenuItem *item : items()) {
        if (item->hasFocus())
            focusedIndex = item->index();
    }
    if (isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);

    m_entries = entries;
    while (QLayoutItem *old = m_column->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    m_items.clear();
    bool first = true;
    for (const OverflowNavigationRailMenuEntry &entry : entries) {
        if (entry.dividerBefore && !first)
            m_column->addWidget(new MenuDivider);
        first = false;
        auto *item = new OverflowNavigationRailMenuItem(entry.index, entry.icon, entry.label, entry.selected);
        connect(item, &QAbstractButton::clicked, this,
                [this, index = entry.index] { Q_EMIT itemActivated(index); });
        m_column->addWidget(item);
        m_items.append(item);
    }
    place();
    if (OverflowNavigationRailMenuItem *again = item(focusedIndex))
        again->setFocus(Qt::OtherFocusReason);
}

void OverflowNavigationRailMenu::setAnchor(const QPoint &anchor)
{
    m_anchor = anchor;
    place();
}

void OverflowNavigationRailMenu::place()
{
    const QWidget *window = parentWidget();
    m_column->activate();
    const QSize hint = m_column->sizeHint();
    const int menuWidth = qBound(kMinWidth, hint.width(), kMaxWidth);
    const int menuHeight = hint.height();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = rtl ? m_anchor.x() - menuWidth : m_anchor.x();
    int y = m_anchor.y();
    // Like any menu, it moves back into the window rather than open past its edge.
    x = qMax(kWindowMargin, qMin(x, window->width() - kWindowMargin - menuWidth));
    y = qMax(kWindowMargin, qMin(y, window->height() - kWindowMargin - menuHeight));
    setGeometry(x, y, menuWidth, menuHeight);
    if (m_shadow) {
        m_shadow->setGeometry(
            geometry().adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin));
        m_shadow->stackUnder(this);
    }
}

bool OverflowNavigationRailMenu::handleKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT dismissed();
        return true;
    }
    const QList<OverflowNavigationRailMenuItem *> all = items();
    if (all.isEmpty())
        return false;
    const int count = int(all.size());
    int current = -1;
    for (int i = 0; i < count; ++i) {
        if (all.at(i)->hasFocus())
            current = i;
    }
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        next = current < 0 ? 0 : (current + 1) % count;
        break;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        next = current < 0 ? count - 1 : (current - 1 + count) % count;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    default:
        return false;
    }
    all.at(next)->setFocus(event->key() == Qt::Key_Backtab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool OverflowNavigationRailMenu::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Tab is taken here, before the widget would pass the focus out of the menu.
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (m_shadow)
            m_shadow->setVisible(event->type() == QEvent::Show);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool OverflowNavigationRailMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
        return false;
    }
    if (isPointerPress(event->type()) && isVisible()) {
        // Seen before the press reaches its widget; the press itself carries on.
        auto *pressed = qobject_cast<QWidget *>(watched);
        const bool inside = pressed && (pressed == this || isAncestorOf(pressed));
        const bool onAnchor =
            pressed && m_anchorWidget && (pressed == m_anchorWidget || m_anchorWidget->isAncestorOf(pressed));
        if (pressed && !inside && !onAnchor)
            Q_EMIT dismissed();
        return false;
    }
    // Keys pressed on the items: the menu keeps them among its items.
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto *target = qobject_cast<QWidget *>(watched);
        if (target && isAncestorOf(target) && handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OverflowNavigationRailMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(panelShape(rect()), appTheme(this).color(&color::ColorScheme::surfaceContainer));
}

} // namespace quillmere
