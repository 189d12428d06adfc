/*
 * Builds the note shown in a tab without content, and swaps one content widget of a tab for
 * another.
 */
#include "views/reader/tab_note.h"

#include "theme/color/color_scheme.h"
#include "views/material/text_view.h"

#include <QLayout>

namespace quillmere {

TextView *tabNote(const QString &text, QWidget *parent)
{
    auto *label = new TextView(text, TextRole::bodyMedium, parent);
    label->setColorRole(&color::ColorScheme::onSurfaceVariant);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(16, 16, 16, 16);
    return label;
}

void replaceTabContent(QWidget *tab, QPointer<QWidget> &current, QWidget *content)
{
    // Null on the first call or when the old content was already destroyed; otherwise it is hidden
    // now, since its deletion waits for the event loop.
    if (current) {
        tab->layout()->removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = content;
    tab->layout()->addWidget(content);
    content->show();
}

} // namespace quillmere
