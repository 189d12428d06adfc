#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <deque>
#include <memory>

namespace quillmere {

// The write end of a download: each chunk is written to the file and fed to a SHA-256 digest,
// in arrival order, on two worker threads (one writes, one hashes, side by side), so the UI
// thread never waits for the disk or the hash. At most a few MiB wait in the queue; `write` waits beyond
// that, which in turn slows the network reader down instead of buffering the file in memory.
class DownloadFileSink
{
public:
    static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;

    // Opens `path` for writing, truncating it. Throws TransferError (fileSystem).
    explicit DownloadFileSink(const QString &path);
    ~DownloadFileSink();
    DownloadFileSink(const DownloadFileSink &) = delete;
    DownloadFileSink &operator=(const DownloadFileSink &) = delete;

    // Queues the chunk. Throws TransferError (fileSystem) once a write has failed.
    QCoro::Task<> write(QByteArray chunk);
    // Waits for every queued chunk, flushes and closes the file: the digest of all chunks as
    // 64 lowercase hex digits. Throws TransferError (fileSystem) when a write failed.
    QCoro::Task<QString> close();
    // Waits for the queue and closes the file, ignoring every error (the file is discarded).
    QCoro::Task<> discard();

    bool isClosed() const { return m_closed; }

private:
    struct State;
    struct Pending
    {
        QFuture<void> written;
        QFuture<void> hashed;
        qint64 bytes = 0;
    };

    void throwIfFailed() const;

    std::shared_ptr<State> m_state;
    std::deque<Pending> m_pending;
    qint64 m_queuedBytes = 0;
    bool m_closed = false;
};

} // namespace quillmere
