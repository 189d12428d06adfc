#include "pdfviewer/pdf_engine.h"

#include "pdfviewer/pdf_backend.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <array>
#include <deque>

namespace quillmere {

namespace {

constexpr int kPriorities = int(PdfJobPriority::text) + 1;

QMutex &threadsMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

struct PdfEngine::Queue
{
    void stop()
    {
        QMutexLocker lock(&mutex);
        stopping = true;
        for (auto &pending : jobs)
            pending.clear();
        wake.wakeAll();
    }

    mutable QMutex mutex;
    QWaitCondition wake;
    std::array<std::deque<Job>, kPriorities> jobs;
    bool stopping = false;

    void run()
    {
        const PdfBackend *backend = pdfBackend();
        const std::unique_ptr<PdfEngineDocument> document =
            backend ? backend->createDocument() : createUnavailablePdfDocument();
        for (;;) {
            Job job;
            {
                QMutexLocker lock(&mutex);
                for (;;) {
                    if (stopping)
                        return;
                    auto queue = std::find_if(jobs.begin(), jobs.end(), [](auto &q) { return !q.empty(); });
                    if (queue != jobs.end()) {
                        job = std::move(queue->front());
                        queue->pop_front();
                        break;
                    }
                    wake.wait(&mutex);
                }
            }
            job(*document);
        }
    }
};

namespace {

// Engine threads still running, with their queues, so that the process can stop them all at
// exit: documents held for the whole run (by shared holders) never destroy their engines.
QList<std::pair<QThread *, std::shared_ptr<PdfEngine::Queue>>> &liveThreads()
{
    static QList<std::pair<QThread *, std::shared_ptr<PdfEngine::Queue>>> threads;
    return threads;
}

} // namespace

PdfEngine::PdfEngine()
    : m_queue(std::make_shared<Queue>())
{
    std::shared_ptr<Queue> queue = m_queue;
    QThread *thread = QThread::create([queue] { queue->run(); });
    thread->setObjectName(QStringLiteral("PdfEngine"));
    {
        QMutexLocker lock(&threadsMutex());
        liveThreads().append({thread, queue});
    }
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        {
            QMutexLocker lock(&threadsMutex());
            liveThreads().removeIf([thread](const auto &entry) { return entry.first == thread; });
        }
        thread->deleteLater();
    });
    static const bool waitsAtExit = [] {
        qAddPostRoutine(&PdfEngine::waitForAll);
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    thread->start();
}

PdfEngine::~PdfEngine()
{
    // The thread finishes its current job and leaves; queued promises are abandoned, which
    // cancels their futures. Nothing here waits for it.
    m_queue->stop();
}

int PdfEngine::queuedJobs() const
{
    QMutexLocker lock(&m_queue->mutex);
    int count = 0;
    for (const auto &jobs : m_queue->jobs)
        count += int(jobs.size());
    return count;
}

void PdfEngine::waitForAll()
{
    QList<std::pair<QThread *, std::shared_ptr<Queue>>> threads;
    {
        QMutexLocker lock(&threadsMutex());
        threads = liveThreads();
    }
    // Each finishes the job it is running (one page at most) and leaves.
    for (const auto &[thread, queue] : threads)
        queue->stop();
    for (const auto &[thread, queue] : threads)
        thread->wait();
}

void PdfEngine::enqueue(PdfJobPriority priority, Job job)
{
    QMutexLocker lock(&m_queue->mutex);
    if (m_queue->stopping)
        return;
    m_queue->jobs[size_t(priority)].push_back(std::move(job));
    m_queue->wake.wakeOne();
}

} // namespace quillmere
