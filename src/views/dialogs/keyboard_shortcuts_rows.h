#pragma once

#include "shortcuts/app_action.h"
#include "views/material/material_button_base.h"

#include <QLayout>
#include <QList>
#include <QWidget>

namespace quillmere {

class IconButton;
class SymbolIconView;

// Lays its items out in lines, wrapping to the next line when the width runs out (the chips of
// an action row).
class ChipFlowLayout : public QLayout
{
public:
    explicit ChipFlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~ChipFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};

// One chord of an action, as a chip: an effective chord (press to change it), a chord that no
// longer works (struck through), or a built-in one that cannot be changed. The first two have
// a remove button.
class ShortcutChip : public MaterialButtonBase
{
    Q_OBJECT

public:
    enum class Kind { effective, suppressed, locked };

    ShortcutChip(Kind kind, const AppShortcut &chord, const QString &tooltip, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    AppShortcut chord() const { return m_chord; }
    QString label() const { return m_label; }
    // The chord searched for: bold, on the primary container colour.
    void setSearched(bool searched);
    bool isSearched() const { return m_searched; }
    // A warning glyph: the chord has conflicts, or no longer works.
    void setWarning(bool warning);
    bool hasWarning() const { return m_warning; }
    MaterialButtonBase *removeButton() const { return m_remove; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    int leadingWidth() const;

    Kind m_kind;
    AppShortcut m_chord;
    QString m_label;
    bool m_searched = false;
    bool m_warning = false;
    MaterialButtonBase *m_remove = nullptr;
};

// The header of a section: the expand arrow, the title, the number of listed actions and the
// warnings of the section. Pressing it expands or collapses the section.
class ShortcutsSectionHeader : public MaterialButtonBase
{
    Q_OBJECT

public:
    ShortcutsSectionHeader(AppActionSection section, int count, bool expanded, bool hasConflicts,
                           bool hasSuppressed, QWidget *parent = nullptr);

    AppActionSection section() const { return m_section; }
    bool isExpanded() const { return m_expanded; }
    QString countText() const;
    // The warning glyphs shown, by their tooltips.
    QStringList warnings() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppActionSection m_section;
    int m_count;
    bool m_expanded;
    SymbolIconView *m_arrow;
};

} // namespace quillmere
