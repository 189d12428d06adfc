#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace quillmere {

// Chunked SHA-256 through OpenSSL's EVP interface (which uses the CPU's SHA instructions).
// Not thread-safe; one digest is fed from one thread at a time.
class Sha256Digest
{
public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest &) = delete;
    Sha256Digest &operator=(const Sha256Digest &) = delete;

    void add(QByteArrayView chunk);
    // Closes the digest: 64 lowercase hexadecimal digits. Adding afterwards is an error.
    QString finish();

    // The lowercase hex digest of a whole file, read in large chunks on the calling thread
    // (callers run it off the UI thread). Throws TransferError (fileSystem) when it cannot be
    // read.
    static QString ofFile(const QString &path);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

} // namespace quillmere
