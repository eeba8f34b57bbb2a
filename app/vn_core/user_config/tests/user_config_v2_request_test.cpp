/*
 * Checks how a single user configuration request is put together, with no network and a fixed
 * clock. A read turns its map into query parameters and carries no headers, while a write
 * serializes the map once, hashes that text and signs the hash together with a timestamp and a
 * nonce. The expected signature is computed separately with Qt's own hash classes. The static
 * helpers for the signed text, the HMAC and the nonce are then tested by themselves, because the
 * random nonce prevents a fixed signature for a whole request.
 */
#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <memory>

#include "install_settings.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "user_config_v2_request.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The 750 ms tell cutting off from rounding: the expected timestamp is 1734400000, where rounding
// would give 1734400001.
constexpr qint64 kNowMs = 1'734'400'000'750;  // 1734400000 s and a fraction

// The clock must be declared before the guard, since members are initialized in declaration order
// and the guard takes the clock. They are destroyed in reverse, so the guard goes first.
class UserConfigV2RequestTest : public ::testing::Test {
 protected:
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(kNowMs);
  vn::toolkit::ScopedTimeSource _clockGuard{_clock};
};

// {"configurations":[{"type":"user","module":"common","config_data":{...}}]}, keys in this order.
QCborMap commonWrite(bool hideWallpaper) {
  // QCborMap keeps insertion order, so these inserts fix the byte order of the body and therefore
  // its hash. Swapping two of them breaks the expected text in the write test.
  QCborMap data;
  data.insert(u"isShowLocalHiddenFile"_s, false);
  data.insert(u"hideDesktopWallpaper"_s, hideWallpaper);
  QCborMap module;
  module.insert(u"type"_s, u"user"_s);
  module.insert(u"module"_s, u"common"_s);
  module.insert(u"config_data"_s, data);
  return {{u"configurations"_s, QCborArray{module}}};
}

QString md5Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace

TEST_F(UserConfigV2RequestTest, AReadAsksWithItsMapAndSignsNothing) {
  const QCborMap map{{u"type"_s, u"user"_s}, {u"modules"_s, u"common,remote-template"_s}};
  // With no type given, the request is a read.
  const UserConfigV2Request request(map);
  EXPECT_EQ(request.type(), UserConfigV2Type::read);
  EXPECT_EQ(request.getHostType(), HostType::stdApi);
  EXPECT_EQ(request.getHttpMethod(), HttpMethod::get);
  EXPECT_EQ(request.getPath(), u"/configs/v2"_s);
  EXPECT_EQ(request.getParams(), map);
  EXPECT_TRUE(request.getHeaders().isEmpty());
  EXPECT_TRUE(request.getBody().isNone());
  EXPECT_EQ(request.timestamp(), u"1734400000"_s);
  EXPECT_EQ(toString(UserConfigV2Type::read), u"UserConfigV2Type.read"_s);
  EXPECT_EQ(toString(UserConfigV2Type::write), u"UserConfigV2Type.write"_s);
}

TEST_F(UserConfigV2RequestTest, AWriteSendsTheHashedJsonAndSignsItWithTheInstallationKey) {
  const UserConfigV2Request request(commonWrite(true), UserConfigV2Type::write);
  const QByteArray expectedBody =
      R"({"configurations":[{"type":"user","module":"common","config_data":{"isShowLocalHiddenFile":false,"hideDesktopWallpaper":true}}]})";
  EXPECT_EQ(request.bodyText(), expectedBody);
  const HttpBody body = request.getBody();
  // The body is already a string, not a map, so what is sent is the very text that was hashed.
  // Serializing a map again later could change the bytes and invalidate the signature.
  ASSERT_TRUE(body.value.isString());
  EXPECT_EQ(body.value.toString().toUtf8(), expectedBody);
  EXPECT_EQ(request.getHttpMethod(), HttpMethod::post);
  EXPECT_EQ(request.getParams(), QCborMap());
  EXPECT_EQ(request.contentHash(), md5Hex(expectedBody));

  const QByteArray key = vn::platform::installSetting(u"user_config"_s, u"signing_key"_s).toUtf8();
  // An HMAC can be computed even with an empty key, so a missing setting could go unnoticed in the
  // comparison below; the length check stops the test first.
  ASSERT_EQ(key.size(), 14) << "the build's installation settings carry the signing key";
  // The body enters the signature only through its hash. Field names, their order and the
  // separators are all part of the signed bytes.
  const QByteArray signedText =
      "timestamp=1734400000&nonce=" + request.nonce().toUtf8() + "&content_hash=" +
      md5Hex(expectedBody).toUtf8();
  const QString expectedSignature = QString::fromLatin1(
      QMessageAuthenticationCode::hash(signedText, key, QCryptographicHash::Sha256).toHex());
  const QCborMap headers = request.getHeaders();
  EXPECT_EQ(headers.size(), 3);
  EXPECT_EQ(headers.value(u"X-Ca-Timestamp"_s).toString(), u"1734400000"_s);
  EXPECT_EQ(headers.value(u"X-Ca-Nonce"_s).toString(), request.nonce());
  EXPECT_EQ(headers.value(u"X-Ca-Signature"_s).toString(), expectedSignature);
  EXPECT_EQ(expectedSignature.size(), 64);
}

TEST_F(UserConfigV2RequestTest, TwoWritesOfOneSecondDifferInNonceAndSignature) {
  const UserConfigV2Request first(commonWrite(true), UserConfigV2Type::write);
  const UserConfigV2Request second(commonWrite(true), UserConfigV2Type::write);
  EXPECT_EQ(first.timestamp(), second.timestamp());
  // The fixture's clock does not advance, so timestamp and body are equal and the nonce alone
  // separates the two signatures.
  EXPECT_EQ(first.bodyText(), second.bodyText());
  EXPECT_NE(first.nonce(), second.nonce());
  EXPECT_NE(first.signature(), second.signature());
}

TEST_F(UserConfigV2RequestTest, OneChangedCharacterOfTheBodyChangesTheSignature) {
  const UserConfigV2Request shown(commonWrite(true), UserConfigV2Type::write);
  const UserConfigV2Request hidden(commonWrite(false), UserConfigV2Type::write);
  EXPECT_NE(shown.contentHash(), hidden.contentHash());
  const QByteArray key = UserConfigV2Request::signingKey();
  // Signs both hashes with the same timestamp and nonce. The requests' own signatures would differ
  // through their nonces anyway and would prove nothing about the body.
  const auto sign = [&](const UserConfigV2Request& request) {
    return UserConfigV2Request::hmacSha256Hex(
        UserConfigV2Request::signedText(u"1734400000"_s, u"0123456789abcdef"_s, request.contentHash()),
        key);
  };
  EXPECT_NE(sign(shown), sign(hidden));
}

TEST(UserConfigV2Signature, HmacMatchesTheStandardTestVector) {
  // RFC 4231, test case 2.
  EXPECT_EQ(UserConfigV2Request::hmacSha256Hex("what do ya want for nothing?", "Jefe"),
            u"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"_s);
  // One-letter values make the layout itself visible: three fields joined by "&", with no trailing
  // separator.
  EXPECT_EQ(UserConfigV2Request::signedText(u"1"_s, u"n"_s, u"h"_s),
            QByteArray("timestamp=1&nonce=n&content_hash=h"));
}

TEST(UserConfigV2Signature, NoncesAreSixteenOfTheThirtySixCharactersAndNeverRepeat) {
  static const QRegularExpression shape(u"^[a-z0-9]{16}$"_s);
  QSet<QString> seen;
  QSet<QChar> used;
  // 300 nonces of 16 characters give the 4,800 draws. With even draws, the chance that a given
  // character never appears is (35/36)^4800, roughly 10^-59, so the check on used does not fail by
  // bad luck.
  for (int i = 0; i < 300; ++i) {
    const QString nonce = UserConfigV2Request::makeNonce();
    ASSERT_TRUE(shape.match(nonce).hasMatch()) << nonce.toStdString();
    seen.insert(nonce);
    for (const QChar c : nonce) used.insert(c);
  }
  // A set drops duplicates, so a size of 300 means that no two nonces were equal.
  EXPECT_EQ(seen.size(), 300);
  // 4,800 draws: every one of the 36 characters turns up.
  EXPECT_EQ(used.size(), 36);
}
