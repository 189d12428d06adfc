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

// One thread writes and one hashes, for every download: each works through the chunks of a file
// in order (a pool of one thread runs its tasks first in, first out), and the two run side by
// side, so a download costs the slower of the two rather than their sum.
QThreadPool *makeSingleThreadPool()
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(30000);
    return pool;
}

QThreadPool &writerPool()
{
    static QThreadPool *pool = makeSingleThreadPool();
    return *pool;
}

QThreadPool &digestPool()
{
    static QThreadPool *pool = makeSingleThreadPool();
    return *pool;
}

} // namespace

struct DownloadFileSink::State
{
    QFile file;          // used on the writer thread only
    Sha256Digest digest; // used on the digest thread only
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

    void write(const QByteArray &chunk)
    {
        if (failed.load(std::memory_order_acquire))
            return;
        // A short write (the disk filled up part-way) goes on with the rest, so that the write
        // that fails carries the system's reason ("No space left on device"), not "Unknown error".
        for (qint64 done = 0; done < chunk.size();) {
            const qint64 written = file.write(chunk.constData() + done, chunk.size() - done);
            if (written <= 0) {
                fail(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
                return;
            }
            done += written;
        }
    }
};

DownloadFileSink::DownloadFileSink(const QString &path)
    : m_state(std::make_shared<State>())
{
    m_state->file.setFileName(path);
    // Opened without O_TRUNC, and emptied only when not empty already: on ext4, truncating a file
    // to zero marks it to be flushed to disk when closed ("replace via truncate"), which makes
    // the next fsync anywhere on the disk wait for the whole download to be written.
    QFile &file = m_state->file;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || (file.size() > 0 && !file.resize(0)))
        throw TransferError(TransferError::Kind::fileSystem,
                            QStringLiteral("Cannot open %1 for writing: %2").arg(path, file.errorString()));
}

// Queued work keeps the state alive on its own; nothing here waits for it.
DownloadFileSink::~DownloadFileSink() = default;

void DownloadFileSink::throwIfFailed() const
{
    if (m_state->failed.load(std::memory_order_acquire))
        throw TransferError(TransferError::Kind::fileSystem, m_state->errorText());
}

QCoro::Task<> DownloadFileSink::write(QByteArray chunk)
{
    throwIfFailed();
    while (!m_pending.empty() && m_pending.front().written.isFinished() &&
           m_pending.front().hashed.isFinished()) {
        m_queuedBytes -= m_pending.front().bytes;
        m_pending.pop_front();
    }
    const qint64 bytes = chunk.size();
    // Both threads share the chunk's bytes (implicitly shared, never copied).
    m_pending.push_back(
        {QtConcurrent::run(&writerPool(), [state = m_state, chunk] { state->write(chunk); }),
         QtConcurrent::run(&digestPool(), [state = m_state, chunk] { state->digest.add(chunk); }), bytes});
    m_queuedBytes += bytes;
    while (m_queuedBytes > kMaxQueuedBytes) {
        Pending oldest = m_pending.front();
        m_pending.pop_front();
        co_await oldest.written;
        co_await oldest.hashed;
        m_queuedBytes -= oldest.bytes;
    }
    throwIfFailed();
}

QCoro::Task<QString> DownloadFileSink::close()
{
    m_closed = true;
    // Futures are named: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    QFuture<void> closing = QtConcurrent::run(&writerPool(), [state = m_state] {
        if (!state->failed.load(std::memory_order_acquire) && !state->file.flush())
            state->fail(
                QStringLiteral("Cannot write %1: %2").arg(state->file.fileName(), state->file.errorString()));
        state->file.close();
    });
    QFuture<QString> finishing =
        QtConcurrent::run(&digestPool(), [state = m_state] { return state->digest.finish(); });
    co_await closing;
    const QString digest = co_await finishing;
    // Both ran after every queued chunk (first in, first out on each thread).
    m_pending.clear();
    m_queuedBytes = 0;
    throwIfFailed();
    co_return digest;
}

QCoro::Task<> DownloadFileSink::discard()
{
    m_closed = true;
    QFuture<void> closing = QtConcurrent::run(&writerPool(), [state = m_state] { state->file.close(); });
    QFuture<void> drained = QtConcurrent::run(&digestPool(), [] {});
    co_await closing;
    co_await drained;
    m_pending.clear();
    m_queuedBytes = 0;
}

} // namespace quillmere
