#include "vn_account_local_auth_codec.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <exception>

#include "exception_text.h"
#include "ordered_json.h"
#include "secret_protector.h"
#include "vn_core_link_base_interface.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAuthFormatEncV1 = u"enc_v1"_s;

}  // namespace

std::optional<QCborMap> VnAccountLocalAuthCodec::encode(const std::optional<AuthToken>& token) {
  if (!token) {
    VnLogger::error(u"[vn_account_local_auth_codec] encode auth failed, authJson is null"_s);
    return std::nullopt;
  }
  try {
    const QString plain = QString::fromUtf8(vn::tool::orderedJson(QCborValue(token->toJson())));
    // The core's cipher uses a key built into the library, the same on every installation: the
    // text is sealed again under this installation's own key.
    const QString inner = ExtensionEncryptOnString::encrypt(plain);
    const QString cipher = inner.isEmpty() ? QString() : SecretProtector::protect(inner);
    if (cipher.isEmpty()) {
      VnLogger::error(u"[vn_account_local_auth_codec] encode auth failed, empty cipher text"_s);
      return std::nullopt;
    }
    QCborMap encoded;
    encoded.insert(u"format"_s, kAuthFormatEncV1);
    encoded.insert(u"token"_s, cipher);
    return encoded;
  } catch (...) {
    VnLogger::error(u"[vn_account_local_auth_codec] encode auth exception: "_s +
                    vn::tool::exceptionText(std::current_exception()));
    return std::nullopt;
  }
}

std::optional<AuthToken> VnAccountLocalAuthCodec::decode(const QCborValue& value) {
  const QCborMap map = value.isMap() ? value.toMap() : QCborMap();
  if (map.value(u"format"_s) == QCborValue(kAuthFormatEncV1)) {
    const QCborValue tokenValue = map.value(u"token"_s);
    const QString cipher = tokenValue.isString() ? tokenValue.toString() : QString();
    if (cipher.isEmpty()) {
      VnLogger::error(u"[vn_account_local_auth_codec] decode auth failed, empty token"_s);
      return std::nullopt;
    }
    try {
      // Files written before the installation key was used hold the core's cipher alone.
      const std::optional<QString> inner = SecretProtector::unprotect(cipher);
      if (!inner) {
        VnLogger::error(u"[vn_account_local_auth_codec] decode auth failed, the installation key does not open it"_s);
        return std::nullopt;
      }
      const QString plain = ExtensionEncryptOnString::decrypt(*inner);
      if (plain.isEmpty()) {
        VnLogger::error(u"[vn_account_local_auth_codec] decode auth failed, empty plain json"_s);
        return std::nullopt;
      }
      const QJsonDocument document = QJsonDocument::fromJson(plain.toUtf8());
      if (!document.isObject()) {
        VnLogger::error(u"[vn_account_local_auth_codec] decode auth failed, invalid json"_s);
        return std::nullopt;
      }
      return AuthToken::fromJson(QVariant(document.object()));
    } catch (...) {
      VnLogger::error(u"[vn_account_local_auth_codec] decode auth exception: "_s +
                      vn::tool::exceptionText(std::current_exception()));
      return std::nullopt;
    }
  }
  if (map.contains(u"access_token"_s) || map.contains(u"refresh_token"_s)) {
    return AuthToken::fromJson(QVariant::fromValue(map));
  }
  VnLogger::error(u"[vn_account_local_auth_codec] decode auth failed, invalid format"_s);
  return std::nullopt;
}

std::optional<QCborMap> VnAccountLocalAuthCodec::encodeText(const QString& text) {
  try {
    const QString inner = ExtensionEncryptOnString::encrypt(text);
    const QString cipher = inner.isEmpty() ? QString() : SecretProtector::protect(inner);
    if (cipher.isEmpty()) {
      VnLogger::error(u"[vn_account_local_auth_codec] encode value failed, empty cipher text"_s);
      return std::nullopt;
    }
    QCborMap encoded;
    encoded.insert(u"format"_s, kAuthFormatEncV1);
    encoded.insert(u"value"_s, cipher);
    return encoded;
  } catch (...) {
    VnLogger::error(u"[vn_account_local_auth_codec] encode value exception: "_s +
                    vn::tool::exceptionText(std::current_exception()));
    return std::nullopt;
  }
}

std::optional<QString> VnAccountLocalAuthCodec::decodeText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (!value.isMap()) return std::nullopt;
  const QCborMap map = value.toMap();
  const QCborValue cipherValue = map.value(u"value"_s);
  if (map.value(u"format"_s) != QCborValue(kAuthFormatEncV1) || !cipherValue.isString()) {
    VnLogger::error(u"[vn_account_local_auth_codec] decode value failed, invalid format"_s);
    return std::nullopt;
  }
  try {
    const std::optional<QString> inner = SecretProtector::unprotect(cipherValue.toString());
    if (!inner) {
      VnLogger::error(u"[vn_account_local_auth_codec] decode value failed, the installation key does not open it"_s);
      return std::nullopt;
    }
    const QString plain = ExtensionEncryptOnString::decrypt(*inner);
    if (plain.isEmpty()) {
      VnLogger::error(u"[vn_account_local_auth_codec] decode value failed, empty plain text"_s);
      return std::nullopt;
    }
    return plain;
  } catch (...) {
    VnLogger::error(u"[vn_account_local_auth_codec] decode value exception: "_s +
                    vn::tool::exceptionText(std::current_exception()));
    return std::nullopt;
  }
}
