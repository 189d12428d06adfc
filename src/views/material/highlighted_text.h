#pragma once

#include "views/material/text_view.h"

namespace quillmere {

// A label whose matches of a search query are highlighted with the theme's search
// highlight style (used by filtered lists and search results).
class HighlightedText : public TextView
{
    Q_OBJECT

public:
    HighlightedText(const QString &text, const QString &query, TextRole role, QWidget *parent = nullptr);

    QString plainText() const { return m_text; }
    QString query() const { return m_query; }
    void setPlainText(const QString &text);
    void setQuery(const QString &query);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QString m_text;
    QString m_query;
    QString m_html;
};

} // namespace quillmere
