#include "services/download_file_sink.h"

#include "services/sha256_digest.h"
#include "services/transfer_error.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QMutex>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace quillmere {

namespace {

// One writer thread for every download: chunks of one file stay in order (the pool runs
// one task at a time, first in, first out).
QThreadPool &writerPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

} // namespace

struct DownloadFileSink::State
{
    QFile file;
    Sha256Digest digest;
    std::atomic<bool> failed = false;
    QMutex errorMutex;
    QString error;

    void fail(const QString &message)
    {
        {
            QMutexLocker lock(&errorMutex);
            if (error.isEmpty())
                error = message;
        }
        failed.store(true, std::memory_order_release);
    }

    QString errorText()
    {
        QMutexLocker lock(&errorMutex);
        return error;
    }

    // Runs on the writer thread.
    void append(const QByteArray &chunk)
    {
        if (failed.load(std::memory_order_acquire))
            return;
        if (file.write(chunk) != chunk.size()) {
            fail(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
            return;
        }
        digest.add(chunk);
    }
};

DownloadFileSink::DownloadFileSink(const QString &path)
    : m_state(std::make_shared<State>())
{
    m_state->file.setFileName(path);
    if (!m_state->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw TransferError(
            TransferError::Kind::fileSystem,
            QStringLiteral("Cannot open %1 for writing: %2").arg(path, m_state->file.errorString()));
}

// Queued writes keep the state alive on their own; nothing here waits for them.
DownloadFileSink::~DownloadFileSink() = default;

void DownloadFileSink::throwIfFailed() const
{
    if (m_state->failed.load(std::memory_order_acquire))
        throw TransferError(TransferError::Kind::fileSystem, m_state->errorText());
}

QCoro::Task<> DownloadFileSink::write(QByteArray chunk)
{
    throwIfFailed();
    while (!m_pending.empty() && m_pending.front().future.isFinished()) {
        m_queuedBytes -= m_pending.front().bytes;
        m_pending.pop_front();
    }
    const qint64 bytes = chunk.size();
    m_pending.push_back(
        {QtConcurrent::run(&writerPool(),
                           [state = m_state, chunk = std::move(chunk)] { state->append(chunk); }),
         bytes});
    m_queuedBytes += bytes;
    while (m_queuedBytes > kMaxQueuedBytes) {
        Pending oldest = m_pending.front();
        m_pending.pop_front();
        co_await oldest.future;
        m_queuedBytes -= oldest.bytes;
    }
    throwIfFailed();
}

QCoro::Task<QString> DownloadFileSink::close()
{
    m_closed = true;
    // The future is named: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    QFuture<QString> closing = QtConcurrent::run(&writerPool(), [state = m_state]() -> QString {
        if (!state->failed.load(std::memory_order_acquire) && !state->file.flush())
            state->fail(
                QStringLiteral("Cannot write %1: %2").arg(state->file.fileName(), state->file.errorString()));
        state->file.close();
        return state->failed.load(std::memory_order_acquire) ? QString() : state->digest.finish();
    });
    const QString digest = co_await closing;
    // The close ran after every queued write (one writer thread, first in, first out).
    m_pending.clear();
    m_queuedBytes = 0;
    throwIfFailed();
    co_return digest;
}

QCoro::Task<> DownloadFileSink::discard()
{
    m_closed = true;
    QFuture<void> closing = QtConcurrent::run(&writerPool(), [state = m_state] { state->file.close(); });
    co_await closing;
    m_pending.clear();
    m_queuedBytes = 0;
}

} // namespace quillmere
