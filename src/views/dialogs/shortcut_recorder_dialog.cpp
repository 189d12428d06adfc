/*
 * Records one key chord for an action and judges whether it can be saved. Key events reach
 * event(), which hands presses to handleKeyPress(); that closes the dialog or passes a chord to
 * record(). There the chord is stored with its verdict from evaluateRecordedShortcut(), and
 * refresh() brings the box, the message and the Save button in line with both. The static record()
 * wraps all this in a coroutine that opens the dialog and returns the saved chord. Nothing here
 * changes the shortcuts themselves: the controller is only asked about conflicts and existing
 * chords.
 */
#include "views/dialogs/shortcut_recorder_dialog.h"

#include "controllers/keyboard_shortcuts_controller.h"
#include "input/app_action_dispatcher.h"
#include "input/key_event_shortcut.h"
#include "theme/theme_notifier.h"
#include "views/material/focus_scope.h"
#include "views/material/material_dialog.h"
#include "views/material/text_view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace quillmere {

namespace {

constexpr int kBoxMinimumWidth = 160;
constexpr int kBoxPadding = 12;
constexpr int kBoxSidePadding = 24;

// The modifiers that make a key press more than a plain one. The keypad flag is left out on
// purpose, so Enter on the numeric keypad still counts as plain.
constexpr Qt::KeyboardModifiers kChordModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QString labelsOf(const QList<AppAction> &actions)
{
    QStringList labels;
    for (AppAction action : actions)
        labels << actionLabel(action);
    return labels.join(QStringLiteral(", "));
}

// The framed box that shows the recorded chord.
class ChordBox : public QWidget
{
public:
    explicit ChordBox(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(appTheme(this).color(&color::ColorScheme::outline), 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the middle of the 1 pixel pen on pixel centres, so the frame
        // stays sharp and within the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

} // namespace

std::optional<QString> shortcutRefusalFor(const AppShortcut &chord)
{
    switch (chord.key) {
    case LogicalKey::escape:
    case LogicalKey::tab:
    case LogicalKey::enter:
    case LogicalKey::numpadEnter:
        return QStringLiteral("Tab, Enter and Escape cannot be used in shortcuts.");
    default:
        break;
    }
    // Shift alone is not enough: Shift+A is refused, while Ctrl+A, F5 and Shift+F5 pass.
    if (!chord.meta && !chord.control && !chord.alt && !isFunctionKey(chord.key))
        return QStringLiteral("Hold at least one of Ctrl or Alt with the key.");
    return std::nullopt;
}

// The checks run from hard refusals to mere warnings, and the first that applies decides. The
// braces fill message, isError, canSave and reassign in that order.
RecordedShortcutVerdict evaluateRecordedShortcut(const KeyboardShortcutsController &controller,
                                                 AppAction action, const std::optional<AppShortcut> &replaced,
                                                 const AppShortcut &chord)
{
    if (const std::optional<QString> refusal = shortcutRefusalFor(chord))
        return {*refusal, true, false, false};
    const QList<AppAction> conflicts = controller.conflictsFor(action, chord);
    // One locked owner is enough to refuse the chord, so all conflicts are checked before a
    // reassignment is offered.
    for (AppAction other : conflicts) {
        if (lockedShortcuts(other).contains(chord))
            return {QStringLiteral("Used by ") + actionLabel(other) +
                        QStringLiteral(", where it cannot be changed."),
                    true, false, false};
    }
    // An empty `replaced` differs from every chord, so when adding, a chord the action already has
    // is refused. When changing a chord, pressing the same one again gets past this check.
    if (chord != replaced && controller.allShortcutsFor(action).contains(chord))
        return {actionLabel(action) + QStringLiteral(" already has this shortcut."), true, false, false};
    if (!conflicts.isEmpty())
        return {QStringLiteral("Used by ") + labelsOf(conflicts) +
                    QStringLiteral(": it will be removed from there."),
                false, true, true};
    // Only a warning, the chord can still be saved. A chord that also has conflicts gets the
    // reassignment message instead.
    if (AppActionDispatcher::isReservedForText(chord))
        return {QStringLiteral("It will not work while a text field has the focus."), false, true, false};
    return {QString(), false, true, false};
}

// The members are initialised in the order of their declaration, so m_box exists by the time it
// becomes the parent of m_chordText.
ShortcutRecorderDialog::ShortcutRecorderDialog(KeyboardShortcutsController &controller, AppAction action,
                                               std::optional<AppShortcut> replaced, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_action(action)
    , m_replaced(replaced)
    , m_box(new ChordBox(this))
    , m_chordText(new TextView(QString(), TextRole::titleMedium, m_box))
    , m_message(new TextView(QString(), TextRole::bodyMedium, this))
{
    setObjectName(QStringLiteral("ShortcutRecorder"));
    // Every key is the user's answer, Tab and arrows included, so the focus stays here.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("New shortcut for ") + actionLabel(action));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *instruction =
        new TextView(QStringLiteral("Press the new key combination, then Enter to save; Escape cancels."),
                     TextRole::bodyMedium, this);
    instruction->setWordWrap(true);
    instruction->setColorRole(&color::ColorScheme::onSurfaceVariant);
    column->addWidget(instruction);

    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(kBoxSidePadding, kBoxPadding, kBoxSidePadding, kBoxPadding);
    m_chordText->setObjectName(QStringLiteral("RecordedChord"));
    m_chordText->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(m_chordText);
    m_box->setMinimumWidth(kBoxMinimumWidth);
    column->addWidget(m_box, 0, Qt::AlignHCenter);

    m_message->setObjectName(QStringLiteral("RecorderMessage"));
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    // There is no save button yet; refresh() skips it here and open() calls it again once the
    // button exists.
    refresh();
}

MaterialDialog *ShortcutRecorderDialog::open(QWidget *context, KeyboardShortcutsController &controller,
                                             AppAction action, std::optional<AppShortcut> replaced)
{
    auto *content = new ShortcutRecorderDialog(controller, action, replaced);
    MaterialDialog *dialog = MaterialDialog::open(context, actionLabel(action), content);
    dialog->setObjectName(QStringLiteral("ShortcutRecorderDialog"));
    dialog->setContentWidth(kContentWidth);
    dialog->addCloseAction(QStringLiteral("Cancel"), ButtonVariant::text);
    // The click closes the dialog only after checking the verdict, with the same answer, true,
    // that a plain Enter gives.
    content->m_saveButton = dialog->addAction(QStringLiteral("Save"), ButtonVariant::filled, [content] {
        if (content->m_verdict.canSave && content->m_recorded)
            content->dialog()->done(true);
    });
    // Brings the new button to the current state: with nothing recorded, it starts disabled.
    content->refresh();
    content->setFocus(Qt::PopupFocusReason);
    return dialog;
}

QCoro::Task<std::optional<AppShortcut>>
ShortcutRecorderDialog::record(QWidget *context, KeyboardShortcutsController &controller, AppAction action,
                               std::optional<AppShortcut> replaced)
{
    MaterialDialog *dialog = open(context, controller, action, replaced);
    // The cast holds because open() has just built the dialog around a ShortcutRecorderDialog.
    QPointer<ShortcutRecorderDialog> content(static_cast<ShortcutRecorderDialog *>(dialog->content()));
    // Read as the dialog closes: its content is gone by the time the answer arrives here.
    auto saved = std::make_shared<std::optional<AppShortcut>>();
    // The handler and this coroutine share `saved`, so the chord outlives the content it is copied
    // from. Any answer but true leaves it empty.
    QObject::connect(dialog, &MaterialDialog::finished, dialog, [content, saved](const QVariant &answer) {
        if (answer == QVariant(true) && content)
            *saved = content->recorded();
    });
    const QVariant answer = co_await dialog->result();
    if (answer != QVariant(true))
        co_return std::nullopt;
    co_return *saved;
}

// Walks up all the parents, as the content need not be a direct child of the dialog. Null when the
// widget is used on its own, so the key handling checks for it.
MaterialDialog *ShortcutRecorderDialog::dialog() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *dialog = qobject_cast<MaterialDialog *>(w))
            return dialog;
    }
    return nullptr;
}

QString ShortcutRecorderDialog::shownChord() const
{
    return m_chordText->text();
}

QString ShortcutRecorderDialog::message() const
{
    return m_message->text();
}

void ShortcutRecorderDialog::record(const AppShortcut &chord)
{
    m_recorded = chord;
    m_verdict = evaluateRecordedShortcut(m_controller, m_action, m_replaced, chord);
    refresh();
}

// Key presses are taken here and not in keyPressEvent(), because QWidget::event() would first use
// Tab and Shift+Tab to move the focus.
bool ShortcutRecorderDialog::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no action runs: the keys pressed here are the answer.
        event->accept();
        return true;
    case QEvent::KeyPress:
        handleKeyPress(static_cast<QKeyEvent *>(event));
        return true;
    case QEvent::KeyRelease:
        // Accepted so that the release does not travel on to the parent widgets.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void ShortcutRecorderDialog::handleKeyPress(QKeyEvent *event)
{
    event->accept();
    // A key held down counts once; its repeats are swallowed without recording again.
    if (event->isAutoRepeat())
        return;
    // Escape and Enter act on the dialog only when plain. With Ctrl, Shift, Alt or Meta held they
    // are treated like any other key.
    const bool plain = (event->modifiers() & kChordModifiers) == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        if (MaterialDialog *owner = dialog())
            owner->done();
        return;
    }
    // When there is nothing to save, Enter falls through to the recording below, where
    // shortcutRefusalFor() has a message for it.
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_verdict.canSave &&
        m_recorded) {
        if (MaterialDialog *owner = dialog())
            owner->done(true);
        return;
    }
    // Without a chord from the event, the earlier recording and its verdict stay.
    if (const std::optional<AppShortcut> chord = shortcutFromKeyEvent(*event))
        record(*chord);
}

void ShortcutRecorderDialog::refresh()
{
    if (m_recorded) {
        m_chordText->setText(m_recorded->label());
        m_chordText->setColorRole(&color::ColorScheme::onSurface);
    } else {
        m_chordText->setText(QStringLiteral("Waiting for keys…"));
        m_chordText->setColorRole(&color::ColorScheme::onSurfaceVariant);
    }
    m_message->setText(m_verdict.message);
    m_message->setVisible(!m_verdict.message.isEmpty());
    m_message->setColorRole(m_verdict.isError ? &color::ColorScheme::error
                                              : &color::ColorScheme::onSurfaceVariant);
    // Null during the constructor, and again once the button is destroyed, since it is held by a
    // QPointer.
    if (m_saveButton) {
        m_saveButton->setText(m_verdict.reassign ? QStringLiteral("Reassign") : QStringLiteral("Save"));
        m_saveButton->setEnabled(m_recorded && m_verdict.canSave);
    }
}

} // namespace quillmere
