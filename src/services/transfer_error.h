#pragma once

#include <QString>

#include <stdexcept>

namespace quillmere {

// A failure of the network or of the file system, sorted by what the download service tells
// the user about it.
class TransferError : public std::runtime_error
{
public:
    enum class Kind {
        timeout,    // a time limit ran out
        socket,     // unreachable host, refused or broken connection
        protocol,   // malformed HTTP, too many or unsafe redirects
        tls,        // TLS handshake or certificate verification
        fileSystem, // reading or writing a local file
    };

    TransferError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
    {}

    Kind kind() const { return m_kind; }
    QString message() const { return QString::fromStdString(what()); }

private:
    Kind m_kind;
};

} // namespace quillmere
