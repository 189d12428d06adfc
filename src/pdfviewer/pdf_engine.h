#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>

namespace quillmere {

class PdfEngineDocument;

// Order in which queued work runs: what is on screen first, then what the reader just asked for
// (a search match's rectangles, a selection), before guesses at what comes next (neighbouring
// pages, the sizes of pages not shown yet); text for searching last.
enum class PdfJobPriority { visible, interactive, prefetch, thumbnail, text };

// The one thread that touches PDFium for a document. Qt PDF serialises every PDFium call
// behind a process-wide lock and QPdfDocument is not thread-safe, so the document lives on this
// thread and the UI thread only queues work and receives futures; it never waits for PDFium.
// Queued work that was cancelled through its future is skipped.
class PdfEngine
{
public:
    PdfEngine();
    ~PdfEngine();
    PdfEngine(const PdfEngine &) = delete;
    PdfEngine &operator=(const PdfEngine &) = delete;

    using Job = std::function<void(PdfEngineDocument &)>;

    template<typename T, typename Work> QFuture<T> submit(PdfJobPriority priority, Work work)
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        enqueue(priority, [promise, work = std::move(work)](PdfEngineDocument &document) mutable {
            if (!promise->isCanceled())
                promise->addResult(work(document));
            promise->finish();
        });
        return future;
    }

    // Jobs waiting in the queue (cancelled ones included until the thread reaches them).
    int queuedJobs() const;

    // Stops every engine thread, abandoning queued work, and joins them; runs once as the
    // application object goes away.
    static void waitForAll();

    struct Queue;

private:
    void enqueue(PdfJobPriority priority, Job job);

    std::shared_ptr<Queue> m_queue;
};

} // namespace quillmere
