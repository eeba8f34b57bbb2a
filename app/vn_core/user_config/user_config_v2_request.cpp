#include "user_config_v2_request.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "install_settings.h"
#include "ordered_compact_json.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

QString toString(UserConfigV2Type type) {
  return type == UserConfigV2Type::read ? u"UserConfigV2Type.read"_s : u"UserConfigV2Type.write"_s;
}

UserConfigV2Request::UserConfigV2Request(QCborMap map, UserConfigV2Type type)
    : _map(std::move(map)),
      _type(type),
      _timestamp(QString::number(vn::toolkit::nowMs() / 1000)),
      _nonce(makeNonce()) {
  if (_type == UserConfigV2Type::write) _body = orderedCompactJson(_map);
}

HttpMethod UserConfigV2Request::getHttpMethod() const {
  return _type == UserConfigV2Type::read ? HttpMethod::get : HttpMethod::post;
}

QString UserConfigV2Request::getPath() const { return u"/configs/v2"_s; }

std::optional<QCborMap> UserConfigV2Request::getParams() const {
  return _type == UserConfigV2Type::read ? _map : QCborMap();
}

QCborMap UserConfigV2Request::getHeaders() const {
  if (_type == UserConfigV2Type::read) return {};
  return {{u"X-Ca-Timestamp"_s, _timestamp},
          {u"X-Ca-Nonce"_s, _nonce},
          {u"X-Ca-Signature"_s, signature()}};
}

HttpBody UserConfigV2Request::requestBody() const {
  if (_type == UserConfigV2Type::read) return {};
  // A text goes out as its UTF-8 bytes: exactly the bytes that were hashed.
  return HttpBody(QCborValue(QString::fromUtf8(_body)));
}

QString UserConfigV2Request::contentHash() const {
  return QString::fromLatin1(QCryptographicHash::hash(_body, QCryptographicHash::Md5).toHex());
}

QString UserConfigV2Request::signature() const {
  if (_type == UserConfigV2Type::read) return {};
  return hmacSha256Hex(signedText(_timestamp, _nonce, contentHash()), signingKey());
}

QString UserConfigV2Request::makeNonce() {
  static constexpr char16_t kAlphabet[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
  static constexpr int kAlphabetSize = 36;
  QRandomGenerator* secure = QRandomGenerator::system();
  QString nonce;
  nonce.reserve(16);
  for (int i = 0; i < 16; ++i) nonce += QChar(kAlphabet[secure->bounded(kAlphabetSize)]);
  return nonce;
}

QByteArray UserConfigV2Request::signedText(const QString& timestamp, const QString& nonce,
                                           const QString& contentHash) {
  return (u"timestamp="_s + timestamp + u"&nonce="_s + nonce + u"&content_hash="_s + contentHash)
      .toUtf8();
}

QString UserConfigV2Request::hmacSha256Hex(const QByteArray& text, const QByteArray& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const unsigned char* done =
      HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(text.constData()), static_cast<size_t>(text.size()),
           digest, &length);
  if (!done) return {};
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

QByteArray UserConfigV2Request::signingKey() {
  return vn::platform::installSetting(u"user_config"_s, u"signing_key"_s).toUtf8();
}
