#include "aes_utils.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>

#include <openssl/evp.h>

#include <memory>

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

QString padded(const QString& text) {
  if (text.size() >= 16) return text;
  return text + QString(16 - text.size(), AESUtils::padFiller());
}

const EVP_CIPHER* cipherFor(qsizetype keyBytes) {
  switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

}  // namespace

QChar AESUtils::padFiller() {
  const QString setting = vn::platform::installSetting(u"utils"_s, u"aes_pad_filler"_s);
  return setting.isEmpty() ? u'0' : setting.at(0);
}

std::optional<QString> AESUtils::decrypt(const QString& cipherText, const QString& key, const QString& iv) {
  const auto decoded = QByteArray::fromBase64Encoding(cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || cipherText.isEmpty()) return std::nullopt;
  for (const QChar c : cipherText) {
    if (c.unicode() > 0x7f) return std::nullopt;
  }
  const QByteArray keyBytes = padded(key).toUtf8();
  const QByteArray ivBytes = padded(iv).toUtf8();
  const EVP_CIPHER* cipher = cipherFor(keyBytes.size());
  if (cipher == nullptr || ivBytes.size() != 16) return std::nullopt;
  const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  if (EVP_DecryptInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(keyBytes.constData()),
                         reinterpret_cast<const unsigned char*>(ivBytes.constData())) != 1) {
    return std::nullopt;
  }
  const QByteArray& input = *decoded;
  QByteArray plain(input.size() + EVP_CIPHER_block_size(cipher), Qt::Uninitialized);
  int written = 0;
  if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                        reinterpret_cast<const unsigned char*>(input.constData()), int(input.size())) != 1) {
    return std::nullopt;
  }
  int last = 0;
  if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) != 1) {
    return std::nullopt;
  }
  plain.resize(written + last);
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(plain);
  if (decoder.hasError()) return std::nullopt;
  return text;
}
