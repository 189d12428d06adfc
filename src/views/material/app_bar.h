#pragma once

#include "theme/app_theme.h"

#include <QWidget>

class QHBoxLayout;

namespace quillmere {

class TextView;

// Material 3 small top app bar: leading button, title, and a row of trailing actions.
class AppBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 64;

    explicit AppBar(QWidget *parent = nullptr);

    void setBackgroundRole(ColorRole role);
    void setLeading(QWidget *leading);
    void setTitle(const QString &title);
    QString title() const;
    // Trailing actions are kept in the order they are added.
    void addAction(QWidget *action);
    QHBoxLayout *actionRow() const { return m_actions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorRole m_background = &color::ColorScheme::surface;
    QHBoxLayout *m_row;
    QHBoxLayout *m_actions;
    TextView *m_title;
};

} // namespace quillmere
