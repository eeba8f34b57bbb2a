/*
 * Checks the files the demo stack prepares in its data directory and the settings text it hands
 * the app. The DemoDataTest cases run DemoData::prepare on a directory under the test's temporary
 * one, then judge the result by file modes, by reading the files back, or by using them as the app
 * would. Each prepare call is made on a fresh DemoData, so what a second call keeps must have come
 * from disk. The StackInstallSettings cases need no files: they pass an ini text to
 * stackInstallSettings and compare the text that comes back.
 */
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QDir>
#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "access_password_reader.h"
#include "demo_data.h"
#include "sign_check.h"
#include "stack_install_settings.h"
#include "stack_update_signing.h"
#include "temp_dir_test.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::demo_stack::DemoData;
using vn::demo_stack::DemoStackPaths;

// The mask keeps the nine permission bits and drops the file type, so a private file compares as
// plain 0600. A failed stat gives -1, which no mode equals, so a missing file fails the comparison
// instead of passing as mode 0.
int modeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Gives each test its own data directory, so secrets, keys and certificates made by one test are
// not found by the next.
class DemoDataTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The directory is named here but not created; prepare has to cope with that on a first start.
    // The tests also spell files as data/vornic-demo/..., relative to the temporary directory, so
    // those literals must change together with this path.
    paths.dataDir = filePath(u"data/vornic-demo"_s);
  }
  DemoStackPaths paths;
};

TEST_F(DemoDataTest, TheFirstStartMakesPrivateSecretsAndLaterStartsKeepThem) {
  QString error;
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s}, &error)) << error.toStdString();
  EXPECT_EQ(modeOf(paths.dataDir), 0700);
  EXPECT_EQ(modeOf(paths.secretsFile()), 0600);
  EXPECT_EQ(modeOf(paths.serviceConfig()), 0600);
  const auto first = DemoData::readPasswords(paths.secretsFile(), &error);
  ASSERT_TRUE(first);
  const QString password = first->value(u"demo"_s);
  // Twelve characters with at least one digit and one letter; the two searches are unanchored, so
  // other characters would pass too.
  EXPECT_EQ(password.size(), 12);
  EXPECT_TRUE(password.contains(QRegularExpression(u"[0-9]"_s)) &&
              password.contains(QRegularExpression(u"[A-Za-z]"_s)));
  // The whole content is kept so that the later start can be shown to leave the file byte for byte
  // as it was, not merely present.
  const QByteArray service = readFile(u"data/vornic-demo/service.ini"_s);
  ASSERT_FALSE(service.isEmpty());

  // A later start with one more account keeps what there is, loosened modes made private again.
  QFile::setPermissions(paths.secretsFile(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  // The account list grows from one to two: the known account must keep its password, while the
  // new one gets its own, different from the first.
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s, u"second"_s}, &error)) << error.toStdString();
  const auto second = DemoData::readPasswords(paths.secretsFile(), &error);
  EXPECT_EQ(second->value(u"demo"_s), password);
  EXPECT_FALSE(second->value(u"second"_s).isEmpty());
  EXPECT_NE(second->value(u"second"_s), password);
  EXPECT_EQ(modeOf(paths.secretsFile()), 0600);
  EXPECT_EQ(readFile(u"data/vornic-demo/service.ini"_s), service);
}

// The service hands the app this device's code as the core's cipher text under the factor
// beside it; deciphered as the app does, it is a code the verification rules accept.
TEST_F(DemoDataTest, TheVerificationCodeReadsBackUnderItsFactor) {
  QString error;
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s}, &error));
  const QSettings service(paths.serviceConfig(), QSettings::IniFormat);
  const QString factor = service.value(u"base/encry_password_key"_s).toString();
  const QString cipher = service.value(u"base/encry_pwd"_s).toString();
  ASSERT_FALSE(factor.isEmpty());
  const auto code = vn::service_standin::decryptAccessText(cipher, factor, true);
  ASSERT_TRUE(code);
  // The two lookaheads demand a lower-case letter and a digit somewhere, and the class fixes the
  // length at six: abc123 matches, abcdef lacks a digit and ABC123 has no lower-case letter.
  EXPECT_TRUE(QRegularExpression(u"^(?=.*[a-z])(?=.*[0-9])[a-z0-9]{6}$"_s)
                  .match(QString::fromLatin1(*code))
                  .hasMatch())
      << code->toStdString();
}

// Content that does not parse must make prepare fail and stay untouched, since overwriting it
// would destroy a user's data. The message is compared in full because it names the file to move
// away.
TEST_F(DemoDataTest, AForeignPasswordFileIsRefusedAndKept) {
  const QByteArray foreign = "my own notes, not JSON";
  QDir().mkpath(paths.dataDir);
  writeFile(u"data/vornic-demo/account-passwords.json"_s, foreign);
  QString error;
  EXPECT_FALSE(DemoData(paths).prepare({u"demo"_s}, &error));
  EXPECT_EQ(error, paths.secretsFile() +
                       u" is not the demo's password file; move it away to make new passwords"_s);
  EXPECT_EQ(readFile(u"data/vornic-demo/account-passwords.json"_s), foreign);
}

// Brackets the expiry rule from both sides: a CA with 30 days left keeps its key, one with 1 day
// left loses it. The limit itself lies somewhere between and is not pinned here.
TEST_F(DemoDataTest, ACaAboutToExpireIsDroppedAndAFreshOneKept) {
  QDir().mkpath(paths.tlsDir());
  const auto makeCa = [&](const QString& days) {
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                   u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s,
                   paths.tlsDir() + u"/ca.key"_s, u"-out"_s, paths.tlsDir() + u"/ca.pem"_s,
                   u"-days"_s, days, u"-subj"_s, u"/CN=test"_s});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    // A copy of the CA stands as the server certificate, so that file exists too when prepare
    // looks at the directory.
    QFile::copy(paths.tlsDir() + u"/ca.pem"_s, paths.tlsDir() + u"/server.pem"_s);
  };
  QString error;
  makeCa(u"30"_s);
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s}, &error));
  EXPECT_TRUE(QFile::exists(paths.tlsDir() + u"/ca.key"_s));
  // QFile::copy does not overwrite an existing file, so without this removal the second makeCa
  // would leave the old server.pem beside the new CA.
  QFile::remove(paths.tlsDir() + u"/server.pem"_s);
  makeCa(u"1"_s);
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s}, &error));
  // prepare still succeeds in this case; an expiring CA is cleared away, not reported as an error.
  EXPECT_FALSE(QFile::exists(paths.tlsDir() + u"/ca.key"_s));
}

// The demo's update key is made once, private, and what it signs passes the product's own check
// under the public half the stack hands the app; a changed package or another key does not.
TEST_F(DemoDataTest, TheUpdateKeySignsWhatTheProductsCheckPassesUnderItsPublicHalf) {
  using vn::demo_stack::UpdateSigningKey;
  QString error;
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s}, &error)) << error.toStdString();
  EXPECT_EQ(modeOf(paths.updateSigningKey()), 0600);
  const auto key = UpdateSigningKey::read(paths.updateSigningKey(), &error);
  ASSERT_TRUE(key) << error.toStdString();
  const QString publicKey = key->publicKeyHex();
  // 64 hex digits are 32 bytes. The next check guards against the private half being handed out as
  // the public one.
  EXPECT_EQ(publicKey.size(), 64);
  EXPECT_NE(publicKey, key->privateKeyHex());
  // A second start must reuse the stored key, since a new one would no longer match the public
  // half the app was given.
  ASSERT_TRUE(DemoData(paths).prepare({u"demo"_s}, &error));
  EXPECT_EQ(UpdateSigningKey::read(paths.updateSigningKey(), &error)->publicKeyHex(), publicKey) << "kept";

  const QByteArray package = vn::demo_stack::demoUpdatePackage(u"9.1.0"_s, 100'000);
  EXPECT_EQ(package.size(), 100'000);
  EXPECT_TRUE(package.startsWith("#!/bin/sh\n# Vornic demo update 9.1.0\n"));
  // The same version and size must give the same bytes, so a signature made over one build of the
  // package also fits the next.
  EXPECT_EQ(vn::demo_stack::demoUpdatePackage(u"9.1.0"_s, 100'000), package);
  const QString file = writeFile(u"package"_s, package);
  // The verifier gets just the package path and the public key, so the signature lies beside the
  // package under the same name with .sig added.
  writeFile(u"package.sig"_s, key->sign(package));
  EXPECT_TRUE(vn::plugins::shell_helper::verifyFileSignature(file, publicKey));
  QByteArray changed = package;
  // One byte changes while the length and the signature stay the same, so a check of the size
  // alone would not notice. The generated byte at this index must not already be '#', or nothing
  // would change.
  changed[5000] = '#';
  writeFile(u"package"_s, changed);
  EXPECT_FALSE(vn::plugins::shell_helper::verifyFileSignature(file, publicKey));
  const auto other = UpdateSigningKey::prepare(filePath(u"other.key"_s), &error);
  ASSERT_TRUE(other);
  // The unchanged package is put back first, so the refusal that follows can come from the foreign
  // key alone.
  writeFile(u"package"_s, package);
  writeFile(u"package.sig"_s, other->sign(package));
  EXPECT_FALSE(vn::plugins::shell_helper::verifyFileSignature(file, publicKey)) << "signed under another key";

  // A file that is not the stack's key is refused, not replaced.
  writeFile(u"data/vornic-demo/update-signing.key"_s, "not a key\n");
  EXPECT_FALSE(UpdateSigningKey::read(paths.updateSigningKey(), &error));
  EXPECT_FALSE(DemoData(paths).prepare({u"demo"_s}, &error));
  EXPECT_EQ(error, paths.updateSigningKey() + u" is not the demo's update signing key; move it away to make a new one"_s);
  EXPECT_EQ(readFile(u"data/vornic-demo/update-signing.key"_s), "not a key\n");
}

// The key is set by section as well as by name: sign_public_key under [shell_helper] becomes ab12,
// while the same name under [x] stays empty.
TEST(StackInstallSettingsSigning, TheStacksKeyReplacesTheBuildsSignPublicKey) {
  EXPECT_EQ(vn::demo_stack::stackInstallSettings(
                u"[backend]\napi_host=h:1\ntrusted_roots=\n[shell_helper]\nsign_public_key=\n[x]\nsign_public_key=\n"_s,
                u"127.0.0.1:40001"_s, u"/run/ca.pem"_s, u"ab12"_s),
            u"[backend]\napi_host=127.0.0.1:40001\ntrusted_roots=/run/ca.pem\n[shell_helper]\nsign_public_key=ab12\n"
            u"[x]\nsign_public_key=\n"_s);
}

TEST(StackInstallSettingsCollector, TheAnalyticsCollectorIsTheStacksPlainListener) {
  const QString built = u"[backend]\napi_host=127.0.0.1:18443\ntrusted_roots=\n[usage_stats]\n; collector_host=x\n"
                        u"collector_host=127.0.0.1:18443\n[x]\ncollector_host=127.0.0.1:18443\n"_s;
  // The empty fourth argument passes no signing key. The collector address applies under
  // [usage_stats]; the entry of the same name under [x] held the built api_host value and so moves
  // to the back end's port 40001, and the commented line stays as it is.
  EXPECT_EQ(vn::demo_stack::stackInstallSettings(built, u"127.0.0.1:40001"_s, u"/run/ca.pem"_s, {},
                                                 u"http://127.0.0.1:40002/sa"_s),
            u"[backend]\napi_host=127.0.0.1:40001\ntrusted_roots=/run/ca.pem\n[usage_stats]\n; collector_host=x\n"
            u"collector_host=http://127.0.0.1:40002/sa\n[x]\ncollector_host=127.0.0.1:40001\n"_s);
  // Without one, the collector follows the back end like every other host.
  EXPECT_TRUE(vn::demo_stack::stackInstallSettings(built, u"127.0.0.1:40001"_s, u"/run/ca.pem"_s)
                  .contains(u"[usage_stats]\n; collector_host=x\ncollector_host=127.0.0.1:40001\n"_s));
}

// One row of the table below: a label, the settings text of the build and the exact text expected
// back, line breaks included.
struct SettingsCase {
  const char* what;
  const char* built;
  const char* expected;
};

// GoogleTest finds this overload by the argument's namespace and prints the label for a failing
// case instead of the struct's raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.what; }

class StackInstallSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

// The app reads the stack's hosts and CA from the settings file the stack hands it; everything
// else stays the build's.
TEST_P(StackInstallSettingsTest, PointsTheBuildsSettingsAtTheStack) {
  const SettingsCase& c = GetParam();
  EXPECT_EQ(vn::demo_stack::stackInstallSettings(QString::fromUtf8(c.built), u"127.0.0.1:40001"_s,
                                                 u"/run/ca.pem"_s),
            QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Stack, StackInstallSettingsTest,
    ::testing::Values(
        SettingsCase{
            "hosts that named the default move, others stay",
            "[account]\napp_id=X\n[backend]\n; api_host=comment stays\napi_host=127.0.0.1:18443\n"
            "trusted_roots=\n[region]\nlocation_api_host=127.0.0.1:18443\nsalt=127.0.0.1:1844\n"
            "[l10n]\nimage_host=https://127.0.0.1:18443/img\n",
            "[account]\napp_id=X\n[backend]\n; api_host=comment stays\napi_host=127.0.0.1:40001\n"
            "trusted_roots=/run/"
            "ca.pem\n[region]\nlocation_api_host=127.0.0.1:40001\nsalt=127.0.0.1:1844\n"
            "[l10n]\nimage_host=https://127.0.0.1:40001/img\n"},
        SettingsCase{"the stack names a push token unless the build has one",
                     "[backend]\napi_host=h:1\ntrusted_roots=\n[shell_helper]\npush_token=\n[x]\npush_token=\n",
                     "[backend]\napi_host=127.0.0.1:40001\ntrusted_roots=/run/ca.pem\n[shell_helper]\n"
                     "push_token=demo-push-token\n[x]\npush_token=\n"},
        SettingsCase{"missing keys join their section", "[backend]\napi_host=h:1\n[x]\nk=h:1\n",
                     "[backend]\napi_host=127.0.0.1:40001\ntrusted_roots=/run/"
                     "ca.pem\n[x]\nk=127.0.0.1:40001\n"},
        SettingsCase{
            "a build without the section gains it", "[x]\nk=v\n",
            "[x]\nk=v\n\n[backend]\napi_host=127.0.0.1:40001\ntrusted_roots=/run/ca.pem"}));

}  // namespace
