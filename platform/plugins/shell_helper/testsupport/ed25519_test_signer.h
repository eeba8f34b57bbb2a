#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <openssl/evp.h>

#include <memory>

namespace vn::test {

// A fresh Ed25519 key pair for a test, to sign files the way a distributor signs its helpers.
class Ed25519TestSigner final {
 public:
  Ed25519TestSigner() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                         &EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (context && EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_keygen(context.get(), &key) == 1) {
      _key.reset(key);
    }
  }

  // 64 hex digits of the raw public key, as the installation setting holds it.
  QString publicKeyHex() const {
    unsigned char raw[32];
    size_t length = sizeof(raw);
    if (!_key || EVP_PKEY_get_raw_public_key(_key.get(), raw, &length) != 1) return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toHex());
  }

  QByteArray sign(const QByteArray& message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof(signature);
    if (!_key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, _key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                       size_t(message.size())) != 1) {
      return {};
    }
    return QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length));
  }

  // Writes "<path>.sig" for the file at `path`.
  bool signFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QFile signature(path + QStringLiteral(".sig"));
    return signature.open(QIODevice::WriteOnly) && signature.write(sign(file.readAll())) == 64;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> _key{nullptr, &EVP_PKEY_free};
};

}  // namespace vn::test
