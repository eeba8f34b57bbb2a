#include "fallback_decryptor.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringDecoder>

#include <openssl/evp.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "install_settings.h"
#include "ordered_json.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace fallback_decryptor_detail {

QString jsonText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) {
    const double number = value.toDouble();
    const auto whole = static_cast<qint64>(number);
    return static_cast<double>(whole) == number ? QString::number(whole)
                                                : QString::number(number, 'g', 17);
  }
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  if (value.isObject()) {
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  }
  if (value.isArray()) {
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  }
  return {};
}

// "std::invalid_argument" rather than the mangled name.
QString typeName(const std::exception& error) {
  int status = 0;
  char* readable = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
  const QString name = QString::fromLatin1(status == 0 && readable ? readable : typeid(error).name());
  std::free(readable);
  return name;
}

QByteArray aes128CbcDecrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& cipher) {
  if (key.size() != 16) throw std::runtime_error("the list key is not 16 bytes long");
  if (cipher.isEmpty() || cipher.size() % 16 != 0) {
    throw std::runtime_error("cipher text is not a whole number of blocks");
  }
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                     &EVP_CIPHER_CTX_free);
  if (!ctx) throw std::runtime_error("no cipher context");
  const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) != 1) {
    throw std::runtime_error("cipher init failed");
  }
  QByteArray plain(cipher.size() + 16, Qt::Uninitialized);
  int written = 0;
  int tail = 0;
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  if (EVP_DecryptUpdate(ctx.get(), out, &written,
                        reinterpret_cast<const unsigned char*>(cipher.constData()),
                        static_cast<int>(cipher.size())) != 1) {
    throw std::runtime_error("decryption failed");
  }
  if (EVP_DecryptFinal_ex(ctx.get(), out + written, &tail) != 1) {
    throw std::runtime_error("bad padding");
  }
  plain.resize(written + tail);
  return plain;
}

}  // namespace fallback_decryptor_detail

using namespace fallback_decryptor_detail;

FallbackDecryptor::FallbackDecryptor()
    : _key(vn::platform::installSetting(u"fallback"_s, u"list_key"_s).toUtf8()) {}

std::optional<FallbackDecryptResult> FallbackDecryptor::decryptFallbackData(
    const QString& json) const {
  try {
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject()) {
      VnLogger::warning(
          u"[fallback_decryptor][decryptFallbackData] decrypt fallback data error: outer is not a map"_s);
      return std::nullopt;
    }
    const QJsonObject outer = document.object();
    FallbackDecryptResult result;
    result.timestamp = jsonText(outer.value(u"timestamp"_s));
    result.encryptedDomains = jsonText(outer.value(u"domains"_s));
    if (result.timestamp.isEmpty() || result.encryptedDomains.isEmpty()) {
      VnLogger::warning(
          u"[fallback_decryptor][decryptFallbackData] decrypt fallback data error: timestamp or domains is empty"_s);
      return result;
    }
    result.table = decryptDomains(result.encryptedDomains);
    if (!result.table) {
      VnLogger::warning(
          u"[fallback_decryptor][decryptFallbackData] decrypt fallback data error: fallbackData is null"_s);
      return std::nullopt;
    }
    return result;
  } catch (const std::exception& error) {
    VnLogger::warning(
        u"[fallback_decryptor][decryptFallbackData] decrypt fallback data error: "_s +
        QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

std::optional<FallbackTable> FallbackDecryptor::decryptDomains(const QString& encrypted) const {
  try {
    const auto decoded = QByteArray::fromBase64Encoding(encrypted.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || encrypted.isEmpty()) throw std::runtime_error("bad Base64");
    const QByteArray bytes = *decoded;
    if (bytes.size() < kIvSize) {
      VnLogger::warning(u"[fallback_decryptor][decryptDomains] decrypt failed, cipher too short"_s);
      return std::nullopt;
    }
    const QByteArray plainBytes = aes128CbcDecrypt(_key, bytes.left(kIvSize), bytes.mid(kIvSize));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString plain = utf8(plainBytes);
    if (utf8.hasError()) throw std::runtime_error("plain text is not UTF-8");
    if (plain.isEmpty()) {
      VnLogger::warning(u"[fallback_decryptor][decryptDomains] decrypt failed, empty result"_s);
      return std::nullopt;
    }
    FallbackTable table = _parseDomainsJson(plainBytes);
    if (table.isEmpty()) return std::nullopt;
    return table;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[fallback_decryptor][decryptDomains] decrypt domains error: "_s +
                      QString::fromUtf8(error.what()));
    return std::nullopt;
  }
}

FallbackTable FallbackDecryptor::_parseDomainsJson(const QByteArray& plain) const {
  FallbackTable table;
  const QJsonDocument document = QJsonDocument::fromJson(plain);
  if (!document.isObject()) {
    VnLogger::warning(u"[fallback_decryptor][_parseDomainsJson] outer is not a map"_s);
    return table;
  }
  const QJsonObject groups = document.object();
  const QStringList written = vn::tool::orderedJsonObjectKeys(plain);
  const QStringList order = written.size() == groups.size() ? written : groups.keys();
  int number = 0;
  int valid = 0;
  int failed = 0;
  for (const QString& name : order) {
    ++number;
    try {
      QJsonValue value = groups.value(name);
      if (value.isString()) {
        value = QJsonDocument::fromJson(value.toString().toUtf8()).object();
      }
      if (!value.isObject() || value.toObject().isEmpty()) {
        ++failed;
        continue;
      }
      const FallbackDomainInfo group = FallbackDomainInfo::fromJson(value.toObject());
      if (group.isEmpty() || group.domains.isEmpty()) {
        ++failed;
        continue;
      }
      for (const QString& domain : group.domains) {
        const FallbackDomainInfo* old = table.find(domain);
        table.put(domain, (old ? *old : FallbackDomainInfo{}).mergedWith(group));
      }
      ++valid;
    } catch (const std::exception& error) {
      ++failed;
      VnLogger::warning(u"[fallback_decryptor][_parseDomainsJson] group #"_s +
                        QString::number(number) + u" parse error: "_s +
                        typeName(error) + u", continue"_s);
    }
  }
  const QString counts = u"[fallback_decryptor][_parseDomainsJson] parsed groups: valid="_s +
                         QString::number(valid);
  if (failed == 0) {
    VnLogger::debug(counts + u", domains="_s + QString::number(table.size()));
  } else {
    VnLogger::warning(counts + u" failed="_s + QString::number(failed) + u", domains="_s +
                      QString::number(table.size()));
  }
  return table;
}
