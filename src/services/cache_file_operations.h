#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// File operations of the document cache. Everything that may wait for the disk (hashing,
// syncing, renaming) runs on a worker thread; the tasks resume on the caller's thread.
namespace quillmere::cachefiles {

// Creates "<stem>.download.<microseconds since the epoch>.tmp" in `directory` (creating the
// directory with its parents) and returns its path. Throws TransferError (fileSystem).
QString createTemporaryDownloadFile(const QString &directory, const QString &pdfFileName);

// Whether `fileName` is a temporary download file of `pdfFileName` as named above; nothing else
// in the cache (another document's, the PDF, the sidecar, a file the user put there) matches.
bool isTemporaryDownloadFileName(const QString &fileName, const QString &pdfFileName);

// The paths of the regular files in `directory` that are temporary download files of
// `pdfFileName`; none when the directory does not exist.
QStringList temporaryDownloadFiles(const QString &directory, const QString &pdfFileName);

// Moves `from` over `to` in one step: `to` is replaced atomically, so there is never a moment
// without a file at `to`. Throws TransferError (fileSystem).
QCoro::Task<> replaceFile(QString from, QString to);

// Writes `content` to `path` through a temporary file that replaces it. Throws TransferError
// (fileSystem).
QCoro::Task<> writeFileAtomically(QString path, QByteArray content);

// Deletes the files that exist; every error is ignored.
QCoro::Task<> removeFilesQuietly(QStringList paths);

// The lowercase hex SHA-256 digest of a file, or none (with `error` set) when it cannot be read.
struct FileDigest
{
    std::optional<QString> digest;
    QString error;
};
QCoro::Task<FileDigest> sha256OfFile(QString path);

// The text of a small file, or none when it does not exist or cannot be read.
std::optional<QString> readSmallTextFile(const QString &path);

} // namespace quillmere::cachefiles
