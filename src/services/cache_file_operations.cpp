/*
 * Handles the files of cached documents: temporary downloads, replacement, small text files,
 * digests and deletion. Renaming, writing, deleting and hashing run in a lambda on Qt's global
 * thread pool, and the coroutine awaits the named future. Renaming and writing hand back an error
 * text, empty on success, which is thrown as a TransferError only after the await. Temporary
 * downloads are recognised by name alone, so creating and finding them must share one prefix.
 */
#include "services/cache_file_operations.h"

#include "platform/core/private_files.h"
#include "services/sha256_digest.h"
#include "services/transfer_error.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace quillmere::cachefiles {

namespace {

// A small text file is read on the calling thread; anything larger is not a sidecar.
constexpr qint64 kMaxSmallFileBytes = 64 * 1024;

// Futures are always named before they are awaited: GCC 12 destroys a lambda temporary inside a
// co_await expression twice.

[[noreturn]] void throwFileSystemError(const QString &message)
{
    throw TransferError(TransferError::Kind::fileSystem, message);
}

// Only the last suffix is dropped: "report.v2.pdf" gives "report.v2.download.".
QString temporaryDownloadFilePrefix(const QString &pdfFileName)
{
    return QFileInfo(pdfFileName).completeBaseName() + QStringLiteral(".download.");
}

} // namespace

QString createTemporaryDownloadFile(const QString &directory, const QString &pdfFileName)
{
    if (!privatefiles::makePrivatePath(directory))
        throwFileSystemError(QStringLiteral("Cannot create directory %1").arg(directory));
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const QString path = QDir(directory).filePath(temporaryDownloadFilePrefix(pdfFileName) +
                                                  QStringLiteral("%1.tmp").arg(micros));
    // Opening creates the file empty with its private permissions from the start; the handle
    // closes on return, leaving the caller just the path.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, privatefiles::kFilePermissions))
        throwFileSystemError(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    return path;
}

bool isTemporaryDownloadFileName(const QString &fileName, const QString &pdfFileName)
{
    // The stem is escaped because it may hold pattern characters, as in "a+b.pdf". Anchoring
    // rejects longer names such as "a.download.12.tmp.bak".
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(temporaryDownloadFilePrefix(pdfFileName)) +
        QStringLiteral("[0-9]+\\.tmp")));
    return pattern.match(fileName).hasMatch();
}

QStringList temporaryDownloadFiles(const QString &directory, const QString &pdfFileName)
{
    const QDir folder(directory);
    QStringList paths;
    // The wildcard is only a first pass: it also lets "a.download.notes.txt" through, which the
    // exact check below drops.
    const QStringList names = folder.entryList(
        {temporaryDownloadFilePrefix(pdfFileName) + QStringLiteral("*")}, QDir::Files | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (isTemporaryDownloadFileName(name, pdfFileName))
            paths.append(folder.filePath(name));
    }
    return paths;
}

QCoro::Task<> replaceFile(QString from, QString to)
{
    // The paths are captured by value, so the job stays valid even if the coroutine frame is
    // destroyed while it runs.
    QFuture<QString> renaming = QtConcurrent::run([from, to]() -> QString {
        std::error_code code;
        std::filesystem::rename(std::filesystem::path(from.toStdString()),
                                std::filesystem::path(to.toStdString()), code);
        return code ? QStringLiteral("Cannot rename %1 to %2: %3")
                          .arg(from, to, QString::fromStdString(code.message()))
                    : QString();
    });
    const QString error = co_await renaming;
    if (!error.isEmpty())
        throwFileSystemError(error);
}

QCoro::Task<> writeFileAtomically(QString path, QByteArray content)
{
    QFuture<QString> writing = QtConcurrent::run([path, content]() -> QString {
        QSaveFile file(path);
        // The order matters: permissions are set before any content is written, and commit comes
        // last. A failure before it leaves the existing file at `path` untouched.
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privatefiles::kFilePermissions) ||
            file.write(content) != content.size() || !file.commit())
            return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return {};
    });
    const QString error = co_await writing;
    if (!error.isEmpty())
        throwFileSystemError(error);
}

QCoro::Task<> removeFilesQuietly(QStringList paths)
{
    QFuture<void> removing = QtConcurrent::run([paths] {
        for (const QString &path : paths) {
            if (QFileInfo::exists(path))
                QFile::remove(path);
        }
    });
    co_await removing;
}

QCoro::Task<FileDigest> sha256OfFile(QString path)
{
    QFuture<FileDigest> hashing = QtConcurrent::run([path]() -> FileDigest {
        try {
            return {Sha256Digest::ofFile(path), {}};
        } catch (const std::exception &error) {
            // The failure becomes part of the result, so awaiting the future does not rethrow it.
            return {std::nullopt, QString::fromUtf8(error.what())};
        }
    });
    co_return co_await hashing;
}

std::optional<QString> readSmallTextFile(const QString &path)
{
    QFile file(path);
    // Exactly 65536 bytes is still read; one byte more gives none, just like a missing file. An
    // empty file gives an empty string, not none.
    if (!file.exists() || file.size() > kMaxSmallFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace quillmere::cachefiles
