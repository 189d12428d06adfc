/*
 * Gives a text field covered by the on-screen keyboard a second copy on a card just above that
 * keyboard. Focus changes, inset changes, window resizes and show events all end in
 * scheduleCheck(); check() then compares the field's place with the keyboard and shows, updates or
 * hides the panel. The slide animation drives placePanel(), and removePanel() runs once the slide
 * out has finished. Focus moves to the copy after the panel appears and returns to the field
 * before it is hidden.
 */
#include "views/material/typing_panel_field.h"

#include "input/app_action_dispatcher.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/icon_button.h"
#include "views/material/material_curves.h"
#include "views/material/shadow.h"
#include "views/route_stack.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kPreviousFieldIcon = 0xeaa7;
constexpr SymbolCodePoint kNextFieldIcon = 0xeaaa;
// Room around the card for its elevation.
constexpr int kShadowMargin = 12;
// A check runs once per frame while the panel is shown.
constexpr int kFrameMs = 16;
// In card heights: a card 60 high starts its slide 72 pixels lower.
constexpr qreal kSlideDistance = 1.2;
// Set on the panel and pointing to its field. The panel is not a child of the field, so this is
// how a widget on it is traced back, and how copies are told from real fields.
constexpr const char *kPanelOwnerProperty = "quillmere.typingPanelOwner";

// The keyboard the platform's input method reports; empty on a desktop.
class InputMethodKeyboardInset : public KeyboardInsetSource
{
public:
    InputMethodKeyboardInset()
    {
        connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
                &KeyboardInsetSource::insetChanged);
    }

    // The part of the window below the keyboard's top edge: a window 800 high with the keyboard
    // starting at 500 gives 300. A keyboard entirely below the window gives 0, not a negative
    // inset.
    qreal bottomInset(const QWidget *window) const override
    {
        const QRectF keyboard = QGuiApplication::inputMethod()->keyboardRectangle();
        if (keyboard.isEmpty() || !window)
            return 0;
        return qMax<qreal>(0, window->height() - keyboard.top());
    }

    // Created on first use and held by a plain pointer, so no destructor runs for it at exit.
    static InputMethodKeyboardInset &instance()
    {
        static auto *inset = new InputMethodKeyboardInset;
        return *inset;
    }
};

// A null widget or a type not listed here counts as not editable.
bool isEditableTextField(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return false;
}

// Follows the proxies to the widget that really receives the focus, the one
// QApplication::focusWidget() reports. Null stays null.
QWidget *focusTargetOf(QWidget *widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// Null on either side means no, so callers need not test for a missing panel or for no focus at
// all.
bool contains(const QWidget *outer, const QWidget *inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

// The floating card with the second copy of the field.
class TypingPanel : public QWidget
{
public:
    explicit TypingPanel(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("typing-panel"));
        // Keeps mouse events on the card from reaching the window underneath.
        setAttribute(Qt::WA_NoMousePropagation);
        row = new QHBoxLayout(this);
        row->setContentsMargins(
            kShadowMargin + TypingPanelField::kGap, kShadowMargin + TypingPanelField::kGap,
            kShadowMargin + TypingPanelField::kGap, kShadowMargin + TypingPanelField::kGap);
        row->setSpacing(0);
    }

    QRect card() const
    {
        return rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
    }

    QHBoxLayout *row;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        const PopoverColors colors = popoverColors(theme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The stroke is centred on its path; half a border inwards keeps all of it inside the
        // card.
        const qreal inset = TypingPanelField::kBorderWidth / 2;
        shape.addRoundedRect(QRectF(card()).adjusted(inset, inset, -inset, -inset),
                             TypingPanelField::kCardRadius, TypingPanelField::kCardRadius);
        // Elevation 6.
        paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.3), 3, QPointF(0, 1));
        paintShadow(painter, shape, theme.color(&color::ColorScheme::shadow, 0.15), 8, QPointF(0, 4));
        painter.fillPath(shape, colors.background);
        painter.strokePath(shape, QPen(colors.border, TypingPanelField::kBorderWidth));
    }

    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

// Places the card kGap above the keyboard and centres it. The arrows appear only if the full field
// width still fits beside them; otherwise they go and the card may shrink to the room left.
// Supposing a gap of 8 and arrows 40 wide, a field of 300 needs 396, so a window must be at least
// 412 wide to show them.
TypingPanelGeometry typingPanelGeometry(int fieldWidth, int contentHeight, bool severalFields,
                                        const QSize &window, qreal keyboardHeight)
{
    const int arrows = 2 * TypingPanelField::kArrowWidth;
    const int padding = 2 * TypingPanelField::kGap;
    const int room = window.width() - padding;
    const bool arrowsShown = severalFields && fieldWidth + arrows + padding <= room;
    const int width = qMin(fieldWidth + padding + (arrowsShown ? arrows : 0), room);
    const int height = contentHeight + padding;
    const int left = qMax(TypingPanelField::kGap, (window.width() - width) / 2);
    const int top = qRound(window.height() - keyboardHeight) - TypingPanelField::kGap - height;
    return TypingPanelGeometry{QRect(left, top, width, height), arrowsShown};
}

// The builder is kept because it runs again for each new panel, with the panel as parent; it must
// return a new widget on each call.
TypingPanelField::TypingPanelField(FieldBuilder builder, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
{
    auto *fill = new QHBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    m_field = m_builder(this);
    fill->addWidget(m_field);
    setFocusProxy(focusTargetOf(m_field));

    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(kFrameMs);
    connect(&m_checkTimer, &QTimer::timeout, this, &TypingPanelField::check);

    m_slide.setDuration(kSlideMs);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    m_slide.setEasingCurve(easeOutCurve());
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { placePanel(); });
    // Only the end of a backward slide removes the panel. A slide that showPanel() turns round is
    // stopped before its end and so does not get here.
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_slide.direction() == QAbstractAnimation::Backward)
            removePanel();
    });

    connect(qApp, &QApplication::focusChanged, this, [this] { scheduleCheck(); });
}

TypingPanelField::~TypingPanelField()
{
    // Children are deleted after this body and may take the focus with them; the field must
    // not hear of it half taken apart.
    disconnect(qApp, nullptr, this, nullptr);
    m_slide.stop();
    // The panel's parent is the window, so it would outlive the field if it were not deleted here.
    delete m_panel;
}

QWidget *TypingPanelField::focusTarget() const
{
    return focusTargetOf(m_field);
}

QWidget *TypingPanelField::panelFocusTarget() const
{
    return focusTargetOf(m_panelField);
}

// A panel sliding away counts as not shown, which lets check() call it back through showPanel().
bool TypingPanelField::isPanelShown() const
{
    return m_panel && !(m_slide.state() == QAbstractAnimation::Running &&
                        m_slide.direction() == QAbstractAnimation::Backward);
}

// Null returns to the enclosing scope's source or, failing that, the platform's input method.
void TypingPanelField::setKeyboardInsetSource(KeyboardInsetSource *source)
{
    m_ownSource = source;
    watchKeyboard();
    scheduleCheck();
}

// Looks at the property before the type at each step, since the parents of a copy lead to the
// panel and the window, not to the field.
TypingPanelField *TypingPanelField::enclosing(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *owner =
                qobject_cast<TypingPanelField *>(w->property(kPanelOwnerProperty).value<QObject *>()))
            return owner;
        if (auto *field = qobject_cast<TypingPanelField *>(const_cast<QWidget *>(w)))
            return field;
    }
    return nullptr;
}

bool TypingPanelField::containsWidget(const QWidget *widget) const
{
    return contains(this, widget) || contains(m_panel, widget);
}

qreal TypingPanelField::keyboardHeight() const
{
    const KeyboardInsetSource *source = m_ownSource ? m_ownSource.data() : KeyboardInsetScope.maybeOf(this);
    if (!source)
        source = &InputMethodKeyboardInset::instance();
    return source->bottomInset(window());
}

// Runs again on Show and ParentChange, when the scope or the window may be another. It uses the
// same order of sources as keyboardHeight(), and connects only when the source differs, so
// repeated calls do not pile up connections.
void TypingPanelField::watchKeyboard()
{
    KeyboardInsetSource *source = m_ownSource ? m_ownSource.data() : KeyboardInsetScope.maybeOf(this);
    if (!source)
        source = &InputMethodKeyboardInset::instance();
    if (source != m_watchedSource) {
        if (m_watchedSource)
            disconnect(m_watchedSource, nullptr, this, nullptr);
        m_watchedSource = source;
        connect(source, &KeyboardInsetSource::insetChanged, this, &TypingPanelField::scheduleCheck);
    }
    if (window() != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window();
        m_window->installEventFilter(this);
    }
}

bool TypingPanelField::event(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        watchKeyboard();
        scheduleCheck();
    }
    return QWidget::event(event);
}

bool TypingPanelField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        scheduleCheck();
    return QWidget::eventFilter(watched, event);
}

// Requests made while one is pending collapse into it: a focus change and a resize within the same
// 16 ms lead to one check.
void TypingPanelField::scheduleCheck()
{
    if (m_checkScheduled)
        return;
    m_checkScheduled = true;
    m_checkTimer.start();
}

bool TypingPanelField::fieldHasFocus() const
{
    return contains(m_field, QApplication::focusWidget());
}

bool TypingPanelField::panelHasFocus() const
{
    return contains(m_panel, QApplication::focusWidget());
}

void TypingPanelField::check()
{
    // Cleared first, so that the call at the end of this method can schedule the next check.
    m_checkScheduled = false;
    const qreal keyboard = keyboardHeight();
    // Compared with the height of the last check, so both must be worked out before it is
    // overwritten.
    const bool grew = keyboard > m_lastKeyboardHeight;
    const bool shrank = keyboard < m_lastKeyboardHeight;
    m_lastKeyboardHeight = keyboard;

    QWidget *win = window();
    const bool known = m_field->isVisible() && win;
    const QRect fieldRect = known ? QRect(m_field->mapTo(win, QPoint(0, 0)), m_field->size()) : QRect();
    // The field counts as covered when its bottom lies past the keyboard's top. In a window 800
    // high with a keyboard of 300, a bottom at 520 is covered and one at exactly 500 is not.
    if ((fieldHasFocus() || panelHasFocus()) && keyboard > 0 && known &&
        fieldRect.y() + fieldRect.height() > win->height() - keyboard) {
        const QList<QWidget *> fields = textFieldsInScope();
        const qsizetype at = fields.indexOf(focusTarget());
        // The index is -1 if the field itself is not eligible; both neighbours are then null.
        QWidget *previous = at > 0 ? fields.at(at - 1) : nullptr;
        QWidget *next = at >= 0 && at + 1 < fields.size() ? fields.at(at + 1) : nullptr;
        const bool several = fields.size() >= 2;
        // Checks repeat every frame, so the panel is touched only when something it displays has
        // changed or it is not up.
        if (!isPanelShown() || fieldRect != m_fieldRect || previous != m_previousField ||
            next != m_nextField || several != m_severalFields) {
            m_fieldRect = fieldRect;
            m_previousField = previous;
            m_nextField = next;
            m_severalFields = several;
            showPanel();
        }
        // The copy takes the focus one frame later. Everything is tested again by then, as the
        // panel may have gone or the focus moved on.
        if (QApplication::focusWidget() == focusTarget()) {
            QPointer<TypingPanelField> self(this);
            QTimer::singleShot(kFrameMs, this, [self] {
                if (self && self->isPanelShown() && QApplication::focusWidget() == self->focusTarget()) {
                    if (QWidget *target = self->panelFocusTarget())
                        target->setFocus(Qt::OtherFocusReason);
                }
            });
        }
    } else if (isPanelShown() && (!(fieldHasFocus() || panelHasFocus()) || !grew)) {
        // Reached when the field is no longer covered or neither copy has the focus; a focused
        // panel stays through a check in which the keyboard grew. The focus goes back first, so it
        // is not lost with the copy.
        if (panelHasFocus()) {
            focusTarget()->setFocus(Qt::OtherFocusReason);
            // The keyboard went away: it must not come back for the field taking the focus.
            if (shrank)
                QGuiApplication::inputMethod()->hide();
        }
        hidePanel();
    }
    // Keeps checking while the panel is up, because a field moved by scrolling or layout sends
    // none of the signals watched here.
    if (isPanelShown())
        scheduleCheck();
}

// Lists the fields in the window's focus chain order, which decides what the arrows call previous
// and next. Only the field's own route is searched, or the whole window if there is none.
QList<QWidget *> TypingPanelField::textFieldsInScope() const
{
    QWidget *win = window();
    const RouteStack *routes = RouteStackScope.maybeOf(this);
    QWidget *scope = routes ? routes->routeOf(this) : nullptr;
    if (!scope)
        scope = win;
    QList<QWidget *> fields;
    // The chain is a ring, so meeting the window again ends the walk.
    for (QWidget *w = win->nextInFocusChain(); w && w != win; w = w->nextInFocusChain()) {
        if (!isEditableTextField(w) || !w->isVisible() || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!contains(scope, w) || w->property(kPanelOwnerProperty).isValid())
            continue;
        // Copies on typing panels are stand-ins, not fields of their own.
        bool onPanel = false;
        for (const QWidget *up = w; up && !onPanel; up = up->parentWidget())
            onPanel = up->property(kPanelOwnerProperty).isValid();
        if (!onPanel && !fields.contains(w))
            fields.append(w);
    }
    return fields;
}

// Builds the panel on the first call; later calls reuse it and bring arrows, slide and position up
// to date.
void TypingPanelField::showPanel()
{
    QWidget *win = window();
    if (!m_panel) {
        auto *panel = new TypingPanel(win);
        panel->setProperty(kPanelOwnerProperty, QVariant::fromValue<QObject *>(this));
        // The panel sits outside the field's widget tree, so scopes and palette are handed over
        // explicitly, before the builder creates the copy.
        inheritScopes(panel, this);
        panel->setPalette(palette());
        m_previousArrow = new IconButton(kPreviousFieldIcon, QStringLiteral("Previous Field"), panel);
        m_previousArrow->setObjectName(QStringLiteral("typing-panel-previous-field"));
        m_nextArrow = new IconButton(kNextFieldIcon, QStringLiteral("Next Field"), panel);
        m_nextArrow->setObjectName(QStringLiteral("typing-panel-next-field"));
        for (IconButton *arrow : {m_previousArrow.data(), m_nextArrow.data()}) {
            arrow->setFixedWidth(kArrowWidth);
            // The copy keeps the focus while an arrow is pressed.
            arrow->setFocusPolicy(Qt::NoFocus);
        }
        connect(m_previousArrow, &IconButton::clicked, this, [this] { moveToNeighbour(false); });
        connect(m_nextArrow, &IconButton::clicked, this, [this] { moveToNeighbour(true); });
        m_panelField = m_builder(panel);
        panel->row->addWidget(m_previousArrow);
        panel->row->addWidget(m_panelField, 1);
        panel->row->addWidget(m_nextArrow);
        auto *fade = new QGraphicsOpacityEffect(panel);
        fade->setOpacity(0);
        panel->setGraphicsEffect(fade);
        m_panel = panel;
    }
    // A null neighbour disables its arrow, as at the first or last field.
    m_previousArrow->setEnabled(m_previousField);
    m_nextArrow->setEnabled(m_nextField);
    const bool sliding = m_slide.state() == QAbstractAnimation::Running;
    if (!sliding || m_slide.direction() != QAbstractAnimation::Forward) {
        // A panel sliding away turns round where it is.
        const int at = sliding ? m_slide.currentTime() : 0;
        m_slide.stop();
        m_slide.setDirection(QAbstractAnimation::Forward);
        m_slide.start();
        // start() begins at the start of the slide, so the saved time is put back after it. Time
        // counts down when sliding away, hence the same time means the same position in both
        // directions.
        m_slide.setCurrentTime(at);
    }
    placePanel();
    m_panel->show();
    m_panel->raise();
}

// Runs for every animation step as well as from showPanel(), so it derives everything from the
// current slide value and the geometry last stored by check().
void TypingPanelField::placePanel()
{
    auto *panel = static_cast<TypingPanel *>(m_panel.data());
    QWidget *win = window();
    if (!panel || !win)
        return;
    const int contentHeight = qMax(kArrowWidth, m_panelField ? m_panelField->sizeHint().height() : 0);
    const TypingPanelGeometry geometry = typingPanelGeometry(
        m_fieldRect.width(), contentHeight, m_severalFields, win->size(), m_lastKeyboardHeight);
    m_previousArrow->setVisible(geometry.arrowsShown);
    m_nextArrow->setVisible(geometry.arrowsShown);
    const QVariant value = m_slide.currentValue();
    const qreal t = value.isValid() ? value.toReal() : 0.0;
    // For a card 60 high the offset is 72 at t = 0, 36 at t = 0.5 and 0 at t = 1.
    const int slide = qRound((1 - t) * kSlideDistance * geometry.card.height());
    panel->setGeometry(
        geometry.card.adjusted(-kShadowMargin, -kShadowMargin + slide, kShadowMargin, kShadowMargin + slide));
    // Once fully in, the panel drops the opacity effect and paints directly. Setting null deletes
    // the effect, so the slide out creates a new one below.
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect())) {
        if (t >= 1)
            panel->setGraphicsEffect(nullptr);
        else
            fade->setOpacity(t);
    } else if (t < 1) {
        auto *effect = new QGraphicsOpacityEffect(panel);
        effect->setOpacity(t);
        panel->setGraphicsEffect(effect);
    }
}

void TypingPanelField::hidePanel()
{
    if (!m_panel)
        return;
    // An idle panel is fully in and slides from the end; one caught 80 ms into its entrance needs
    // only those 80 ms to leave.
    const int at = m_slide.state() == QAbstractAnimation::Running ? m_slide.currentTime() : kSlideMs;
    m_slide.stop();
    m_slide.setDirection(QAbstractAnimation::Backward);
    m_slide.start();
    m_slide.setCurrentTime(at);
}

// Forgets the panel at once although its deletion is deferred, so the next showPanel() builds a
// fresh one.
void TypingPanelField::removePanel()
{
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_panel = nullptr;
    m_panelField = nullptr;
    m_previousField = nullptr;
    m_nextField = nullptr;
    m_severalFields = false;
}

// The focus passes through this field on its way from the copy to the neighbour. The Tab reasons
// make the target behave as if reached by keyboard; a line edit, for one, selects its text.
void TypingPanelField::moveToNeighbour(bool next)
{
    QPointer<QWidget> target = next ? m_nextField : m_previousField;
    if (!target || !target->isVisible())
        return;
    if (panelHasFocus())
        focusTarget()->setFocus(Qt::OtherFocusReason);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace quillmere
