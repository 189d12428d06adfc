#pragma once

#include <QWidget>

namespace quillmere {

// Material 3 filled card: a rounded surface that holds its children in whatever layout is
// set on it.
class CardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 12;

    explicit CardView(QWidget *parent = nullptr);

    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = kRadius;
};

} // namespace quillmere
