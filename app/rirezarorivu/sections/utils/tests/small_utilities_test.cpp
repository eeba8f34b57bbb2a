// The shell's small helpers: AES decryption, expiry dates, booleans, path shortening and the two
// rate limiters on the time seam.
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <memory>

#include "aes_utils.h"
#include "bool_utils.h"
#include "date_utils.h"
#include "debounce.h"
#include "manual_time_source.h"
#include "text_utils.h"
#include "throttle.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the producer of the data does: AES-CBC with PKCS#7 over the UTF-8 text, Base64.
QString encrypt(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
  const EVP_CIPHER* cipher = key.size() == 32 ? EVP_aes_256_cbc() : key.size() == 24 ? EVP_aes_192_cbc() : EVP_aes_128_cbc();
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                     reinterpret_cast<const unsigned char*>(iv.constData()));
  QByteArray out(plain.size() + 32, '\0');
  int written = 0;
  int tail = 0;
  EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                    reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
  EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail);
  out.resize(written + tail);
  return QString::fromLatin1(out.toBase64());
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _clock = std::make_shared<vn::toolkit::ManualTimeSource>();
    vn::toolkit::installTimeSource(_clock);
  }
  void TearDown() override { vn::toolkit::installTimeSource(nullptr); }
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock;
};

TEST(AesUtilsTest, ShortKeysArePaddedAndLongOnesUsedAsTheyAre) {
  const QChar filler = AESUtils::padFiller();
  const QByteArray paddedKey = (u"k5key"_s + QString(11, filler)).toUtf8();
  const QByteArray paddedIv = (u"iv"_s + QString(14, filler)).toUtf8();
  EXPECT_EQ(AESUtils::decrypt(encrypt("héllo", paddedKey, paddedIv), u"k5key"_s, u"iv"_s), u"héllo"_s);
  const QByteArray key32 = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(AESUtils::decrypt(encrypt("x", key32, "fedcba9876543210"), QString::fromLatin1(key32), u"fedcba9876543210"_s),
            u"x"_s);
}

TEST(AesUtilsTest, EveryFailureIsNull) {
  const QString good = encrypt("secret", "0123456789abcdef", "0123456789abcdef");
  EXPECT_EQ(AESUtils::decrypt(u"%%% not base64 %%%"_s, u"0123456789abcdef"_s, u"0123456789abcdef"_s), std::nullopt);
  // 17 bytes: no AES key length.
  EXPECT_EQ(AESUtils::decrypt(good, u"0123456789abcdefg"_s, u"0123456789abcdef"_s), std::nullopt);
  // A wrong key ends in bad padding (or, rarely, in bytes that are no UTF-8): never a throw.
  EXPECT_NE(AESUtils::decrypt(good, u"fedcba9876543210"_s, u"0123456789abcdef"_s), std::optional<QString>(u"secret"_s));
  EXPECT_EQ(AESUtils::decrypt(QString::fromLatin1(QByteArray("\xff\xfe").toBase64()), u"0123456789abcdef"_s,
                              u"0123456789abcdef"_s),
            std::nullopt);
  const QString notUtf8 = encrypt("\xff\xfe\xfd", "0123456789abcdef", "0123456789abcdef");
  EXPECT_EQ(AESUtils::decrypt(notUtf8, u"0123456789abcdef"_s, u"0123456789abcdef"_s), std::nullopt);
}

TEST_F(ClockTest, ExpiryDatesCompareWholeSecondsAndReadNonNumbersAsZero) {
  _clock->setNowMs(1'700'000'000'500);
  struct Case {
    std::optional<QString> text;
    bool expired;
  } const cases[] = {{u"0"_s, true},           {u"1700000000"_s, true}, {u"1700000001"_s, false},
                     {u"abc"_s, true},         {u""_s, false},          {std::nullopt, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(DateUtils::isExpireDate(c.text), c.expired) << c.text.value_or(u"<null>"_s).toStdString();
  }
}

TEST(BoolUtilsTest, OnlyLowerCaseTrueIsTrue) {
  EXPECT_TRUE(BoolUtils::tryParseBool(u"true"_s));
  for (const QString& text : {u"True"_s, u"TRUE"_s, u"1"_s, u""_s, u" true"_s}) {
    EXPECT_FALSE(BoolUtils::tryParseBool(text)) << text.toStdString();
  }
}

TEST(TextUtilsTest, APathShrinksFromTheMiddleKeepingRootAndFileName) {
  const QFont font;
  const QFontMetricsF metrics(font);
  const QString path = u"/home/me/Documents/Projects/file.txt"_s;
  EXPECT_EQ(TextUtils::getShowPath(path, font, metrics.horizontalAdvance(path)), path);
  const QStringList steps{u"/home/me/Documents/....../file.txt"_s, u"/home/me/....../file.txt"_s,
                          u"/home/....../file.txt"_s, u"/....../file.txt"_s};
  for (const QString& step : steps) {
    EXPECT_EQ(TextUtils::getShowPath(path, font, metrics.horizontalAdvance(step)), step);
  }
  // Never narrower than root, "......" and file name.
  EXPECT_EQ(TextUtils::getShowPath(path, font, 1), u"/....../file.txt"_s);
  // Two components (the root counts as one): nothing to replace.
  EXPECT_EQ(TextUtils::getShowPath(u"averyveryverylongfolder/file.txt"_s, font, 1), u"averyveryverylongfolder/file.txt"_s);
  EXPECT_EQ(TextUtils::getShowPath(u"/averyveryverylongfile.txt"_s, font, 1), u"/averyveryverylongfile.txt"_s);
}

TEST_F(ClockTest, ADebounceRunsOnlyTheLastActionOfABurst) {
  Debounce debounce(500);
  QStringList ran;
  debounce.call([&] { ran << u"first"_s; });
  _clock->advance(200);
  debounce.call([&] { ran << u"second"_s; });
  _clock->advance(200);
  debounce.call([&] { ran << u"third"_s; });
  _clock->advance(499);
  EXPECT_TRUE(ran.isEmpty());
  _clock->advance(1);
  EXPECT_EQ(ran, QStringList{u"third"_s});
  _clock->advance(5000);
  EXPECT_EQ(ran.size(), 1);
}

TEST_F(ClockTest, AThrottleRunsTheFirstActionOfABurst100MsLater) {
  Throttle throttle;
  QStringList ran;
  throttle.call([&] { ran << u"first"_s; });
  _clock->advance(40);
  throttle.call([&] { ran << u"second"_s; });
  _clock->advance(40);
  throttle.call([&] { ran << u"third"_s; });
  _clock->advance(19);
  EXPECT_TRUE(ran.isEmpty());
  _clock->advance(1);
  EXPECT_EQ(ran, QStringList{u"first"_s});
  // After the window a new burst starts.
  throttle.call([&] { ran << u"fourth"_s; });
  _clock->advance(100);
  EXPECT_EQ(ran, (QStringList{u"first"_s, u"fourth"_s}));
}

}  // namespace
