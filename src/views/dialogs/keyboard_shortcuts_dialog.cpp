/*
 * Builds the dialog that lists the application's actions with their key chords, and lets the user
 * search, change, add, remove and reset them. Every change of search, section or stored chord ends
 * in rebuild(), which makes a fresh list from listing(), swaps it in and puts the focus back by
 * object name. The controller owns the chords: edits go to it through coroutines, and its changed
 * signal brings the result back into the list. Searching by shortcut is a small state machine on
 * m_searchByShortcut, m_waitingForKeys and m_searchedShortcut, fed by the widget that captures
 * keys. Which sections are open outlives the dialog in a session state object.
 */
#include "views/dialogs/keyboard_shortcuts_dialog.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "foundation/async.h"
#include "input/key_event_shortcut.h"
#include "shortcuts/keyboard_shortcuts_dialog_session_state.h"
#include "theme/theme_notifier.h"
#include "views/dialogs/keyboard_shortcuts_rows.h"
#include "views/dialogs/shortcut_recorder_dialog.h"
#include "views/keyboard_shortcuts_scope.h"
#include "views/material/app_search_field.h"
#include "views/material/auto_dismiss_tooltip.h"
#include "views/material/editable_text.h"
#include "views/material/focus_scope.h"
#include "views/material/highlighted_text.h"
#include "views/material/icon_button.h"
#include "views/material/material_dialog.h"
#include "views/material/text_folding.h"
#include "views/material/text_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillmere {

namespace {

constexpr SymbolCodePoint kExpandAllIcon = 0xe5d7;   // unfold_more
constexpr SymbolCodePoint kCollapseAllIcon = 0xe5d6; // unfold_less
constexpr SymbolCodePoint kResetAllIcon = 0xf053;    // restart_alt
constexpr SymbolCodePoint kCloseIcon = 0xe5cd;
constexpr SymbolCodePoint kKeyboardIcon = 0xe312;
constexpr SymbolCodePoint kRestoreIcon = 0xe8ba; // settings_backup_restore
constexpr SymbolCodePoint kAddIcon = 0xe145;
// The other row sizes follow from this: the first line of a row is 40 high, and the place for its
// buttons is 2 * 40 = 80 wide.
constexpr int kRowIconButtonSize = 40;
// A row's first line: the chips and the row's buttons sit level in it.
constexpr int kRowLineHeight = kRowIconButtonSize;
constexpr int kChipsMinimumWidth = 120;

const QString kNameHint = QStringLiteral("Search shortcut names");
const QString kShortcutHint = QStringLiteral("Click here, then press keys");
const QString kWaitingHint = QStringLiteral("Waiting for keys…");

// The search mode toggle: an icon button on the primary container colour while selected.
class SearchModeToggle : public IconButton
{
public:
    explicit SearchModeToggle(QWidget *parent)
        : IconButton(kKeyboardIcon, QString(), parent)
    {
        // A click flips the checked state by itself; refreshSearchRow() sets it again from
        // m_searchByShortcut, because Escape can end the mode without a click.
        setCheckable(true);
        new AutoDismissTooltip(this, QStringLiteral("Search by Shortcut"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (isChecked()) {
            // This painter lives only inside the block, so it has ended before the base class
            // paints the icon over the circle; two painters must not be active on one widget. A
            // button 48 wide gets its circle from x = (48 - 40) / 2 = 4.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(appTheme(this).color(&color::ColorScheme::primaryContainer));
            painter.drawEllipse(QRectF(QPointF(width() - 40, height() - 40) / 2, QSizeF(40, 40)));
        }
        IconButton::paintEvent(event);
    }
};

// A one-pixel line across the dialog.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint and not stored. The temporary painter ends with
        // the statement.
        QPainter(this).fillRect(rect(), appTheme(this).color(&color::ColorScheme::outlineVariant));
    }
};

// Makes an icon button with a tooltip attached. rebuild() fetches that tooltip again for
// m_expandAll to reword it and doesn't check for null, so that button has to be made here.
IconButton *iconButton(SymbolCodePoint icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new IconButton(icon, QString(), parent);
    new AutoDismissTooltip(button, tooltip);
    return button;
}

// Joins the labels for a chip's tooltip: actions labelled "Open" and "Print" give "Open, Print".
QString labelsOf(const QList<AppAction> &actions)
{
    QStringList labels;
    for (AppAction action : actions)
        labels << actionLabel(action);
    return labels.join(QStringLiteral(", "));
}

// Names that find a control again after the list is rebuilt.
QString rowName(AppAction action)
{
    // The "row:" prefix is also what rebuild() looks for while it climbs from the focused control
    // to its row, so the two must change together.
    return QStringLiteral("row:") + actionId(action);
}

QString chipName(AppAction action, ShortcutChip::Kind kind, const AppShortcut &chord)
{
    // The kind is part of the name because one action can have the same chord under more than one
    // kind; without it findChild could return the wrong chip.
    return QStringLiteral("chip:%1:%2:%3").arg(actionId(action)).arg(int(kind)).arg(chord.toJsonText());
}

} // namespace

// Holds the search row. While the dialog waits for keys it has the focus and takes every key
// press: the next chord becomes the searched one.
class KeyboardShortcutsDialog::KeyCaptureTarget : public QWidget
{
public:
    KeyCaptureTarget(KeyboardShortcutsDialog *dialog, QWidget *parent)
        : QWidget(parent)
        , m_dialog(dialog)
    {
        // A stable name for finding the widget; the accessible name tells a screen reader what the
        // focus is on while keys are awaited.
        setObjectName(QStringLiteral("KeyCaptureTarget"));
        setAccessibleName(QStringLiteral("Search by Shortcut"));
        // Focused by the dialog only; Tab passes it by.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    // Overrides event() and not keyPressEvent(), because QWidget::event() uses Tab and Backtab to
    // move the focus before keyPressEvent() would see them. Outside the waiting state everything
    // goes to the base class.
    bool event(QEvent *event) override
    {
        if (m_dialog->m_waitingForKeys) {
            switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Claimed, so no action runs: the keys pressed now are the search.
                event->accept();
                return true;
            case QEvent::KeyPress:
                m_dialog->handleCapturedKey(static_cast<QKeyEvent *>(event));
                return true;
            // Consumed like the press, so that a release doesn't travel on to the parent widgets.
            case QEvent::KeyRelease:
                event->accept();
                return true;
            default:
                break;
            }
        }
        // Losing the focus ends the wait, also when the whole window is deactivated.
        // stopWaitingForKeys() clears the flag before it gives up the focus itself, so this
        // doesn't call it a second time.
        if (event->type() == QEvent::FocusOut && m_dialog->m_waitingForKeys)
            m_dialog->stopWaitingForKeys();
        return QWidget::event(event);
    }

private:
    KeyboardShortcutsDialog *m_dialog;
};

// Finishes when the dialog yields its result. The sections are taken by value because the
// coroutine may outlive the caller's expression.
QCoro::Task<> showKeyboardShortcutsDialog(QWidget *context, QSet<AppActionSection> expand)
{
    MaterialDialog *dialog = KeyboardShortcutsDialog::open(context, expand);
    co_await dialog->result();
}

MaterialDialog *KeyboardShortcutsDialog::open(QWidget *context, const QSet<AppActionSection> &expand)
{
    // Must come before the content is made, since its constructor already builds the list from
    // this set. The given sections are added to those left open earlier; none is closed.
    KeyboardShortcutsDialogSessionState::instance().expandedSections.unite(expand);
    auto *content = new KeyboardShortcutsDialog(KeyboardShortcutsScope.of(context));
    MaterialDialog *dialog = MaterialDialog::open(context, QString(), content);
    dialog->setObjectName(QStringLiteral("KeyboardShortcutsDialog"));
    dialog->setAccessibleName(QStringLiteral("Keyboard Shortcuts"));
    dialog->setFixedCardSize(kSize, kFillWindowBelow);
    // Escape in the search field leaves the field first; the next one closes the dialog.
    markAsFocusScope(dialog);
    return dialog;
}

// Sets up the fixed parts: title row, search row, divider, and the scroll area with the message
// that can take its place. The rows themselves come from rebuild(). The controller is held by
// reference, so it has to be there for as long as this widget uses it.
KeyboardShortcutsDialog::KeyboardShortcutsDialog(KeyboardShortcutsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_searchText(new EditableText(QString(), this))
{
    setObjectName(QStringLiteral("KeyboardShortcutsDialogContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The title row.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    auto *title = new TextView(QStringLiteral("Keyboard Shortcuts"), TextRole::headlineSmall, this);
    title->setColorRole(&color::ColorScheme::onSurface);
    titleRow->addWidget(title, 1);
    m_expandAll = iconButton(kExpandAllIcon, QStringLiteral("Expand All"), this);
    m_expandAll->setObjectName(QStringLiteral("ExpandAll"));
    m_resetAll = iconButton(kResetAllIcon, QStringLiteral("Reset All Shortcuts"), this);
    m_resetAll->setObjectName(QStringLiteral("ResetAllShortcuts"));
    m_close = iconButton(kCloseIcon, QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Close"));
    for (IconButton *button : {m_expandAll, m_resetAll, m_close})
        titleRow->addWidget(button);
    column->addLayout(titleRow);
    connect(m_expandAll, &QAbstractButton::clicked, this, &KeyboardShortcutsDialog::toggleAllSections);
    connect(m_resetAll, &QAbstractButton::clicked, this,
            [this] { startDetached(confirmResetAll(), QStringLiteral("while resetting all shortcuts")); });
    // The owner is looked up at the click, because open() makes this widget without a parent and
    // only then hands it to the dialog.
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (MaterialDialog *owner = dialog())
            owner->done();
    });

    // The search row, inside the key capture target.
    m_keyCapture = new KeyCaptureTarget(this, this);
    // The field and the toggle are children of the capture widget. That makes a press on either
    // count as inside the search row in eventFilter(), so it doesn't end the wait.
    auto *searchRow = new QHBoxLayout(m_keyCapture);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(8);
    m_searchField = new AppSearchField(m_searchText, kNameHint, m_keyCapture);
    searchRow->addWidget(m_searchField, 1);
    m_searchByShortcutButton = new SearchModeToggle(m_keyCapture);
    m_searchByShortcutButton->setObjectName(QStringLiteral("SearchByShortcut"));
    searchRow->addWidget(m_searchByShortcutButton);
    column->addWidget(m_keyCapture);
    connect(m_searchByShortcutButton, &QAbstractButton::clicked, this,
            &KeyboardShortcutsDialog::toggleSearchByShortcut);
    // A tap starts the wait only if no chord has been found yet. With a chord shown, a tap leaves
    // the result alone, and the clear button asks for another one.
    m_searchField->setOnTapped([this] {
        if (m_searchByShortcut && !m_searchedShortcut)
            startWaitingForKeys();
    });
    // In shortcut mode clearing means "take another chord": the mode stays on and the wait begins
    // anew. In name mode it just empties the search.
    m_searchField->setOnCleared([this] {
        if (m_searchByShortcut) {
            startWaitingForKeys();
            return;
        }
        m_searchedShortcut.reset();
        m_searchText->clear();
        rebuild();
    });
    // In shortcut mode the text is written by code that calls rebuild() itself once all its state
    // is set; reacting here as well would build the list from a half-changed state.
    connect(m_searchText, &EditableText::textChanged, this, [this] {
        if (!m_searchByShortcut)
            rebuild();
    });

    column->addWidget(new Divider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ShortcutsList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so the chips and labels wrap instead of needing
    // the horizontal bar, which is switched off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area itself takes no focus; it goes to the controls in the rows, which the arrow keys
    // move between.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    m_empty = new TextView(QString(), TextRole::bodyLarge, this);
    m_empty->setObjectName(QStringLiteral("EmptyMessage"));
    m_empty->setColorRole(&color::ColorScheme::onSurfaceVariant);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    // Has the same stretch as the scroll area. rebuild() shows exactly one of the two, and that
    // one fills the space.
    column->addWidget(m_empty, 1);

    // Rows change as soon as a chord is saved.
    connect(&m_controller, &Observable::changed, this, &KeyboardShortcutsDialog::rebuild);
    // Both calls come last because they use the search field, the buttons, the scroll area and the
    // message made above.
    refreshSearchRow();
    rebuild();
}

KeyboardShortcutsDialog::~KeyboardShortcutsDialog()
{
    // The application object outlives the dialog, so a filter still installed by an unfinished
    // wait is taken off here. If no wait is on, the call returns at once.
    watchPressesOutside(false);
}

// Climbs the parents to the nearest MaterialDialog. Returns null while the widget isn't inside
// one, so callers must check.
MaterialDialog *KeyboardShortcutsDialog::dialog() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *owner = qobject_cast<MaterialDialog *>(w))
            return owner;
    }
    return nullptr;
}

QWidget *KeyboardShortcutsDialog::keyCaptureTarget() const
{
    // Defined here because turning the pointer into a QWidget * needs the full class, which only
    // this file has.
    return m_keyCapture;
}

QString KeyboardShortcutsDialog::searchText() const
{
    return m_searchText->text();
}

// Three cases, in this order: a found chord selects the actions that have it; shortcut mode
// without a chord yet lets every action through; otherwise the label is compared with the typed
// text.
bool KeyboardShortcutsDialog::matches(AppAction action) const
{
    if (m_searchedShortcut)
        return m_controller.allShortcutsFor(action).contains(*m_searchedShortcut);
    if (m_searchByShortcut)
        return true;
    return searchTextMatches(actionLabel(action), m_searchText->text());
}

// Works out what the list shows under the current search: sections and actions in their fixed
// orders, with sections left out when no action of theirs matches. It is computed anew at each
// call and doesn't depend on which sections are open.
QList<KeyboardShortcutsDialog::Listed> KeyboardShortcutsDialog::listing() const
{
    QList<Listed> listed;
    for (AppActionSection section : allAppActionSections()) {
        Listed entry{section, {}};
        for (AppAction action : allAppActions()) {
            if (actionSection(action) == section && matches(action))
                entry.actions.append(action);
        }
        if (!entry.actions.isEmpty())
            listed.append(entry);
    }
    return listed;
}

QList<AppActionSection> KeyboardShortcutsDialog::listedSections() const
{
    QList<AppActionSection> sections;
    for (const Listed &entry : listing())
        sections.append(entry.section);
    return sections;
}

// Gives an empty list for a section the search has filtered out.
QList<AppAction> KeyboardShortcutsDialog::listedActions(AppActionSection section) const
{
    for (const Listed &entry : listing()) {
        if (entry.section == section)
            return entry.actions;
    }
    return {};
}

// Identifies the running search, or nothing if there is none. The prefixes keep the chord labelled
// "Ctrl+S" ("shortcut:Ctrl+S") apart from the same text typed as a name ("name:Ctrl+S"). Typing
// only spaces is no search, and shortcut mode counts as one only once a chord is there.
std::optional<QString> KeyboardShortcutsDialog::searchKey() const
{
    if (m_searchedShortcut)
        return QStringLiteral("shortcut:") + m_searchedShortcut->label();
    const QString trimmed = m_searchText->text().trimmed();
    if (!m_searchByShortcut && !trimmed.isEmpty())
        return QStringLiteral("name:") + trimmed;
    return std::nullopt;
}

void KeyboardShortcutsDialog::updateSearchKey()
{
    // A new search shows all its results expanded.
    const std::optional<QString> key = searchKey();
    // Compared with the last key so that a rebuild for another reason, such as a saved chord,
    // keeps the sections the user closed. "save" and "save " trim to the same key; "saved" is a
    // new search and opens everything again.
    if (key != m_currentSearchKey) {
        m_currentSearchKey = key;
        m_collapsedDuringSearch.clear();
    }
}

// Reads the stored key and not searchKey(), so updateSearchKey() must have run since the last
// change of the search; rebuild() does that first. During a search sections are open unless closed
// by hand, otherwise they are closed unless opened.
bool KeyboardShortcutsDialog::expanded(AppActionSection section) const
{
    if (m_currentSearchKey)
        return !m_collapsedDuringSearch.contains(section);
    return KeyboardShortcutsDialogSessionState::instance().expandedSections.contains(section);
}

bool KeyboardShortcutsDialog::isSectionExpanded(AppActionSection section) const
{
    return expanded(section);
}

void KeyboardShortcutsDialog::setExpanded(AppActionSection section, bool expand)
{
    // During a search only the search's own set changes, so clearing it brings back the
    // sections as they were.
    if (m_currentSearchKey) {
        if (expand)
            m_collapsedDuringSearch.remove(section);
        else
            m_collapsedDuringSearch.insert(section);
        return;
    }
    // A reference into the session state: the change is seen by the next dialog too.
    QSet<AppActionSection> &sections = KeyboardShortcutsDialogSessionState::instance().expandedSections;
    if (expand)
        sections.insert(section);
    else
        sections.remove(section);
}

// The header and its rows aren't altered in place; the new state shows through the rebuild.
void KeyboardShortcutsDialog::toggleSection(AppActionSection section)
{
    setExpanded(section, !expanded(section));
    rebuild();
}

void KeyboardShortcutsDialog::toggleAllSections()
{
    const QList<AppActionSection> sections = listedSections();
    // Decided once, before the loop, because setExpanded() changes what expanded() answers. With
    // three sections listed and one closed, the first click opens all three and the next closes
    // all three. Sections hidden by the search keep their state.
    const bool anyCollapsed =
        std::any_of(sections.cbegin(), sections.cend(), [this](AppActionSection s) { return !expanded(s); });
    for (AppActionSection section : sections)
        setExpanded(section, anyCollapsed);
    rebuild();
}

void KeyboardShortcutsDialog::toggleSearchByShortcut()
{
    // The mode and the chord change before the text is cleared: on leaving the mode, clearing can
    // already trigger a rebuild through textChanged, and that one must not see the old chord.
    m_searchByShortcut = !m_searchByShortcut;
    m_searchedShortcut.reset();
    m_searchText->clear();
    if (m_searchByShortcut)
        startWaitingForKeys();
    else
        stopWaitingForKeys();
    // Needed on the way out too: stopWaitingForKeys() returns early if a chord was already found,
    // and then hasn't refreshed the row.
    refreshSearchRow();
    rebuild();
}

// Begins, or begins again, the wait for a chord. The old chord is dropped, so the list shows all
// actions until a new one arrives.
void KeyboardShortcutsDialog::startWaitingForKeys()
{
    m_waitingForKeys = true;
    m_searchedShortcut.reset();
    m_searchText->clear();
    // The flag is set by now, so the capture widget treats the very first key after this as part
    // of the search.
    m_keyCapture->setFocus(Qt::OtherFocusReason);
    watchPressesOutside(true);
    refreshSearchRow();
    rebuild();
}

void KeyboardShortcutsDialog::stopWaitingForKeys()
{
    if (!m_waitingForKeys)
        return;
    // Cleared before the focus is released: the FocusOut that follows would otherwise call this
    // method again.
    m_waitingForKeys = false;
    watchPressesOutside(false);
    if (m_keyCapture->hasFocus())
        releaseFocus(m_keyCapture);
    refreshSearchRow();
}

// Handles one key press during the wait and consumes it in each case, so the result is true on
// every path.
bool KeyboardShortcutsDialog::handleCapturedKey(QKeyEvent *event)
{
    event->accept();
    constexpr Qt::KeyboardModifiers chordModifiers =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only a plain, first press of Escape leaves shortcut mode. With Ctrl held, for instance, it
    // goes on to be read as a chord, and a key held down doesn't toggle the mode through its
    // repeats.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && !(event->modifiers() & chordModifiers)) {
        toggleSearchByShortcut();
        return true;
    }
    const std::optional<AppShortcut> chord = shortcutFromKeyEvent(*event);
    // The press gave no chord, so the wait goes on and the next press is tried.
    if (!chord)
        return true;
    // Stored before the wait ends, so that the hint, the list and the result count all follow from
    // the new chord. Setting the text causes no rebuild in shortcut mode; the call below does it.
    m_searchedShortcut = chord;
    m_searchText->setText(chord->label());
    stopWaitingForKeys();
    rebuild();
    return true;
}

// Puts this object on the application as an event filter, or takes it off. The flag turns repeated
// calls into no-ops, which matters because a wait can be restarted while one is on. It is
// installed only during a wait, as it sees the events of the whole application.
void KeyboardShortcutsDialog::watchPressesOutside(bool watch)
{
    if (watch == m_watchingPresses)
        return;
    m_watchingPresses = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void KeyboardShortcutsDialog::refreshSearchRow()
{
    // Three hints for three states: searching by name, waiting for keys, and shortcut mode at
    // rest. The field is read-only in both shortcut states, since its text is then the label of a
    // chord and not typed input.
    m_searchField->setHint(!m_searchByShortcut ? kNameHint : m_waitingForKeys ? kWaitingHint : kShortcutHint);
    m_searchField->setReadOnly(m_searchByShortcut);
    m_searchByShortcutButton->setChecked(m_searchByShortcut);
}

// Serves two installations: on the application during a wait, for mouse presses, and on each
// control of the list, for arrow keys. The widget check comes before the casts because an
// application filter also gets events for objects that aren't widgets.
bool KeyboardShortcutsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A press outside the search row stops waiting for keys.
    if (event->type() == QEvent::MouseButtonPress && m_waitingForKeys && watched->isWidgetType()) {
        auto *pressed = static_cast<QWidget *>(watched);
        if (pressed != m_keyCapture && !m_keyCapture->isAncestorOf(pressed))
            stopWaitingForKeys();
        // The press isn't consumed: the control that was clicked still gets it after the wait has
        // ended.
        return false;
    }
    // Arrows move through the list: up and down from line to line, left and right in a line.
    if (event->type() == QEvent::KeyPress && m_list && watched->isWidgetType() &&
        m_list->isAncestorOf(static_cast<QWidget *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrows with a modifier are left to the control.
        if (key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
             key->key() == Qt::Key_Right)) {
            // Consumed even if there is nowhere to go, so at the edge of the list the key doesn't
            // reach the control or the scroll area.
            moveFocusInList(static_cast<QWidget *>(watched), key->key());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the focus within m_lines, where a line is either one section header or the controls of one
// action. Left and right step by one and stop at the ends: in a line of four, Right goes from
// index 1 to 2 but does nothing at 3. Up and down go to the first control of the neighbouring
// line, whatever the column was.
void KeyboardShortcutsDialog::moveFocusInList(QWidget *from, int key)
{
    for (qsizetype line = 0; line < m_lines.size(); ++line) {
        const qsizetype at = m_lines.at(line).indexOf(from);
        if (at < 0)
            continue;
        QWidget *target = nullptr;
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            const qsizetype next = at + (key == Qt::Key_Right ? 1 : -1);
            if (next >= 0 && next < m_lines.at(line).size())
                target = m_lines.at(line).at(next);
        } else {
            const qsizetype next = line + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < m_lines.size() && !m_lines.at(next).isEmpty())
                target = m_lines.at(next).constFirst();
        }
        if (target) {
            target->setFocus(Qt::TabFocusReason);
            // Scrolls just far enough to show the control, with 8 pixels to spare above or below.
            m_scroll->ensureWidgetVisible(target, 0, 8);
        }
        return;
    }
}

// Finds the chips of all kinds in the action's row; empty while the row isn't built.
QList<ShortcutChip *> KeyboardShortcutsDialog::chipsOf(AppAction action) const
{
    QWidget *row = actionRow(action);
    return row ? row->findChildren<ShortcutChip *>() : QList<ShortcutChip *>();
}

QWidget *KeyboardShortcutsDialog::actionRow(AppAction action) const
{
    // Null if the search leaves the action out or its section is closed, as such rows are never
    // built.
    return m_list ? m_list->findChild<QWidget *>(rowName(action)) : nullptr;
}

ShortcutsSectionHeader *KeyboardShortcutsDialog::sectionHeader(AppActionSection section) const
{
    if (!m_list)
        return nullptr;
    for (ShortcutsSectionHeader *header : m_list->findChildren<ShortcutsSectionHeader *>()) {
        if (header->section() == section)
            return header;
    }
    return nullptr;
}

QString KeyboardShortcutsDialog::emptyMessage() const
{
    // isVisibleTo() asks whether the message would show once the dialog does, so the answer is
    // right even before the dialog is on screen.
    return m_empty->isVisibleTo(this) ? m_empty->text() : QString();
}

// Makes the whole list anew and brings all that depends on it up to date. Connected to the
// controller's changed signal, so an edit need only save its chords. Old row pointers must not be
// kept across a call.
void KeyboardShortcutsDialog::rebuild()
{
    // First of all, since expanded() below depends on the stored key.
    updateSearchKey();
    const QList<Listed> listed = listing();

    // The focused control and the scroll position come back after the rebuild.
    QString focusedName;
    QString focusedRow;
    // Remembers two names: the control's own, and its row's as a fallback for when the control
    // itself is gone afterwards. A section header lies in no row and leaves the second empty.
    if (QWidget *focus = QApplication::focusWidget(); focus && m_list && m_list->isAncestorOf(focus)) {
        focusedName = focus->objectName();
        for (QWidget *w = focus; w && w != m_list; w = w->parentWidget()) {
            if (w->objectName().startsWith(QLatin1String("row:")))
                focusedRow = w->objectName();
        }
    }
    // Read before the old list is taken out, while the bar still belongs to it.
    const int scrolled = m_scroll->verticalScrollBar()->value();

    // Made in place, so its views take the dialog's theme from the start.
    auto *list = new QWidget(m_scroll->viewport());
    list->setObjectName(QStringLiteral("ShortcutsListContent"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 8, 8);
    rows->setSpacing(4);
    // Filled again in display order: each header here, each row's controls by buildRow(). Arrow
    // keys rely on that order.
    m_lines.clear();
    for (const Listed &entry : listed) {
        bool conflicts = false;
        bool suppressed = false;
        // Scanned for closed sections too, so that the header can point out a conflict or a
        // suppressed chord among rows that aren't shown. Only the actions that match the search
        // count.
        for (AppAction action : entry.actions) {
            for (const AppShortcut &chord : m_controller.shortcutsFor(action))
                conflicts = conflicts || !m_controller.conflictsFor(action, chord).isEmpty();
            suppressed = suppressed || !m_controller.suppressedShortcutsFor(action).isEmpty();
        }
        const bool open = expanded(entry.section);
        auto *header = new ShortcutsSectionHeader(entry.section, int(entry.actions.size()), open, conflicts,
                                                  suppressed, list);
        header->setObjectName(QStringLiteral("section:") + sectionName(entry.section));
        connect(header, &QAbstractButton::clicked, this,
                [this, section = entry.section] { toggleSection(section); });
        rows->addWidget(header);
        m_lines.append({header});
        if (!open)
            continue;
        for (AppAction action : entry.actions)
            rows->addWidget(buildRow(action, list));
    }
    rows->addStretch(1);
    // The controls are new after each rebuild, so each needs the filter for the arrow keys again.
    for (const auto &line : m_lines) {
        for (const auto &control : line)
            control->installEventFilter(this);
    }

    // The old list goes once the event that changed it has been handled: its buttons may be
    // the ones being pressed now.
    if (QWidget *old = m_scroll->takeWidget()) {
        // Hidden at once, because deleteLater() keeps it alive until control is back in the event
        // loop.
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(list);
    m_list = list;
    // Must follow setWidget(), which switches the background filling on.
    list->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setValue(scrolled);

    if (!focusedName.isEmpty() || !focusedRow.isEmpty()) {
        // The same control is looked for first. If it is gone, such as the remove button of a chip
        // just removed, the first control of the same row takes the focus. If the row is gone as
        // well, the focus isn't restored.
        QWidget *again = focusedName.isEmpty() ? nullptr : list->findChild<QWidget *>(focusedName);
        if (!again && !focusedRow.isEmpty()) {
            if (QWidget *row = list->findChild<QWidget *>(focusedRow)) {
                for (const auto &line : m_lines) {
                    if (!line.isEmpty() && row->isAncestorOf(line.constFirst()))
                        again = line.constFirst();
                }
            }
        }
        if (again)
            again->setFocus(Qt::OtherFocusReason);
    }

    // Nothing listed: a message in place of the list.
    const bool nothing = listed.isEmpty();
    m_scroll->setVisible(!nothing);
    m_empty->setVisible(nothing);
    m_empty->setText(!nothing ? QString()
                     : m_searchedShortcut
                         ? m_searchedShortcut->label() + QStringLiteral(" is not used by any action.")
                         : QStringLiteral("No shortcut name matches your search."));

    // Counts the actions in closed sections too: sections with 3 and 2 matches give 5, whether
    // open or not.
    int count = 0;
    for (const Listed &entry : listed)
        count += int(entry.actions.size());
    m_searchField->setResultCount(count);

    // The same test as in toggleAllSections(), so the icon and tooltip tell what the next click
    // will do.
    const bool anyCollapsed =
        std::any_of(listed.cbegin(), listed.cend(), [this](const Listed &e) { return !expanded(e.section); });
    m_expandAll->setIcon(anyCollapsed ? kExpandAllIcon : kCollapseAllIcon);
    AutoDismissTooltip::of(m_expandAll)
        ->setMessage(anyCollapsed ? QStringLiteral("Expand All") : QStringLiteral("Collapse All"));
    m_expandAll->setEnabled(!listed.isEmpty());
    m_resetAll->setEnabled(!m_controller.isAtFactoryDefaults());
}

// Builds one action's row: label, chips, buttons. It also appends the row's controls to m_lines,
// so it must be called in display order, right after the header of its section.
QWidget *KeyboardShortcutsDialog::buildRow(AppAction action, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(rowName(action));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(36, 2, 0, 2);
    layout->setSpacing(12);
    QList<QPointer<QWidget>> focusable;

    // Matches are marked only while searching by name.
    auto *label = new HighlightedText(
        actionLabel(action), m_searchByShortcut ? QString() : m_searchText->text(), TextRole::bodyLarge, row);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    label->setMinimumWidth(120);
    // Level with the first line of chips.
    label->setContentsMargins(0, (kRowLineHeight - label->fontMetrics().height()) / 2, 0, 0);
    layout->addWidget(label, 1, Qt::AlignTop);

    auto *chips = new QWidget(row);
    auto *flow = new ChipFlowLayout(chips);
    // With a line of 40 this gives (40 - 32) / 2 = 4 above and below, which centres an item 32
    // high.
    flow->setContentsMargins(0, (kRowLineHeight - 32) / 2, 0, (kRowLineHeight - 32) / 2);
    chips->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    chips->setMinimumWidth(kChipsMinimumWidth);
    const auto searched = [this](const AppShortcut &chord) {
        return m_searchedShortcut && *m_searchedShortcut == chord;
    };

    for (const AppShortcut &chord : m_controller.shortcutsFor(action)) {
        const QList<AppAction> conflicts = m_controller.conflictsFor(action, chord);
        auto *chip =
            new ShortcutChip(ShortcutChip::Kind::effective, chord,
                             conflicts.isEmpty() ? QStringLiteral("Change Shortcut")
                                                 : QStringLiteral("Also used by ") + labelsOf(conflicts),
                             chips);
        // The chip is named before its remove button, whose name is made from it. Both names come
        // out the same in the next rebuild, which is how the focus finds them.
        chip->setObjectName(chipName(action, chip->kind(), chord));
        chip->removeButton()->setObjectName(QStringLiteral("remove:") + chip->objectName());
        chip->setSearched(searched(chord));
        chip->setWarning(!conflicts.isEmpty());
        flow->addWidget(chip);
        focusable << chip << chip->removeButton();
        // The action and chord are captured by value, as the loop variables are gone when the
        // click comes.
        connect(chip, &QAbstractButton::clicked, this, [this, action, chord] {
            startDetached(recordShortcut(action, chord), QStringLiteral("while changing a shortcut"));
        });
        connect(chip, &ShortcutChip::removeRequested, this, [this, action, chord] {
            // The chords are read at the click and not when the row was built. setShortcuts() gets
            // the action's full remaining list, not just the one chord that goes.
            QList<AppShortcut> remaining = m_controller.shortcutsFor(action);
            remaining.removeAll(chord);
            startDetached(m_controller.setShortcuts(action, remaining),
                          QStringLiteral("while removing a shortcut"));
        });
    }
    for (const AppShortcut &chord : m_controller.suppressedShortcutsFor(action)) {
        const std::optional<AppAction> owner = m_controller.lockedOwnerFor(action, chord);
        auto *chip =
            new ShortcutChip(ShortcutChip::Kind::suppressed, chord,
                             QStringLiteral("Now reserved for ") + (owner ? actionLabel(*owner) : QString()) +
                                 QStringLiteral("; it no longer works here."),
                             chips);
        chip->setObjectName(chipName(action, chip->kind(), chord));
        chip->removeButton()->setObjectName(QStringLiteral("remove:") + chip->objectName());
        // Nothing to change: only its remove button acts.
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setCursor(Qt::ArrowCursor);
        flow->addWidget(chip);
        focusable << chip->removeButton();
        connect(chip, &ShortcutChip::removeRequested, this, [this, action] {
            // The effective chords no longer hold the suppressed ones.
            startDetached(m_controller.setShortcuts(action, m_controller.shortcutsFor(action)),
                          QStringLiteral("while removing a shortcut"));
        });
    }
    const QList<AppShortcut> viewer = viewerShortcuts(action);
    for (const AppShortcut &chord : lockedShortcuts(action)) {
        auto *chip = new ShortcutChip(
            ShortcutChip::Kind::locked, chord,
            viewer.contains(chord)
                ? QStringLiteral("Handled by the PDF viewer while it has the focus; it cannot be changed.")
                : QStringLiteral("Built in; it cannot be changed."),
            chips);
        chip->setObjectName(chipName(action, chip->kind(), chord));
        chip->setSearched(searched(chord));
        flow->addWidget(chip);
    }
    // "None" appears only if the action has no chip of any kind: effective, suppressed or locked.
    if (flow->count() == 0) {
        auto *none = new TextView(QStringLiteral("None"), TextRole::bodyMedium, chips);
        none->setObjectName(QStringLiteral("None"));
        none->setColorRole(&color::ColorScheme::onSurfaceVariant);
        none->setMinimumHeight(32);
        flow->addWidget(none);
    }
    layout->addWidget(chips, 1, Qt::AlignTop);

    // A fixed place for the row's buttons, so the chips of every row line up.
    auto *buttons = new QWidget(row);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttons->setFixedWidth(2 * kRowIconButtonSize);
    // The stretch pushes the buttons to the right edge, so the add button stays in the same place
    // whether or not a restore button precedes it.
    buttonRow->addStretch(1);
    if (m_controller.isCustomized(action)) {
        IconButton *restore = iconButton(kRestoreIcon, QStringLiteral("Restore Default Shortcuts"), buttons);
        restore->setObjectName(QStringLiteral("restore:") + actionId(action));
        restore->setFixedSize(kRowIconButtonSize, kRowIconButtonSize);
        buttonRow->addWidget(restore);
        focusable << restore;
        connect(restore, &QAbstractButton::clicked, this, [this, action] {
            startDetached(m_controller.resetAction(action),
                          QStringLiteral("while restoring default shortcuts"));
        });
    }
    if (isCustomizable(action)) {
        IconButton *add = iconButton(kAddIcon, QStringLiteral("Add Shortcut"), buttons);
        add->setObjectName(QStringLiteral("add:") + actionId(action));
        add->setFixedSize(kRowIconButtonSize, kRowIconButtonSize);
        buttonRow->addWidget(add);
        focusable << add;
        connect(add, &QAbstractButton::clicked, this, [this, action] {
            startDetached(recordShortcut(action, std::nullopt), QStringLiteral("while adding a shortcut"));
        });
    }
    layout->addWidget(buttons, 0, Qt::AlignTop);
    // A row without controls adds no line, so up and down pass over it instead of stopping at an
    // empty one.
    if (!focusable.isEmpty())
        m_lines.append(focusable);
    return row;
}

// Asks first, then resets. After the wait it uses only its local pointer and no members, because
// the dialog may have been closed meanwhile.
QCoro::Task<> KeyboardShortcutsDialog::confirmResetAll()
{
    auto *text = new TextView(QStringLiteral("Every action will go back to its default keyboard shortcuts."),
                              TextRole::bodyMedium);
    text->setWordWrap(true);
    text->setColorRole(&color::ColorScheme::onSurfaceVariant);
    MaterialDialog *ask = MaterialDialog::open(this, QStringLiteral("Reset all shortcuts?"), text);
    ask->setObjectName(QStringLiteral("ResetAllShortcutsDialog"));
    ask->addCloseAction(QStringLiteral("Cancel"), ButtonVariant::text, false);
    ask->addCloseAction(QStringLiteral("Reset"), ButtonVariant::filled, true);
    QPointer<KeyboardShortcutsController> controller(&m_controller);
    const QVariant answer = co_await ask->result();
    // Only the Reset button yields true; Cancel, or a result without a value, changes nothing. The
    // pointer is null if the controller was destroyed during the wait.
    if (answer != QVariant(true) || !controller)
        co_return;
    co_await controller->resetToFactoryDefaults();
}

// Records a chord and stores it for the action, in place of the replaced one or as an addition if
// that is empty. The parameters are taken by value because they are still needed after the waits.
QCoro::Task<> KeyboardShortcutsDialog::recordShortcut(AppAction action, std::optional<AppShortcut> replaced)
{
    QPointer<KeyboardShortcutsController> controller(&m_controller);
    const std::optional<AppShortcut> chord =
        co_await ShortcutRecorderDialog::record(this, m_controller, action, replaced);
    if (!chord || !controller)
        co_return;
    // The chord leaves every action that has it first.
    for (AppAction other : controller->conflictsFor(action, *chord)) {
        // Each other action is saved without the chord before this action gets it, so at no point
        // do the saved lists give it to both.
        QList<AppShortcut> remaining = controller->shortcutsFor(other);
        remaining.removeAll(*chord);
        co_await controller->setShortcuts(other, remaining);
        // Checked after every save, since the controller can go away during any of the waits.
        if (!controller)
            co_return;
    }
    QList<AppShortcut> shortcuts = controller->shortcutsFor(action);
    // A changed chord keeps its place: replacing the second of three gives first, new, third. If
    // nothing is replaced, or the old chord has vanished in the meantime, the index is -1 and the
    // new one goes to the end.
    const qsizetype at = replaced ? shortcuts.indexOf(*replaced) : -1;
    if (at >= 0)
        shortcuts[at] = *chord;
    else
        shortcuts.append(*chord);
    co_await controller->setShortcuts(action, shortcuts);
}

} // namespace quillmere
