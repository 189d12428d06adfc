#pragma once

#include "fault_rule.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QTcpServer;

namespace quillmere::devserver {

class ServerConnection;

// Serves a folder on 127.0.0.1 the way the download server does: "/documents/<file>" from
// <root>/documents and "/latest.json" from <root>; also the sample web resource pages under
// "/web/" (tools/sample_web, or another folder). Over https it uses a self-signed
// certificate made at start. Faults added for a path replace the normal answer, so that
// tests can watch clients cope with bad statuses, bad bodies, stalls, drops, slow links and
// redirects. Every answer closes its connection.
class DocumentServer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString root;
        bool https = false;
        quint16 port = 0;         // 0: any free port
        bool logRequests = false; // prints "GET <target>" for each request
    };

    explicit DocumentServer(Options options, QObject *parent = nullptr);
    ~DocumentServer() override;

    // Starts listening on 127.0.0.1; false with `errorString()` when that fails.
    bool listen();
    QString errorString() const { return m_error; }
    // "http://127.0.0.1:<port>" or "https://...", without a trailing slash.
    QUrl baseUrl() const;
    QSslCertificate certificate() const { return m_certificate; }

    // Serves the pages under "/web/" from `folder` instead of tools/sample_web.
    void setWebRoot(const QString &folder) { m_webRoot = folder; }

    void addFault(FaultRule rule);
    void clearFaults();

    // Each request as "<path>?<query>" (or just the path), in arrival order.
    QStringList requests() const { return m_requests; }
    int requestCount(const QString &path) const;
    int openConnections() const { return int(m_connections.size()); }

Q_SIGNALS:
    void connectionClosed();

private:
    friend class ServerConnection;

    void acceptConnections();
    // Answers one parsed request on `connection`.
    void respond(ServerConnection *connection, const QString &target);
    std::optional<FaultRule> takeFault(const QString &path);
    QString fileFor(const QString &path) const;
    void forget(ServerConnection *connection);

    Options m_options;
    QString m_webRoot; // empty: tools/sample_web
    QTcpServer *m_server = nullptr;
    QSslCertificate m_certificate;
    QString m_error;
    QList<FaultRule> m_faults;
    QStringList m_requests;
    QSet<ServerConnection *> m_connections;
};

} // namespace quillmere::devserver
