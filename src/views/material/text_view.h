#pragma once

#include "theme/app_theme.h"

#include <QLabel>

namespace quillmere {

// A label set in a role of the type scale and coloured by a scheme role; follows theme
// changes on its own.
class TextView : public QLabel
{
    Q_OBJECT

public:
    TextView(const QString &text, TextRole role, QWidget *parent = nullptr);

    void setTextRole(TextRole role);
    void setTextStyle(const TextStyle &style);
    void setColorRole(ColorRole role, qreal opacity = 1.0);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    ColorRole m_colorRole = &color::ColorScheme::onSurface;
    qreal m_opacity = 1.0;
};

} // namespace quillmere
