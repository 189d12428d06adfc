#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmere::devserver {

// A misbehaviour the document server shows for one path, to test how clients cope.
struct FaultRule
{
    enum class Kind {
        status,     // answer with `status` and a short body
        body,       // answer 200 with `body` instead of the file (an HTML page, a bad manifest...)
        stall,      // send the head and `afterBytes` bytes, then nothing, keeping the connection open
        drop,       // send the head and `afterBytes` bytes, then drop the connection
        trickle,    // send `chunkBytes` bytes every `intervalMs`
        redirect,   // answer with a chain of `redirects` redirects ending at the real file
        redirectTo, // answer with one redirect to `location`
        endless,    // answer 200 without a length, then `chunkBytes` bytes every `intervalMs`, never ending
    };

    QString path; // request path without the query, e.g. "/documents/user-manual.pdf"
    Kind kind = Kind::status;
    int status = 500;
    QByteArray body;
    qint64 afterBytes = 0;
    qint64 chunkBytes = 1;
    int intervalMs = 10;
    int redirects = 1;
    QString location;
    // How many requests it applies to; -1 for every request.
    int times = -1;

    static FaultRule withStatus(const QString &path, int status);
    static FaultRule withBody(const QString &path, const QByteArray &body);
    static FaultRule stallAfter(const QString &path, qint64 bytes);
    static FaultRule dropAfter(const QString &path, qint64 bytes);
    static FaultRule trickled(const QString &path, qint64 bytes, int intervalMs);
    static FaultRule redirectChain(const QString &path, int redirects);
    static FaultRule redirectingTo(const QString &path, const QString &location);
    static FaultRule endlessBody(const QString &path, qint64 chunkBytes, int intervalMs);

    // "PATH=status:404", "PATH=body:<text>", "PATH=stall:<bytes>", "PATH=drop:<bytes>",
    // "PATH=trickle:<bytes>/<ms>", "PATH=redirect:<n>", "PATH=redirect-to:<url>",
    // "PATH=endless:<bytes>/<ms>".
    static std::optional<FaultRule> parse(const QString &text);
};

} // namespace quillmere::devserver
