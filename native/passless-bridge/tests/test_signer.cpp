#include "test_signer.h"

#include <QtCore/QFile>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace passless_bridge::test {

struct TestSigner::Keys {
  EVP_PKEY* caKey = nullptr;
  X509* caCert = nullptr;
  EVP_PKEY* signerKey = nullptr;
  X509* signerCert = nullptr;
};

namespace {

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

X509* makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial) {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509* signingIssuer = issuer != nullptr ? issuer : cert;
  if (issuer == nullptr) {
    addExtension(cert, signingIssuer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, signingIssuer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert, signingIssuer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, signingIssuer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert, signingIssuer, NID_ext_key_usage, "codeSigning");
  }
  X509_sign(cert, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
  return cert;
}

}  // namespace

TestSigner::TestSigner() : _keys(new Keys) {
  _keys->caKey = EVP_EC_gen("P-256");
  _keys->caCert = makeCert(_keys->caKey, "Test Root", nullptr, nullptr, 1);
  _keys->signerKey = EVP_EC_gen("P-256");
  _keys->signerCert = makeCert(_keys->signerKey, "Test Code Signer", _keys->caCert, _keys->caKey, 2);
}

TestSigner::~TestSigner() {
  X509_free(_keys->signerCert);
  EVP_PKEY_free(_keys->signerKey);
  X509_free(_keys->caCert);
  EVP_PKEY_free(_keys->caKey);
  delete _keys;
}

bool TestSigner::writeAnchors(const QString& path) const {
  BIO* out = BIO_new_file(QFile::encodeName(path).constData(), "wb");
  const bool ok = out != nullptr && PEM_write_bio_X509(out, _keys->caCert) == 1;
  BIO_free_all(out);
  return ok;
}

bool TestSigner::sign(const QString& file) const {
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray bytes = input.readAll();
  BIO* data = BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size()));
  CMS_ContentInfo* cms = CMS_sign(_keys->signerCert, _keys->signerKey, nullptr, data, CMS_DETACHED | CMS_BINARY);
  BIO_free_all(data);
  BIO* out = BIO_new_file(QFile::encodeName(file + QStringLiteral(".p7s")).constData(), "wb");
  const bool ok = cms != nullptr && out != nullptr && i2d_CMS_bio(out, cms) == 1;
  BIO_free_all(out);
  CMS_ContentInfo_free(cms);
  return ok;
}

}  // namespace passless_bridge::test
