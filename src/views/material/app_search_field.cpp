/*
 * Shows a search input with a match counter and buttons, and keeps the built copies of it in step.
 * The field widget holds the text object, the hint, the callbacks and the match data; its pills
 * hold only widgets. TypingPanelField asks for pills through buildPill(), which binds each new
 * input to the shared text and lists the pill in m_pills. A change of text, hint, actions or match
 * data ends in refresh(), which writes the state to the listed pills. User input goes the other
 * way: a pill passes edits, clicks and keys to the callbacks stored in the field.
 */
#include "views/material/app_search_field.h"

#include "foundation/async.h"
#include "theme/application_constants.h"
#include "theme/theme_notifier.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/editable_text.h"
#include "views/material/focus_scope.h"
#include "views/material/material_button_base.h"
#include "views/material/symbol_icon.h"
#include "views/material/text_view.h"
#include "views/material/typing_panel_field.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointingDevice>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kSearchIcon = 0xef7a;
constexpr SymbolCodePoint kClearIcon = 0xe5cd;
constexpr SymbolCodePoint kNextIcon = 0xe5db;
constexpr SymbolCodePoint kPreviousIcon = 0xe5d8;
constexpr SymbolCodePoint kStopIcon = 0xe047;
constexpr qreal kButtonIconSize = 20;
constexpr int kInputVerticalPadding = 10;

// The search glyph at the start of the pill.
class SearchGlyph : public QWidget
{
public:
    explicit SearchGlyph(QWidget *parent)
        : QWidget(parent)
    {
        // Presses on the glyph fall through to the pill behind it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(24, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintSymbol(painter, rect(), kSearchIcon, 24,
                    appTheme(this).color(&color::ColorScheme::onSurface, 0.6));
    }
};

// A compact round icon button of the pill: 36 x 36, a 20 px glyph, its tooltip as label.
class PillIconButton : public MaterialButtonBase
{
public:
    PillIconButton(SymbolCodePoint icon, const QString &tooltip, const QString &name, QWidget *parent)
        : MaterialButtonBase(parent)
        , m_icon(icon)
    {
        setObjectName(name);
        setFixedSize(AppSearchField::kButtonSize, AppSearchField::kButtonSize);
        // A click keeps the focus in the text; the keyboard still reaches the buttons.
        setFocusPolicy(Qt::TabFocus);
        // Becomes a child of the button and is deleted with it. It also sets the accessible name,
        // which a button with only a glyph needs.
        new AutoDismissTooltip(this, tooltip);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = theme.color(&color::ColorScheme::onSurface, 0.6);
        if (const qreal state = stateLayerOpacity(); state > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.color(&color::ColorScheme::onSurface, state));
            painter.drawEllipse(QRectF(rect()));
        }
        if (isFocusVisible()) {
            painter.setPen(QPen(theme.color(&color::ColorScheme::secondary), 2));
            painter.setBrush(Qt::NoBrush);
            // Drawn 1 pixel in, half the width of the pen, so the outer edge of the ring meets the
            // widget's edge instead of being cut off.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        const QColor glyph = isEnabled() ? content : theme.color(&color::ColorScheme::onSurface, 0.38);
        paintSymbol(painter, rect(), m_icon, kButtonIconSize, glyph);
    }

private:
    SymbolCodePoint m_icon;
};

} // namespace

// One copy of the field: the pill with its icon, input, counter and buttons.
class SearchFieldPill : public QWidget
{
public:
    // The pill is a friend of the field and reads its private callbacks when an event arrives, not
    // when connecting, so an action replaced later works without a new connection. The widgets
    // must exist before applyTheme() runs at the end.
    SearchFieldPill(AppSearchField *field, QWidget *parent)
        : QWidget(parent)
        , m_field(field)
    {
        setObjectName(QStringLiteral("app-search-field-pill"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *row = new QHBoxLayout(this);
        // One pixel of border all round, 12 before the icon.
        row->setContentsMargins(13, 1, 5, 1);
        row->setSpacing(0);
        row->addWidget(new SearchGlyph(this));
        row->addSpacing(8);
        input = new QLineEdit(this);
        input->setObjectName(QStringLiteral("app-search-field-input"));
        input->setFrame(false);
        input->setTextMargins(0, 0, 0, 0);
        input->setAttribute(Qt::WA_MacShowFocusRect, false);
        row->addWidget(input, 1);
        counter = new TextView(QString(), TextRole::bodySmall, this);
        counter->setObjectName(QStringLiteral("app-search-field-counter"));
        counter->setColorRole(&color::ColorScheme::onSurfaceVariant);
        counter->setContentsMargins(8, 0, 8, 0);
        row->addWidget(counter);
        previous = new PillIconButton(kPreviousIcon, QStringLiteral("Previous Match"),
                                      QStringLiteral("app-search-field-previous"), this);
        next = new PillIconButton(kNextIcon, QStringLiteral("Next Match"),
                                  QStringLiteral("app-search-field-next"), this);
        stop = new PillIconButton(kStopIcon, QStringLiteral("Stop Search"),
                                  QStringLiteral("app-search-field-stop"), this);
        clear = new PillIconButton(kClearIcon, QStringLiteral("Clear Search"),
                                   QStringLiteral("app-search-field-clear"), this);
        for (MaterialButtonBase *button : {previous, next, stop, clear})
            row->addWidget(button);
        // Focus given to the pill as a whole lands in the text.
        setFocusProxy(input);
        input->installEventFilter(this);

        // textEdited is emitted for edits by the user but not for setText(), so text set by the
        // program does not come back through m_onChanged.
        connect(input, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_field->m_onChanged)
                m_field->m_onChanged(text);
        });
        connect(previous, &QAbstractButton::clicked, this, [this] {
            if (m_field->m_previous)
                m_field->m_previous();
        });
        connect(next, &QAbstractButton::clicked, this, [this] {
            if (m_field->m_next)
                m_field->m_next();
        });
        connect(stop, &QAbstractButton::clicked, this, [this] {
            if (m_field->m_stop)
                m_field->m_stop();
        });
        connect(clear, &QAbstractButton::clicked, this, [this] {
            m_field->m_text->clear();
            if (m_field->m_onCleared)
                m_field->m_onCleared();
        });
        applyTheme();
    }

    ~SearchFieldPill() override
    {
        // A pill can be destroyed while its input still has the focus, and then the filter on the
        // application is still installed.
        if (m_watchingPresses)
            qApp->removeEventFilter(this);
    }

    void applyTheme()
    {
        const AppTheme &theme = appTheme(this);
        input->setFont(theme.text.bodyLarge.font);
        // The padding counts twice, above and below: a line height of 24 gives an input of 24 + 2
        // * 10 = 44, and the row's 1 pixel margins make the pill 46 high.
        input->setFixedHeight(qRound(theme.text.bodyLarge.lineHeight) + 2 * kInputVerticalPadding);
        QPalette p = input->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, theme.color(&color::ColorScheme::onSurface));
        p.setColor(QPalette::PlaceholderText, ApplicationConstants::searchHintStyle(theme).color);
        p.setColor(QPalette::Highlight, theme.color(&color::ColorScheme::primary, 0.4));
        p.setColor(QPalette::HighlightedText, theme.color(&color::ColorScheme::onSurface));
        // An equal palette is not set again, which spares the input a needless palette change.
        if (p != input->palette())
            input->setPalette(p);
        update();
    }

    // These are children of the pill, which deletes them. They are public because refresh(),
    // setText() and input() of the field use them directly.
    QLineEdit *input;
    TextView *counter;
    MaterialButtonBase *previous;
    MaterialButtonBase *next;
    MaterialButtonBase *stop;
    MaterialButtonBase *clear;

protected:
    // Serves two registrations: the one on the input, made in the constructor, and the one on the
    // application, present while the input has the focus. Events of the input leave through the
    // first branch, so a press in the text is never weighed as a press outside.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == input) {
            switch (event->type()) {
            case QEvent::KeyPress:
                // True stops the key here, before the line edit can act on it.
                if (m_field->handleKey(input, static_cast<QKeyEvent *>(event)))
                    return true;
                break;
            case QEvent::MouseButtonPress:
                if (m_field->m_onTapped)
                    m_field->m_onTapped();
                break;
            case QEvent::FocusIn:
                // The application filter sees the events of all widgets, so it is kept only for as
                // long as the focus is here. The repaint is for the border, whose colour depends
                // on the focus.
                watchPresses(true);
                update();
                break;
            case QEvent::FocusOut:
                watchPresses(false);
                update();
                break;
            default:
                break;
            }
            return QWidget::eventFilter(watched, event);
        }
        // The window object receives presses as well as the widgets. isWidgetType() leaves it out,
        // and the cast to QWidget below depends on that test.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && input->hasFocus()) {
            const auto *press = static_cast<QMouseEvent *>(event);
            // Qt can turn a touch into a mouse event that still names the touchscreen as its
            // device, so the device tells the two apart.
            const bool touch = press->pointingDevice() &&
                               press->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
            auto *pressed = static_cast<QWidget *>(watched);
            // Within a typing panel field, that field decides what counts as inside. Elsewhere it
            // is the pill and its descendants, so its own buttons do not cost the input its focus.
            const TypingPanelField *typing = TypingPanelField::enclosing(this);
            const bool inside =
                typing ? typing->containsWidget(pressed) : (pressed == this || isAncestorOf(pressed));
            // The press is not consumed: it goes on to the widget under the pointer after the
            // focus is given up.
            if (!touch && !inside)
                releaseFocus(input);
        }
        return QWidget::eventFilter(watched, event);
    }

    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // The theme is asked for by widget, so the colours are fetched again after a change of
        // parent as well as of palette.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            applyTheme();
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = appTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in puts the 1 pixel pen on whole pixels, so the border is sharp and not
        // clipped. Half the height as radius makes the ends semicircles: a pill 46 high has a box
        // of 45 and a radius of 22.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = box.height() / 2;
        const QColor border = input->hasFocus() ? theme.color(&color::ColorScheme::primary)
                                                : theme.color(&color::ColorScheme::outline, 0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(theme.color(&color::ColorScheme::surface));
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    // m_watchingPresses must match whether the application filter is installed, since the
    // destructor goes by it. Install and remove the filter only through here.
    void watchPresses(bool watch)
    {
        if (watch == m_watchingPresses)
            return;
        m_watchingPresses = watch;
        if (watch)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    // Not owned, and used without a null check by the handlers above.
    AppSearchField *m_field;
    bool m_watchingPresses = false;
};

// Empty text hides the counter even if a count from an earlier search is still stored. The index
// counts from 0 and is shown from 1: index 2 with a count of 12 gives "3 / 12".
std::optional<QString> searchFieldCounterText(const SearchFieldMatchState &state, const QString &text)
{
    if (!state.resultCount || *state.resultCount < 1 || text.isEmpty())
        return std::nullopt;
    if (!state.currentIndex)
        return QString::number(*state.resultCount);
    return QStringLiteral("%1 / %2").arg(*state.currentIndex + 1).arg(*state.resultCount);
}

// The checks go by rank: no action means unavailable, then an explicit hasPrevious overrides the
// index. Failing both, only index 0 makes it unavailable among valid indexes; an unset index
// leaves it available.
bool isSearchFieldPreviousAvailable(const SearchFieldMatchState &state)
{
    if (!state.hasPreviousAction)
        return false;
    if (state.hasPrevious)
        return *state.hasPrevious;
    return !state.currentIndex || *state.currentIndex > 0;
}

// Ranks its checks in the same way, but needs both index and count to find the end. With a count
// of 12, index 10 gives 11 < 12 and is available; index 11 gives 12 < 12 and is not.
bool isSearchFieldNextAvailable(const SearchFieldMatchState &state)
{
    if (!state.hasNextAction)
        return false;
    if (state.hasNext)
        return *state.hasNext;
    return !state.currentIndex || !state.resultCount || *state.currentIndex + 1 < *state.resultCount;
}

// The text must not be null, since it is connected and read at once. It is not deleted here, so
// its owner has to keep it alive while the field uses it.
AppSearchField::AppSearchField(EditableText *text, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_hint(hint)
{
    setObjectName(QStringLiteral("app-search-field"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The panel field gets a builder instead of a finished pill, so that each copy can be made
    // under its own host.
    m_typingPanel = new TypingPanelField([this](QWidget *host) { return buildPill(host); }, this);
    m_maximumFieldWidth = kMaximumWidth;
    setFocusProxy(m_typingPanel);
    connect(m_text, &EditableText::textChanged, this, &AppSearchField::refresh);
    refresh();
}

AppSearchField::~AppSearchField() = default;

QWidget *AppSearchField::buildPill(QWidget *parent)
{
    // Bound and listed before refresh(), so the new pill gets the current hint, counter and button
    // states at once.
    auto *pill = new SearchFieldPill(this, parent);
    m_text->bind(pill->input);
    m_pills.removeAll(nullptr);
    m_pills.append(pill);
    refresh();
    return pill;
}

void AppSearchField::setText(EditableText *text)
{
    // Ignoring null keeps m_text usable without checks everywhere else.
    if (text == m_text || !text)
        return;
    disconnect(m_text, nullptr, this, nullptr);
    for (const auto &pill : m_pills) {
        if (pill) {
            // Each living input leaves the old text before it joins the new one, so it is never
            // bound to both. This needs m_text to be still the old object.
            m_text->unbind(static_cast<SearchFieldPill *>(pill.data())->input);
            text->bind(static_cast<SearchFieldPill *>(pill.data())->input);
        }
    }
    m_text = text;
    connect(m_text, &EditableText::textChanged, this, &AppSearchField::refresh);
    refresh();
}

void AppSearchField::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

void AppSearchField::setPreviousAction(Action action)
{
    m_previous = std::move(action);
    refresh();
}

void AppSearchField::setNextAction(Action action)
{
    m_next = std::move(action);
    refresh();
}

void AppSearchField::setStopAction(Action action)
{
    m_stop = std::move(action);
    refresh();
}

// Counts from 0; unset means that there is no current match.
void AppSearchField::setCurrentIndex(std::optional<int> index)
{
    m_currentIndex = index;
    refresh();
}

void AppSearchField::setResultCount(std::optional<int> count)
{
    m_resultCount = count;
    refresh();
}

// A set value overrides what the index implies; unset returns to deriving it.
void AppSearchField::setHasPrevious(std::optional<bool> available)
{
    m_hasPrevious = available;
    refresh();
}

void AppSearchField::setHasNext(std::optional<bool> available)
{
    m_hasNext = available;
    refresh();
}

SearchFieldMatchState AppSearchField::matchState() const
{
    // Filled by position, so the order must follow the members of the struct. Swapping two of the
    // same type would still compile.
    return SearchFieldMatchState{bool(m_previous), bool(m_next),  m_currentIndex,
                                 m_resultCount,    m_hasPrevious, m_hasNext};
}

void AppSearchField::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    refresh();
}

void AppSearchField::setMaximumFieldWidth(int width)
{
    m_maximumFieldWidth = width;
    placeField();
}

QSize AppSearchField::sizeHint() const
{
    // The typing panel is placed by hand and not by a layout, so its size hints have to be passed
    // on here.
    return {m_maximumFieldWidth, m_typingPanel->sizeHint().height()};
}

QSize AppSearchField::minimumSizeHint() const
{
    return {m_typingPanel->minimumSizeHint().width(), m_typingPanel->sizeHint().height()};
}

void AppSearchField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeField();
}

// With a maximum of 660, a widget 1000 wide gives a field of 660 at x = 170, and one 400 wide is
// filled from x = 0.
void AppSearchField::placeField()
{
    // Centred, and no wider than the maximum.
    const int width = qMin(this->width(), m_maximumFieldWidth);
    m_typingPanel->setGeometry((this->width() - width) / 2, 0, width, height());
}

QLineEdit *AppSearchField::input() const
{
    // The cast relies on the panel's field being a pill made by buildPill().
    return static_cast<SearchFieldPill *>(m_typingPanel->field())->input;
}

QString AppSearchField::counterText() const
{
    return searchFieldCounterText(matchState(), m_text->text()).value_or(QString());
}

void AppSearchField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_autofocus && !m_autofocusDone) {
        // Set before the delayed call, so showing the field again neither schedules a second one
        // nor takes the focus back later. The input is looked up when the call runs.
        m_autofocusDone = true;
        runAfterFrame(this, [this] { input()->setFocus(Qt::OtherFocusReason); });
    }
}

bool AppSearchField::handleKey(QLineEdit *input, QKeyEvent *event)
{
    // The caller's handler goes first, so it can take Escape for itself and keep the focus in the
    // field.
    if (m_keyHandler && m_keyHandler(event))
        return true;
    if (event->key() == Qt::Key_Escape) {
        releaseFocus(input);
        return true;
    }
    return false;
}

// Works out the shared values once and writes them to each pill. It also runs on textChanged, so
// emptying the text hides the counter and disables Clear.
void AppSearchField::refresh()
{
    const SearchFieldMatchState state = matchState();
    const QString text = m_text->text();
    const std::optional<QString> counter = searchFieldCounterText(state, text);
    const bool previous = isSearchFieldPreviousAvailable(state);
    const bool next = isSearchFieldNextAvailable(state);
    // The list holds guarded pointers that turn null when a pill is deleted. Dropping those first
    // lets the loop use the rest unchecked.
    m_pills.removeAll(nullptr);
    for (const auto &live : m_pills) {
        auto *pill = static_cast<SearchFieldPill *>(live.data());
        pill->input->setPlaceholderText(m_hint);
        // The hint names the field for assistive technologies too ("Search PDF").
        pill->input->setAccessibleName(m_hint);
        pill->input->setReadOnly(m_readOnly);
        pill->counter->setVisible(counter.has_value());
        pill->counter->setText(counter.value_or(QString()));
        pill->previous->setVisible(bool(m_previous));
        pill->previous->setEnabled(previous);
        pill->next->setVisible(bool(m_next));
        pill->next->setEnabled(next);
        pill->stop->setVisible(bool(m_stop));
        pill->stop->setEnabled(bool(m_stop));
        // Clear is only disabled, not hidden, when there is nothing to clear.
        pill->clear->setEnabled(!text.isEmpty());
    }
}

} // namespace quillmere
