#pragma once

#include "theme/app_theme.h"
#include "views/dialogs/legal_text_markup.h"

#include <QLabel>
#include <QString>

namespace quillmere {

// The terms of use and the licence as the user reads them: a selectable, wrapping text.
class LegalText : public QLabel
{
    Q_OBJECT

public:
    explicit LegalText(const QString &text, QWidget *parent = nullptr);

    QString source() const { return m_source; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QString m_source;
};

} // namespace quillmere
