/*
 * Computes SHA-256 through OpenSSL's EVP interface, either from chunks handed to add() and closed
 * by one finish(), or from a whole file, which ofFile() feeds through the same two calls. A digest
 * object serves one message: after finish() both calls throw.
 */
#include "services/sha256_digest.h"

#include "services/transfer_error.h"

#include <QFile>

#include <openssl/evp.h>

#include <stdexcept>

namespace quillmere {

namespace {
// Small enough to stay in the cache and to cost few page faults for a fresh buffer; the
// system call per chunk is cheap beside the hashing.
constexpr qint64 kFileChunk = 128 * 1024;
} // namespace

struct Sha256Digest::Context
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    bool finished = false;

    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256Digest::Sha256Digest()
    : m_context(std::make_unique<Context>())
{
    // Throwing here leaks nothing: the member is already built, so its destructor frees the
    // OpenSSL context.
    if (!m_context->context || EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

Sha256Digest::~Sha256Digest() = default;

void Sha256Digest::add(QByteArrayView chunk)
{
    if (m_context->finished)
        throw std::logic_error("SHA-256 digest already finished");
    if (!chunk.isEmpty() && EVP_DigestUpdate(m_context->context, chunk.data(), size_t(chunk.size())) != 1)
        throw std::runtime_error("SHA-256 update failed");
}

QString Sha256Digest::finish()
{
    if (m_context->finished)
        throw std::logic_error("SHA-256 digest already finished");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Set before the final call, so a digest whose finalisation failed cannot be used again
    // either.
    m_context->finished = true;
    if (EVP_DigestFinal_ex(m_context->context, digest, &length) != 1)
        throw std::runtime_error("SHA-256 final failed");
    // The 32 digest bytes become 64 lowercase hex digits; comparisons with other digests depend on
    // that form.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), qsizetype(length)).toHex());
}

QString Sha256Digest::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TransferError(TransferError::Kind::fileSystem,
                            QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    Sha256Digest digest;
    QByteArray buffer(kFileChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            throw TransferError(TransferError::Kind::fileSystem,
                                QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        if (read == 0)
            break;
        // Only the bytes just read are hashed, as the rest of the buffer is uninitialized or left
        // from the previous chunk: 300 KiB may arrive as 128, 128 and 44. An empty file adds
        // nothing and yields the digest of empty input.
        digest.add(QByteArrayView(buffer.constData(), read));
    }
    return digest.finish();
}

} // namespace quillmere
