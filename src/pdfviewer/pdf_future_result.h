#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

namespace quillmere {

// Calls `handler` with the future's result on the context's thread, unless the future was
// cancelled or the context is gone by then. A watcher owned by the context does the waiting:
// unlike a continuation with a context, it cannot touch a context that another thread is
// destroying.
template<typename T, typename Handler>
void onPdfFutureResult(QFuture<T> future, QObject *context, Handler handler)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, handler = std::move(handler)]() mutable {
                         const QFuture<T> done = watcher->future();
                         watcher->deleteLater();
                         if (!done.isCanceled() && done.resultCount() > 0)
                             handler(done.result());
                     });
    watcher->setFuture(future);
}

} // namespace quillmere
