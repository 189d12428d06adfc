#pragma once

#include "controllers/settings_resetter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace quillmere {

class AppActionHandlers;
class AppSearchField;
class EditableText;
class HighlightedText;
class IconButton;
class TextView;

// The Settings destination: every setting as a card, grouped in sections, with a search
// field that filters the cards (label, description, restart note) and a reset button per
// section whose message offers "Undo". Everything shown follows the controllers.
class SettingsPage : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 840;
    static constexpr int kPadding = 24;
    static constexpr int kCompactPadding = 16;
    static constexpr int kCompactBelowWidth = 600;

    explicit SettingsPage(QWidget *parent = nullptr);
    ~SettingsPage() override;

    QString query() const { return m_query; }
    // What typing does: the cards are filtered and the matches highlighted.
    void setQuery(const QString &query);
    AppSearchField *searchField() const { return m_searchField; }
    void focusSearchField();

    // Over the sections shown now; what the search field's counter shows for a query.
    int resultCount() const;
    QList<SettingsGroup> shownSections() const;
    QStringList shownItemLabels() const;
    bool isNoMatchTextShown() const;
    // Null for a section this platform does not list.
    IconButton *sectionResetButton(SettingsGroup group) const;
    // The switch, drop-down or button of the item labelled `label`, or null.
    QWidget *itemControl(const QString &label) const;
    // The restart note's text; empty for an item that needs no restart.
    QString restartBadgeText(const QString &label) const;

    // Resets `group` and offers to undo it in a message.
    QCoro::Task<> resetGroup(SettingsGroup group);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item;
    struct Section;

    void buildSections(QVBoxLayout *layout);
    Section &addSection(QVBoxLayout *layout, SettingsGroup group);
    Item &addItem(Section &section, QVBoxLayout *layout, const QString &label, const QString &description,
                  uint icon, QWidget *control, bool requiresRestart = false);
    void attachControllers();
    void refreshValues();
    void applyQuery();
    const Item *findItem(const QString &label) const;
    bool matches(const Item &item) const;

    QList<Section *> m_sections;
    EditableText *m_searchText;
    AppSearchField *m_searchField;
    TextView *m_noMatch;
    QWidget *m_content;
    AppActionHandlers *m_handlers;
    QString m_query;
    bool m_attached = false;
};

} // namespace quillmere
