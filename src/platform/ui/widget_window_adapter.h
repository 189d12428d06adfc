#pragma once

#include "services/window_state_service.h"

#include <QPointer>
#include <QWidget>

namespace quillmere {

// A top-level widget as the window state service sees it: its content area (without the
// frame the window manager adds), and while maximized the geometry it returns to.
class WidgetWindowAdapter : public WindowStateWindowAdapter
{
public:
    explicit WidgetWindowAdapter(QWidget *window);

    std::optional<QRectF> getNormalBounds() const override;
    QPointF getPosition() const override;
    QSizeF getSize() const override;
    void setBounds(const QRectF &bounds) override;
    void maximize() override;
    bool isMaximized() const override;

private:
    QPointer<QWidget> m_window;
};

} // namespace quillmere
