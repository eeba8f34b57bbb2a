#include "sign_check.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <openssl/evp.h>

#include <memory>

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {
namespace {

constexpr qint64 kMaxSignedFile = qint64(1) << 30;
constexpr int kKeyBytes = 32;
constexpr int kSignatureBytes = 64;

QByteArray readWhole(const QString& path, qint64 limit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > limit) return {};
  QByteArray bytes = file.readAll();
  if (bytes.size() != file.size()) return {};
  return bytes;
}

}  // namespace

QString signPublicKeySetting() { return vn::platform::installSetting(u"shell_helper"_s, u"sign_public_key"_s).trimmed(); }

bool verifyFileSignature(const QString& path, const QString& publicKeyHex) {
  const QByteArray key = QByteArray::fromHex(publicKeyHex.toLatin1());
  if (publicKeyHex.size() != 2 * kKeyBytes || key.size() != kKeyBytes) return false;
  QFile data(path);
  if (!data.exists()) return false;
  const QByteArray signature = readWhole(path + u".sig"_s, kSignatureBytes);
  if (signature.size() != kSignatureBytes) return false;
  const QByteArray message = readWhole(path, kMaxSignedFile);
  if (message.isNull() && data.size() != 0) return false;

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                  size_t(key.size())),
      &EVP_PKEY_free);
  if (!publicKey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1) return false;
  // Ed25519 signs the message itself, so it is verified in one call.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                          size_t(message.size())) == 1;
}

}  // namespace vn::plugins::shell_helper
