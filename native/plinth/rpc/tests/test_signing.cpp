/*
 * Makes throwaway signing material with OpenSSL. makePublisher creates a P-256 key and a
 * certificate signed with that same key; signFile uses the pair to write a signature beside a
 * file, and addAnchor puts the certificate into a bundle.
 */
#include "test_signing.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace rpctest {

Publisher makePublisher(const std::string& commonName, uint64_t serial)
{
    Publisher publisher;
    publisher.name = commonName;
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means an X.509 v3 certificate.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago to a day ahead, which leaves room for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed. It is set before X509_sign
    // because the signature covers the fields as they stand then.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    // The deleters carry the real types, so the header needs no OpenSSL include. The certificate
    // holds its own reference to the key, so the two may be released in either order.
    publisher.key = std::shared_ptr<void>(key, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); });
    publisher.cert = std::shared_ptr<void>(cert, [](void* p) { X509_free(static_cast<X509*>(p)); });
    return publisher;
}

bool signFile(const Publisher& publisher, const std::string& file)
{
    BIO* data = BIO_new_file(file.c_str(), "rb");
    if (!data)
        return false;
    // CMS_BINARY signs the bytes without line-end conversion. Without streaming the data is read
    // during this call, so its BIO can be freed right after.
    CMS_ContentInfo* cms = CMS_sign(static_cast<X509*>(publisher.cert.get()), static_cast<EVP_PKEY*>(publisher.key.get()),
                                    nullptr, data, CMS_BINARY | CMS_DETACHED);
    BIO_free(data);
    if (!cms)
        return false;
    BIO* out = BIO_new_file((file + ".p7s").c_str(), "wb");
    const bool ok = out && i2d_CMS_bio(out, cms) == 1;
    // BIO_free accepts null, so a failed open needs no branch of its own.
    BIO_free(out);
    CMS_ContentInfo_free(cms);
    return ok;
}

bool addAnchor(const Publisher& publisher, const std::string& bundle)
{
    BIO* out = BIO_new_file(bundle.c_str(), "ab");
    const bool ok = out && PEM_write_bio_X509(out, static_cast<X509*>(publisher.cert.get())) == 1;
    BIO_free(out);
    return ok;
}

} // namespace rpctest
