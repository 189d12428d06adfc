#pragma once

#include "shortcuts/app_action.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace quillmere {

class AppSearchField;
class EditableText;
class IconButton;
class KeyboardShortcutsController;
class MaterialDialog;
class ShortcutChip;
class ShortcutsSectionHeader;
class TextView;

// Shows the keyboard shortcuts dialog over `context`'s window with the sections in `expand`
// expanded besides those the user expanded earlier in the run, and finishes when it closes.
// `context` must see the shortcuts controller (KeyboardShortcutsScope).
QCoro::Task<> showKeyboardShortcutsDialog(QWidget *context, QSet<AppActionSection> expand = {});

// The keyboard shortcuts dialog: every action by section with its chords, search by name or by
// chord, and adding, changing, removing and restoring chords. Everything goes through the
// shortcuts controller; the dialog keeps only which sections are expanded.
class KeyboardShortcutsDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{760, 680};
    // Below this in either dimension the dialog covers the window.
    static constexpr QSize kFillWindowBelow{600, 600};

    // Opens the dialog (see showKeyboardShortcutsDialog) without waiting for it.
    static MaterialDialog *open(QWidget *context, const QSet<AppActionSection> &expand = {});

    explicit KeyboardShortcutsDialog(KeyboardShortcutsController &controller, QWidget *parent = nullptr);
    ~KeyboardShortcutsDialog() override;

    // What is listed now.
    QList<AppActionSection> listedSections() const;
    QList<AppAction> listedActions(AppActionSection section) const;
    bool isSectionExpanded(AppActionSection section) const;
    // The centred message shown when nothing is listed, or empty.
    QString emptyMessage() const;
    ShortcutsSectionHeader *sectionHeader(AppActionSection section) const;
    // The row of an action, when its section is expanded.
    QWidget *actionRow(AppAction action) const;
    QList<ShortcutChip *> chipsOf(AppAction action) const;

    AppSearchField *searchField() const { return m_searchField; }
    QWidget *keyCaptureTarget() const;
    IconButton *expandAllButton() const { return m_expandAll; }
    IconButton *resetAllButton() const { return m_resetAll; }
    IconButton *closeButton() const { return m_close; }
    IconButton *searchByShortcutButton() const { return m_searchByShortcutButton; }

    QString searchText() const;
    bool isSearchByShortcut() const { return m_searchByShortcut; }
    bool isWaitingForKeys() const { return m_waitingForKeys; }
    std::optional<AppShortcut> searchedShortcut() const { return m_searchedShortcut; }

    // What the controls do.
    void toggleSearchByShortcut();
    void startWaitingForKeys();
    void stopWaitingForKeys();
    void toggleSection(AppActionSection section);
    void toggleAllSections();
    QCoro::Task<> confirmResetAll();
    // Records a chord for `action` in place of `replaced` (none: a new chord) and saves it,
    // taking it from the actions that had it.
    QCoro::Task<> recordShortcut(AppAction action, std::optional<AppShortcut> replaced);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class KeyCaptureTarget;
    friend class KeyCaptureTarget;

    struct Listed
    {
        AppActionSection section;
        QList<AppAction> actions;
    };

    QList<Listed> listing() const;
    bool matches(AppAction action) const;
    std::optional<QString> searchKey() const;
    void updateSearchKey();
    bool expanded(AppActionSection section) const;
    void setExpanded(AppActionSection section, bool expanded);
    void rebuild();
    QWidget *buildRow(AppAction action, QWidget *parent);
    void refreshSearchRow();
    bool handleCapturedKey(QKeyEvent *event);
    void watchPressesOutside(bool watch);
    void moveFocusInList(QWidget *from, int key);
    MaterialDialog *dialog() const;

    KeyboardShortcutsController &m_controller;
    EditableText *m_searchText;
    bool m_searchByShortcut = false;
    bool m_waitingForKeys = false;
    std::optional<AppShortcut> m_searchedShortcut;
    std::optional<QString> m_currentSearchKey;
    QSet<AppActionSection> m_collapsedDuringSearch;

    IconButton *m_expandAll;
    IconButton *m_resetAll;
    IconButton *m_close;
    KeyCaptureTarget *m_keyCapture;
    AppSearchField *m_searchField;
    IconButton *m_searchByShortcutButton;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_list;
    TextView *m_empty;
    // The focusable controls of the list, line by line (a header or an action row).
    QList<QList<QPointer<QWidget>>> m_lines;
    bool m_watchingPresses = false;
};

} // namespace quillmere
