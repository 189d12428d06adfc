/*
 * Serves documents, web pages and latest.json over HTTP or HTTPS on the loopback address, and can
 * spoil chosen answers on request. listen() opens the socket; each accepted connection becomes a
 * child ServerConnection that hands its request target to respond(). That method records the
 * target, resolves the path to a file, and lets the first matching fault rule take over before the
 * plain file or a 404 is sent. Redirect chains keep no state in the server: the number of hops
 * left travels in the URL.
 */
#include "document_server.h"

#include "self_signed_certificate.h"
#include "server_connection.h"

#include <QDir>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <cstdio>

namespace quillmere::devserver {

namespace {

const QString kRedirectPrefix = QStringLiteral("/_redirect/");

// The suffix is tested before the folder, so "/web/data.json" is JSON, while other names under
// "/web/" go out as HTML.
QByteArray contentTypeFor(const QString &path)
{
    if (path.endsWith(QLatin1String(".pdf")))
        return "application/pdf";
    if (path.endsWith(QLatin1String(".json")))
        return "application/json";
    if (path.startsWith(QLatin1String("/web/")))
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

} // namespace

DocumentServer::DocumentServer(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{}

// The children are deleted by the QObject base, after this class's members are gone. A closed
// signal arriving then would run forget() on a destroyed set, so the connections are cut here
// first.
DocumentServer::~DocumentServer()
{
    // Connections are children; they go with the server without signalling into it.
    for (ServerConnection *connection : std::as_const(m_connections))
        disconnect(connection, nullptr, this, nullptr);
}

bool DocumentServer::listen()
{
    if (m_options.https) {
        const SelfSignedCertificate identity = SelfSignedCertificate::create();
        m_certificate = identity.certificate;
        auto *server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(identity.certificate);
        configuration.setPrivateKey(identity.key);
        // The server asks its clients for no certificate.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    // QSslServer queues a socket only once its handshake is done, later than newConnection. This
    // signal comes when nextPendingConnection() has something to return.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &DocumentServer::acceptConnections);
    if (!m_server->listen(QHostAddress::LocalHost, m_options.port)) {
        m_error = m_server->errorString();
        return false;
    }
    return true;
}

QUrl DocumentServer::baseUrl() const
{
    QUrl url;
    url.setScheme(m_options.https ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // Once listening, the real port is used, which matters when the options ask for port 0 and the
    // system picks one.
    url.setPort(m_server ? m_server->serverPort() : m_options.port);
    return url;
}

void DocumentServer::addFault(FaultRule rule)
{
    m_faults.append(std::move(rule));
}

void DocumentServer::clearFaults()
{
    m_faults.clear();
}

// Counts the path with or without a query: "/a" matches "/a" and "/a?x=1" but not "/ab". Redirect
// hops are recorded under their own "/_redirect/" targets and so do not add to the count of the
// original path.
int DocumentServer::requestCount(const QString &path) const
{
    int count = 0;
    for (const QString &request : m_requests) {
        if (request == path || request.startsWith(path + QLatin1Char('?')))
            ++count;
    }
    return count;
}

void DocumentServer::acceptConnections()
{
    // One signal may stand for several waiting sockets, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto *connection = new ServerConnection(
            socket, [this](ServerConnection *c, const QString &target) { respond(c, target); }, this);
        m_connections.insert(connection);
        connect(connection, &ServerConnection::closed, this, &DocumentServer::forget);
    }
}

void DocumentServer::forget(ServerConnection *connection)
{
    // Only the first report of a connection has an effect. Deletion is deferred because the call
    // comes from a signal of that same object.
    if (m_connections.remove(connection)) {
        connection->deleteLater();
        Q_EMIT connectionClosed();
    }
}

// Returns the first rule added for the path and uses up one of its turns. A rule with times 2
// answers two requests and is removed on the second; with 0 or less it is never used up.
std::optional<FaultRule> DocumentServer::takeFault(const QString &path)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        FaultRule &rule = m_faults[i];
        if (rule.path != path)
            continue;
        // Copied first, since removeAt() below leaves the reference dangling.
        FaultRule found = rule;
        if (rule.times > 0 && --rule.times == 0)
            m_faults.removeAt(i);
        return found;
    }
    return std::nullopt;
}

// Maps a request path to a file name, or to an empty string when nothing is served there. Whether
// the file exists is not checked here.
QString DocumentServer::fileFor(const QString &path) const
{
    const QDir root(m_options.root);
    if (path == QLatin1String("/latest.json"))
        return root.filePath(QStringLiteral("latest.json"));
    const QString webPrefix = QStringLiteral("/web/");
    if (path.startsWith(webPrefix)) {
        QString page = path.mid(webPrefix.size());
        // "/web/" becomes "index.html" and "/web/a/" becomes "a/index.html". This has to come
        // before the check of the segments, where the empty one after a final slash would be
        // refused.
        if (page.isEmpty() || page.endsWith(QLatin1Char('/')))
            page += QStringLiteral("index.html");
        // Plain names only: no way out of the folder.
        for (const QString &segment : page.split(QLatin1Char('/'))) {
            if (segment.isEmpty() || segment.startsWith(QLatin1Char('.')) ||
                segment.contains(QLatin1Char('\\')))
                return {};
        }
        return QDir(m_webRoot.isEmpty() ? QStringLiteral(QUILLMERE_SAMPLE_WEB_DIR) : m_webRoot)
            .filePath(page);
    }
    const QString prefix = QStringLiteral("/documents/");
    if (!path.startsWith(prefix))
        return {};
    const QString name = path.mid(prefix.size());
    // One plain file name: no way out of the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.')))
        return {};
    return root.filePath(QStringLiteral("documents/") + name);
}

void DocumentServer::respond(ServerConnection *connection, const QString &target)
{
    m_requests.append(target);
    if (m_options.logRequests) {
        std::printf("GET %s\n", qPrintable(target));
        // Output to a pipe is buffered in blocks; flushing lets a reader see each request at once.
        std::fflush(stdout);
    }
    QString path = target.section(QLatin1Char('?'), 0, 0);

    // A hop of a redirect chain: "/_redirect/<hops left>/<original target>".
    bool faultsApply = true;
    if (path.startsWith(kRedirectPrefix)) {
        // Cut from target and not from path, so that the original query survives every hop.
        const QString rest = target.mid(kRedirectPrefix.size());
        const int slash = int(rest.indexOf(QLatin1Char('/')));
        const int hops = rest.left(slash).toInt();
        const QString original = rest.mid(slash);
        // A rule with 2 redirects gives two 302 answers: the rule itself points to
        // "/_redirect/1/...", that hop points to "/_redirect/0/...", and the last one serves the
        // original target.
        if (hops > 0) {
            const QString next = kRedirectPrefix + QString::number(hops - 1) + original;
            connection->sendBytes(302, "text/plain", "moved\n",
                                  {{"Location", baseUrl().toString().toUtf8() + next.toUtf8()}});
            return;
        }
        path = original.section(QLatin1Char('?'), 0, 0);
        // The end of a chain skips the fault rules. Otherwise a redirect rule without a limit
        // would match the original path again and the chain would never end.
        faultsApply = false;
    }

    const QString file = fileFor(path);
    if (faultsApply) {
        // Looked up before the 404 check, so a status, body, endless or redirect rule also works
        // for a path that has no file.
        if (const std::optional<FaultRule> fault = takeFault(path)) {
            switch (fault->kind) {
            case FaultRule::Kind::status:
                connection->sendBytes(fault->status, "text/html",
                                      "<html><body>status " + QByteArray::number(fault->status) +
                                          "</body></html>\n");
                return;
            case FaultRule::Kind::body:
                connection->sendBytes(200, contentTypeFor(path), fault->body);
                return;
            case FaultRule::Kind::stall:
                connection->sendFile(file, contentTypeFor(path), fault->afterBytes,
                                     ServerConnection::Ending::stall);
                return;
            case FaultRule::Kind::drop:
                connection->sendFile(file, contentTypeFor(path), fault->afterBytes,
                                     ServerConnection::Ending::drop);
                return;
            case FaultRule::Kind::trickle:
                connection->sendFile(file, contentTypeFor(path), -1, ServerConnection::Ending::close,
                                     fault->chunkBytes, fault->intervalMs);
                return;
            case FaultRule::Kind::endless:
                connection->sendEndless(contentTypeFor(path), fault->chunkBytes, fault->intervalMs);
                return;
            case FaultRule::Kind::redirect: {
                const QString next = kRedirectPrefix + QString::number(fault->redirects - 1) + target;
                connection->sendBytes(302, "text/plain", "moved\n",
                                      {{"Location", baseUrl().toString().toUtf8() + next.toUtf8()}});
                return;
            }
            case FaultRule::Kind::redirectTo:
                connection->sendBytes(302, "text/plain", "moved\n", {{"Location", fault->location.toUtf8()}});
                return;
            }
        }
    }
    // An empty name from fileFor() means the path is outside what is served.
    if (file.isEmpty()) {
        connection->sendBytes(404, "text/plain", "not found\n");
        return;
    }
    connection->sendFile(file, contentTypeFor(path));
}

} // namespace quillmere::devserver
