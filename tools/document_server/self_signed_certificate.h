#pragma once

#include <QSslCertificate>
#include <QSslKey>

namespace quillmere::devserver {

// A fresh P-256 key and a certificate for "localhost"/127.0.0.1 signed by itself, made with
// OpenSSL at start-up: clients that verify certificates must refuse it.
struct SelfSignedCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    // Throws std::runtime_error when OpenSSL fails.
    static SelfSignedCertificate create();
};

} // namespace quillmere::devserver
