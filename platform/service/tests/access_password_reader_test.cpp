#include <gtest/gtest.h>

#include "access_password_reader.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::decryptAccessText;
using vn::service_standin::encryptAccessText;

namespace {

QString encipher(const QByteArray& plain, const QString& factor, bool controlled) {
  return encryptAccessText(plain, factor, controlled);
}

// The stand-in core's Encrypt gives this text for the pair (SHA-256 chained from the flag byte 1
// and the factor), so what the demo stack stores, the app's Decrypt reads back.
TEST(AccessPasswordReaderTest, EnciphersAsTheStandinCoreDoes) {
  EXPECT_EQ(encryptAccessText("abc12!", u"q7Rt!mXe9#bWz4&kPj2$uNs8y"_s, true), u"f8b37c914e6e"_s);
}

TEST(AccessPasswordReaderTest, ReadsBackUnderTheSameFactorAndFlagOnly) {
  const QString factor = u"q7Rt!mXe9#bWz4&kPj2$uNs8y"_s;
  const QString stored = encipher("abc12!", factor, false);
  EXPECT_EQ(decryptAccessText(stored, factor, false), QByteArray("abc12!"));
  EXPECT_NE(decryptAccessText(stored, factor, true), QByteArray("abc12!"));
  EXPECT_NE(decryptAccessText(stored, u"another-factor-of-25-char"_s, false),
            QByteArray("abc12!"));
  EXPECT_EQ(decryptAccessText(u""_s, factor, false), QByteArray());
}

TEST(AccessPasswordReaderTest, ATextThatIsNotTheCoresHexFormIsUnreadable) {
  for (const QString& text : {u"abc"_s, u"zz"_s, u"plain text"_s}) {
    EXPECT_EQ(decryptAccessText(text, u"f"_s, false), std::nullopt) << text.toStdString();
  }
}

}  // namespace
