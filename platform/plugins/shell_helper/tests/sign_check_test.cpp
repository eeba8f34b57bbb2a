// Signatures of helper programs: only an intact file with a signature under the installation's
// key passes; everything malformed fails closed.

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "ed25519_test_signer.h"
#include "sign_check.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugins::shell_helper::verifyFileSignature;

namespace {

class SignCheckTest : public vn::test::TempDirTest {
 protected:
  // Each test gets its own fixture object, and so its own key pair.
  vn::test::Ed25519TestSigner signer;
};

TEST_F(SignCheckTest, OnlyAnIntactFileUnderTheKeyPasses) {
  const QString key = signer.publicKeyHex();
  // The signer returns an empty string when it could not make a key, so this stops the test before
  // that looks like a failed check.
  ASSERT_EQ(key.size(), 64);
  // 70000 bytes is more than 65536, so a check that looked at only one block of that size would
  // miss the change to byte 69999 below.
  const QString helper = writeFile(u"helper"_s, QByteArray(70000, 'h'));
  ASSERT_TRUE(signer.signFile(helper));
  EXPECT_TRUE(verifyFileSignature(helper, key));
  // The hex digits of the key count the same in either case.
  EXPECT_TRUE(verifyFileSignature(helper, key.toUpper()));

  const QString empty = writeFile(u"empty"_s, {});
  ASSERT_TRUE(signer.signFile(empty));
  EXPECT_TRUE(verifyFileSignature(empty, key)) << "an empty file can be signed too";

  EXPECT_FALSE(verifyFileSignature(helper, vn::test::Ed25519TestSigner().publicKeyHex())) << "another key";
  QByteArray bytes = readFile(u"helper"_s);
  bytes[69999] = 'i';
  // Only the program is rewritten. Its .sig still belongs to the old bytes.
  writeFile(u"helper"_s, bytes);
  EXPECT_FALSE(verifyFileSignature(helper, key)) << "the last byte changed";
}

TEST_F(SignCheckTest, MalformedInputFailsClosed) {
  const QString key = signer.publicKeyHex();
  const QString helper = writeFile(u"helper"_s, "program");
  ASSERT_TRUE(signer.signFile(helper));
  const QByteArray signature = readFile(u"helper.sig"_s);

  // After the empty and the short key come 62 digits (31 bytes), 66 digits (33 bytes), and 64
  // characters that have the right length but are not hex.
  for (const QString& badKey : QStringList{QString(), u"zz"_s, key.left(62), key + u"00"_s, QString(64, u'g')}) {
    EXPECT_FALSE(verifyFileSignature(helper, badKey)) << badKey.toStdString();
  }
  // The lengths are 0, 63, 65 and 64, so the last one passes a length check and must fail in the
  // verification itself.
  for (const QByteArray& badSignature : QByteArrayList{QByteArray(), signature.left(63), signature + 'x', QByteArray(64, '\0')}) {
    writeFile(u"helper.sig"_s, badSignature);
    EXPECT_FALSE(verifyFileSignature(helper, key)) << badSignature.size();
  }
  QFile::remove(filePath(u"helper.sig"_s));
  EXPECT_FALSE(verifyFileSignature(helper, key)) << "no signature";
  // Here the program itself is absent, not just its signature.
  EXPECT_FALSE(verifyFileSignature(filePath(u"missing"_s), key));
}

}  // namespace
