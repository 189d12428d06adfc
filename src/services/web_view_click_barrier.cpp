#include "services/web_view_click_barrier.h"

#include <QPointer>

namespace quillmere {

WebViewClickBarrier::WebViewClickBarrier(QObject *parent)
    : QObject(parent)
{}

WebViewClickBarrier &WebViewClickBarrier::instance()
{
    static WebViewClickBarrier barrier;
    return barrier;
}

WebViewClickBarrier::Lower WebViewClickBarrier::raise(std::function<void()> onClick)
{
    auto entry = std::make_shared<Entry>(Entry{std::move(onClick)});
    m_clickOperations.append(entry);
    return [self = QPointer<WebViewClickBarrier>(this), weak = std::weak_ptr<Entry>(entry)] {
        if (!self)
            return;
        if (const auto held = weak.lock())
            self->m_clickOperations.removeOne(held);
    };
}

void WebViewClickBarrier::handleWebViewClick()
{
    // A click operation usually closes its popover, which lowers the barrier meanwhile.
    const QList<std::shared_ptr<Entry>> raised = m_clickOperations;
    for (const auto &entry : raised) {
        if (m_clickOperations.contains(entry) && entry->onClick)
            entry->onClick();
    }
}

} // namespace quillmere
