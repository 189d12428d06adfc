#include "platform/ui/widget_window_adapter.h"

namespace quillmere {

WidgetWindowAdapter::WidgetWindowAdapter(QWidget *window)
    : m_window(window)
{}

std::optional<QRectF> WidgetWindowAdapter::getNormalBounds() const
{
    if (!m_window)
        return std::nullopt;
    // While maximized this is the geometry the window returns to, which is what is worth
    // restoring under the maximized flag.
    const QRect normal = m_window->normalGeometry();
    if (normal.isEmpty())
        return std::nullopt;
    return QRectF(normal);
}

QPointF WidgetWindowAdapter::getPosition() const
{
    return m_window ? QPointF(m_window->geometry().topLeft()) : QPointF();
}

QSizeF WidgetWindowAdapter::getSize() const
{
    return m_window ? QSizeF(m_window->size()) : QSizeF();
}

void WidgetWindowAdapter::setBounds(const QRectF &bounds)
{
    if (m_window)
        m_window->setGeometry(bounds.toRect());
}

void WidgetWindowAdapter::maximize()
{
    // On a hidden window the state takes effect when it is shown.
    if (m_window)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

bool WidgetWindowAdapter::isMaximized() const
{
    return m_window && m_window->isMaximized();
}

} // namespace quillmere
