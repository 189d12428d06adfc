#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace quillmere {

class EditableText;
class TypingPanelField;

// What the search field shows besides the text: which buttons it offers and the match count.
struct SearchFieldMatchState
{
    bool hasPreviousAction = false;
    bool hasNextAction = false;
    std::optional<int> currentIndex;
    std::optional<int> resultCount;
    std::optional<bool> hasPrevious;
    std::optional<bool> hasNext;

    bool operator==(const SearchFieldMatchState &) const = default;
};

// "3 / 12", "12" without a current match, or nothing (no results, or no text).
std::optional<QString> searchFieldCounterText(const SearchFieldMatchState &state, const QString &text);
bool isSearchFieldPreviousAvailable(const SearchFieldMatchState &state);
bool isSearchFieldNextAvailable(const SearchFieldMatchState &state);

// The pill-shaped search field: search icon, the text, a match counter and the Previous,
// Next, Stop and Clear buttons. It sits, at most 660 wide, inside a TypingPanelField. Escape
// in the field (when the caller's key handler does not take it) only gives up the focus; a
// press outside the pill does too (unless it comes from touch).
class AppSearchField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 660;
    static constexpr int kButtonSize = 36;

    // Returns true when it consumed the key.
    using KeyHandler = std::function<bool(QKeyEvent *event)>;
    using Action = std::function<void()>;

    AppSearchField(EditableText *text, const QString &hint, QWidget *parent = nullptr);
    ~AppSearchField() override;

    EditableText *text() const { return m_text; }
    void setText(EditableText *text);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

    void setKeyHandler(KeyHandler handler) { m_keyHandler = std::move(handler); }
    // Called when the user changes the text by typing.
    void setOnChanged(std::function<void(const QString &)> onChanged) { m_onChanged = std::move(onChanged); }
    // Called after the Clear button emptied the text.
    void setOnCleared(Action onCleared) { m_onCleared = std::move(onCleared); }
    void setOnTapped(Action onTapped) { m_onTapped = std::move(onTapped); }

    // A button shows only for a given action.
    void setPreviousAction(Action action);
    void setNextAction(Action action);
    void setStopAction(Action action);
    void setCurrentIndex(std::optional<int> index);
    void setResultCount(std::optional<int> count);
    void setHasPrevious(std::optional<bool> available);
    void setHasNext(std::optional<bool> available);
    SearchFieldMatchState matchState() const;

    // Takes the focus when first shown.
    void setAutofocus(bool autofocus) { m_autofocus = autofocus; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setMaximumFieldWidth(int width);

    // The text input of the field in place (the typing panel has a copy of its own).
    QLineEdit *input() const;
    TypingPanelField *typingPanelField() const { return m_typingPanel; }
    // The counter's text as shown, empty when hidden.
    QString counterText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class SearchFieldPill;
    QWidget *buildPill(QWidget *parent);
    void refresh();
    void placeField();
    bool handleKey(QLineEdit *input, QKeyEvent *event);

    EditableText *m_text;
    QString m_hint;
    KeyHandler m_keyHandler;
    std::function<void(const QString &)> m_onChanged;
    Action m_onCleared;
    Action m_onTapped;
    Action m_previous;
    Action m_next;
    Action m_stop;
    std::optional<int> m_currentIndex;
    std::optional<int> m_resultCount;
    std::optional<bool> m_hasPrevious;
    std::optional<bool> m_hasNext;
    bool m_autofocus = false;
    bool m_autofocusDone = false;
    bool m_readOnly = false;
    int m_maximumFieldWidth = kMaximumWidth;
    TypingPanelField *m_typingPanel;
    QList<QPointer<QWidget>> m_pills;
};

} // namespace quillmere
