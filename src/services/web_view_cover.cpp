#include "services/web_view_cover.h"

#include <QPointer>

#include <memory>

namespace quillmere {

WebViewCover::WebViewCover(QObject *parent)
    : QObject(parent)
{}

WebViewCover &WebViewCover::instance()
{
    static WebViewCover cover;
    return cover;
}

WebViewCover::Release WebViewCover::cover()
{
    if (++m_count == 1)
        Q_EMIT coveredChanged(true);
    auto released = std::make_shared<bool>(false);
    return [self = QPointer<WebViewCover>(this), released] {
        if (*released || !self)
            return;
        *released = true;
        if (--self->m_count == 0)
            Q_EMIT self->coveredChanged(false);
    };
}

} // namespace quillmere
