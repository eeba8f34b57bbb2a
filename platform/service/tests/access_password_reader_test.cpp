#include <gtest/gtest.h>

#include "access_password_reader.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_standin::decryptAccessText;

namespace {

// The transform is its own inverse on the bytes, so running it on a hex text enciphers.
QString encipher(const QByteArray& plain, const QString& factor, bool controlled) {
  return QString::fromLatin1(
      decryptAccessText(QString::fromLatin1(plain.toHex()), factor, controlled)->toHex());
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
