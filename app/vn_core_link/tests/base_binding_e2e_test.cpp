// The base and attribute functions against the stand-in core: what the core receives, how its
// results are read, and that every copy is freed (the asan build checks the frees).

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <cstring>

#include "dl_open.h"
#include "standin_harness.h"
#include "vn_core_link_base_interface.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

// How the stand-in's log shows a secret.
QJsonValue logged(const QString& secret) {
  return QString(u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(
                                      secret.toUtf8(), QCryptographicHash::Sha256).toHex()));
}

class BaseBindingTest : public ::testing::Test {
 protected:
  void SetUp() override { _mark = harness().mark(); }
  static StandinHarness& harness() { return StandinHarness::instance(); }
  QList<QJsonArray> args(const QString& fn) const { return harness().argsOf(_mark, fn); }
  qint64 _mark = 0;
};

TEST_F(BaseBindingTest, EncryptPassesTheFlagAndANullFactorAndDecryptUndoesIt) {
  const QString encrypted = ExtensionEncryptOnString::encrypt(u"pw"_s, true);
  const QString plain = ExtensionEncryptOnString::encrypt(u"pw"_s);
  // The text, the factor and the result reach the core's log only as digests.
  EXPECT_EQ(args(u"Encrypt"_s),
            (QList<QJsonArray>{{logged(u"pw"_s), QJsonValue::Null, 1}, {logged(u"pw"_s), QJsonValue::Null, 0}}));
  ASSERT_FALSE(encrypted.isEmpty());
  EXPECT_NE(encrypted, u"pw"_s);
  EXPECT_NE(encrypted, plain);
  EXPECT_EQ(ExtensionEncryptOnString::decrypt(encrypted, true), u"pw"_s);
  // Another flag or factor does not give the text back.
  EXPECT_NE(ExtensionEncryptOnString::decrypt(encrypted, false), u"pw"_s);
}

TEST_F(BaseBindingTest, AGivenFactorReachesTheCoreAndKeysTheTransform) {
  const QString withFactor = ExtensionEncryptOnString::encrypt(u"hostpw"_s, true, u"f1"_s);
  EXPECT_EQ(args(u"Encrypt"_s).value(0), (QJsonArray{logged(u"hostpw"_s), logged(u"f1"_s), 1}));
  EXPECT_EQ(ExtensionEncryptOnString::decrypt(withFactor, true, u"f1"_s), u"hostpw"_s);
  EXPECT_NE(ExtensionEncryptOnString::decrypt(withFactor, true), u"hostpw"_s);
  // An empty factor is a factor, not the null address.
  ExtensionEncryptOnString::encrypt(u"x"_s, false, u""_s);
  EXPECT_EQ(args(u"Encrypt"_s).last(), (QJsonArray{logged(u"x"_s), logged(u""_s), 0}));
}

TEST_F(BaseBindingTest, ANullResultGivesTheEmptyText) {
  ASSERT_TRUE(harness().script(u"Decrypt"_s, {QJsonValue::Null}));
  EXPECT_EQ(ExtensionEncryptOnString::decrypt(u"abcd"_s, true), QString());
  // What the core cannot decrypt: whatever it answers, here nothing.
  EXPECT_EQ(ExtensionEncryptOnString::decrypt(u"not hex"_s, true), QString());
  ASSERT_TRUE(harness().script(u"Encrypt"_s, {u"core text"_s}));
  EXPECT_EQ(ExtensionEncryptOnString::encrypt(u"a"_s, true), u"core text"_s);
}

TEST_F(BaseBindingTest, AMissingSymbolReachesTheCallerWithTheCopiesFreed) {
  const vn::c_adapter::DynamicLibraryPtr math = vn::c_adapter::DynamicLibrary::open(u"libm.so.6"_s);
  EXPECT_THROW(ExtensionEncryptOnString::encryptWith(math, u"pw"_s, true, u"factor"_s),
               vn::c_adapter::SymbolLookupError);
  EXPECT_THROW(ExtensionEncryptOnString::decryptWith(math, u"pw"_s, false, std::nullopt),
               vn::c_adapter::SymbolLookupError);
}

TEST_F(BaseBindingTest, KeyCodeAndResolutionFunctionsCarryTheirValues) {
  VNCoreLinkBaseInterface base(harness().library());
  base.init_encry_key(u"02:00:00:00:00:01"_s, u"disk-9"_s, u"cpu-7"_s);
  EXPECT_EQ(args(u"init_encry_key"_s).value(0), (QJsonArray{u"02:00:00:00:00:01"_s, u"disk-9"_s, u"cpu-7"_s}));

  const QString code = base.get_2fa_code(u"seed"_s, 30, 1700000000, 1700000010);
  EXPECT_EQ(args(u"get_2fa_code"_s).value(0), (QJsonArray{logged(u"seed"_s), 30, 1700000000LL, 1700000010LL}));
  EXPECT_EQ(code.size(), 6);
  EXPECT_EQ(base.get_2fa_code(u"seed"_s, 30, 1700000000, 1700000010), code);
  EXPECT_NE(base.get_2fa_code(u"other"_s, 30, 1700000000, 1700000010), code);

  ASSERT_TRUE(harness().script(u"get_resolutions"_s, {u"2560x1440"_s}));
  EXPECT_EQ(base.get_resolutions(), u"2560x1440"_s);
  EXPECT_EQ(args(u"get_resolutions"_s).value(0), (QJsonArray{0}));
  base.open_windows_resolution_wnd();
  EXPECT_EQ(args(u"open_windows_resolution_wnd"_s).size(), 1);
}

TEST_F(BaseBindingTest, AttributeRecordsAreReadInPlaceAndNeverReleased) {
  VNAttributeInterface attributes(harness().library());
  const VN_PropertyParam_* mac = attributes.GetAttributeByIndex(0);
  ASSERT_NE(mac, nullptr);
  EXPECT_EQ(mac->type, 6);
  EXPECT_STREQ(mac->data.asText, "02:00:5e:10:00:01");

  ASSERT_TRUE(harness().script(u"GetAttributeByIndex"_s, {2}));
  const VN_PropertyParam_* microphones = attributes.GetAttributeByIndex(4);
  ASSERT_NE(microphones, nullptr);
  EXPECT_EQ(microphones->type, 0);
  EXPECT_EQ(microphones->data.asInt32, 2);

  ASSERT_TRUE(harness().script(u"GetAttributeByIndex"_s, {QJsonValue::Null}));
  EXPECT_EQ(attributes.GetAttributeByIndex(4), nullptr);
  EXPECT_EQ(attributes.GetAttributeByIndex(7), nullptr);
  EXPECT_EQ(args(u"GetAttributeByIndex"_s),
            (QList<QJsonArray>{{0}, {4}, {4}, {7}}));
  EXPECT_TRUE(args(u"vn_core_link_release_propertyparam"_s).isEmpty());
}

}  // namespace
