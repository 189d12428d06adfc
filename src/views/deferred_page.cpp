#include "views/deferred_page.h"

#include <QVBoxLayout>

namespace quillmere {

DeferredPage::DeferredPage(Builder builder, QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget *DeferredPage::content()
{
    if (!m_content && m_builder) {
        m_content = std::exchange(m_builder, {})();
        if (m_content) {
            layout()->addWidget(m_content);
            // Shown now rather than when the layout gets round to it, so that whoever showed
            // this page finds the content's widgets visible (focus requests, size hints).
            if (isVisible())
                m_content->show();
        }
    }
    return m_content;
}

QWidget *DeferredPage::contentOf(QWidget *page)
{
    if (auto *deferred = qobject_cast<DeferredPage *>(page))
        return deferred->content();
    return page;
}

void DeferredPage::showEvent(QShowEvent *event)
{
    content();
    QWidget::showEvent(event);
}

} // namespace quillmere
