#include "test_certificates.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace vn::test_certificates {

namespace {

struct Free {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* cert) const { X509_free(cert); }
  void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;
using Extension = std::unique_ptr<X509_EXTENSION, Free>;
using Bio = std::unique_ptr<BIO, Free>;

std::string failure(const std::string& what) {
  std::string why = what;
  const unsigned long code = ERR_get_error();
  if (code != 0) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    why += ": ";
    why += text;
  }
  ERR_clear_error();
  return why;
}

Key readKey(const std::string& path) {
  Bio in(BIO_new_file(path.c_str(), "r"));
  return Key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr);
}

Cert readCert(const std::string& path) {
  Bio in(BIO_new_file(path.c_str(), "r"));
  return Cert(in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
}

std::string writeKey(EVP_PKEY* key, const std::string& path) {
  Bio out(BIO_new_file(path.c_str(), "w"));
  if (!out || ::chmod(path.c_str(), 0600) != 0 ||
      PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return failure("cannot write " + path);
  }
  return {};
}

std::string writeCert(X509* cert, const std::string& path) {
  Bio out(BIO_new_file(path.c_str(), "w"));
  if (!out || PEM_write_bio_X509(out.get(), cert) != 1) return failure("cannot write " + path);
  return {};
}

bool addExtension(X509* cert, X509V3_CTX* context, int nid, const char* value) {
  Extension extension(X509V3_EXT_conf_nid(nullptr, context, nid, value));
  return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

// The certificate of `key` for `commonName`, its dates and serial set; `issuer` null for a root.
Cert newCertificate(EVP_PKEY* key, const std::string& commonName, int days, X509* issuer) {
  Cert cert(X509_new());
  std::uint64_t serial = 0;
  if (!cert || RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) != 1) return nullptr;
  serial >>= 1;  // positive, as a serial must be
  X509_NAME* subject = X509_get_subject_name(cert.get());
  const bool made =
      X509_set_version(cert.get(), X509_VERSION_3) == 1 &&
      ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert.get()), serial) == 1 &&
      X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) != nullptr &&
      X509_gmtime_adj(X509_getm_notAfter(cert.get()), long(days) * 24 * 3600) != nullptr &&
      X509_set_pubkey(cert.get(), key) == 1 &&
      X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1 &&
      X509_set_issuer_name(cert.get(), issuer != nullptr ? X509_get_subject_name(issuer) : subject) == 1;
  return made ? std::move(cert) : nullptr;
}

}  // namespace

std::string makeAuthority(const std::string& keyPath, const std::string& certPath, const std::string& commonName,
                          int days) {
  Key key(EVP_EC_gen("P-256"));
  if (!key) return failure("cannot make a key");
  Cert cert = newCertificate(key.get(), commonName, days, nullptr);
  if (!cert) return failure("cannot make the certificate of " + commonName);
  X509V3_CTX context;
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  // The key identifier first: the authority's own identifier is read from it.
  if (!addExtension(cert.get(), &context, NID_subject_key_identifier, "hash") ||
      !addExtension(cert.get(), &context, NID_authority_key_identifier, "keyid:always") ||
      !addExtension(cert.get(), &context, NID_basic_constraints, "critical,CA:TRUE") ||
      !addExtension(cert.get(), &context, NID_key_usage, "critical,keyCertSign,cRLSign") ||
      X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    return failure("cannot sign the certificate of " + commonName);
  }
  std::string why = writeKey(key.get(), keyPath);
  return why.empty() ? writeCert(cert.get(), certPath) : why;
}

std::string makeServer(const std::string& keyPath, const std::string& certPath, const std::string& commonName,
                       const std::string& altNames, const std::string& caKeyPath, const std::string& caCertPath,
                       int days) {
  Key caKey = readKey(caKeyPath);
  Cert caCert = readCert(caCertPath);
  if (!caKey || !caCert) return failure("cannot read the authority " + caCertPath);
  Key key(EVP_EC_gen("P-256"));
  if (!key) return failure("cannot make a key");
  Cert cert = newCertificate(key.get(), commonName, days, caCert.get());
  if (!cert) return failure("cannot make the certificate of " + commonName);
  X509V3_CTX context;
  X509V3_set_ctx(&context, caCert.get(), cert.get(), nullptr, nullptr, 0);
  if (!addExtension(cert.get(), &context, NID_subject_alt_name, altNames.c_str()) ||
      !addExtension(cert.get(), &context, NID_basic_constraints, "CA:FALSE") ||
      !addExtension(cert.get(), &context, NID_ext_key_usage, "serverAuth") ||
      !addExtension(cert.get(), &context, NID_subject_key_identifier, "hash") ||
      !addExtension(cert.get(), &context, NID_authority_key_identifier, "keyid") ||
      X509_sign(cert.get(), caKey.get(), EVP_sha256()) == 0) {
    return failure("cannot sign the certificate of " + commonName);
  }
  std::string why = writeKey(key.get(), keyPath);
  return why.empty() ? writeCert(cert.get(), certPath) : why;
}

std::string writeDer(const std::string& pemPath, const std::string& derPath) {
  Cert cert = readCert(pemPath);
  if (!cert) return failure("cannot read " + pemPath);
  Bio out(BIO_new_file(derPath.c_str(), "wb"));
  if (!out || i2d_X509_bio(out.get(), cert.get()) != 1) return failure("cannot write " + derPath);
  return {};
}

}  // namespace vn::test_certificates
