/*
 * Makes a key and a certificate in memory with OpenSSL, then hands them to Qt by writing both as
 * PEM and parsing that text again. The OpenSSL objects sit in unique_ptr aliases, so a check that
 * throws halfway still frees what was made before it. Each call makes a new key, and nothing is
 * stored on disk.
 */
#include "self_signed_certificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace quillmere::devserver {

namespace {

template<typename T, void (*Free)(T *)> struct Deleter
{
    void operator()(T *p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("could not create the certificate: ") + what);
}

// The bytes are copied out because BIO_get_mem_data only lends a pointer into the buffer, which is
// freed on return.
QByteArray pemOf(const std::function<int(BIO *)> &write)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio && write(bio.get()) == 1, "PEM");
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

} // namespace

SelfSignedCertificate SelfSignedCertificate::create()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    check(bool(key), "key");
    CertPtr cert(X509_new());
    check(bool(cert), "certificate");
    // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // The start lies an hour back, so a client whose clock runs slightly behind does not see a
    // certificate from the future. It expires seven days after creation.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME *name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    ExtPtr altNames(
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"));
    check(altNames && X509_add_ext(cert.get(), altNames.get(), -1) == 1, "subject names");
    // Signing must come after all the fields and extensions, since the signature covers them.
    // X509_sign returns the signature's size, hence the test for more than 0.
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

    SelfSignedCertificate result;
    result.certificate =
        QSslCertificate(pemOf([&](BIO *bio) { return PEM_write_bio_X509(bio, cert.get()); }));
    result.key =
        QSslKey(pemOf([&](BIO *bio) {
                    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
                }),
                QSsl::Ec);
    // Qt reports PEM it cannot parse as a null object and does not throw, so the failure has to be
    // caught here.
    check(!result.certificate.isNull() && !result.key.isNull(), "conversion");
    return result;
}

} // namespace quillmere::devserver
