#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include "services/sha256_digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

// Shared by the benchmarks: run a task on the event loop, time things, print "name: value".
namespace quillmere::bench {

template<typename T> T runTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

inline void runTask(QCoro::Task<> task)
{
    runTask([](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    }(std::move(task)));
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void print(const char *name, double value)
{
    std::printf("%s: %.4f\n", name, value);
    std::fflush(stdout);
}

inline void print(const char *name, qint64 value)
{
    std::printf("%s: %lld\n", name, static_cast<long long>(value));
    std::fflush(stdout);
}

// A /proc/self/status figure in KiB ("VmRSS", "VmHWM").
inline qint64 procStatusKib(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Sets the peak resident size back to the current one.
inline void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Writes `bytes` of reproducible noise that starts like a PDF ("%PDF"), in chunks of
// `chunkBytes`, and answers its SHA-256 in hex. Fails the benchmark when it cannot write.
inline QString writeNoiseDocument(const QString &path, qint64 bytes, qsizetype chunkBytes, quint32 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    Sha256Digest digest;
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    quint32 state = seed;
    for (qint64 written = 0; written < bytes; written += chunk.size()) {
        for (qsizetype i = 0; i < chunk.size(); i += 4) {
            state = state * 1664525u + 1013904223u;
            std::memcpy(chunk.data() + i, &state, 4);
        }
        if (written == 0)
            std::memcpy(chunk.data(), "%PDF", 4);
        file.write(chunk);
        digest.add(chunk);
    }
    return digest.finish();
}

} // namespace quillmere::bench
