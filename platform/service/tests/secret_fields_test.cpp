#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "secret_fields.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::service_standin;

namespace {

TEST(SecretFieldsTest, SecretConfigurationValuesAndCredentialsAreDigests) {
  const QString digest = sha256Text("hunter2");
  EXPECT_TRUE(digest.startsWith(u"sha256:"_s));
  EXPECT_EQ(digest.size(), 7 + 64);
  EXPECT_EQ(maskedArgs(u"set_config"_s, {u"encry_localpwd"_s, u"acc"_s, u"hunter2"_s}),
            (QJsonArray{u"encry_localpwd"_s, u"acc"_s, digest}));
  EXPECT_EQ(maskedArgs(u"set_config"_s, {u"Security"_s, u"encry_pwd"_s, u"hunter2"_s}).at(2),
            digest);
  for (const QString& key : {u"licensepsw"_s, u"fastcodepsw"_s}) {
    EXPECT_EQ(maskedArgs(u"set_config"_s, {u"base"_s, key, u"hunter2"_s}).at(2), digest) << key.toStdString();
  }
  EXPECT_EQ(maskedArgs(u"set_config"_s, {u"base"_s, u"macaddress"_s, u"00-11"_s}),
            (QJsonArray{u"base"_s, u"macaddress"_s, u"00-11"_s}));
  EXPECT_EQ(maskedArgs(u"add_cred_for_system"_s, {u"a"_s, u"b"_s, u"hunter2"_s}).at(2), digest);
  EXPECT_EQ(maskedResult(u"read_cred_for_system"_s, {u"a"_s, u"b"_s}, u"hunter2"_s), digest);
  EXPECT_EQ(maskedResult(u"get_secret_id"_s, {}, u"hunter2"_s), digest);
  EXPECT_EQ(maskedResult(u"get_config"_s, {u"encry_localpwd"_s, u"acc"_s, u""_s}, u"hunter2"_s),
            digest);
  // Null stays null: a log still shows that nothing came.
  EXPECT_TRUE(maskedResult(u"read_cred_for_system"_s, {}, QJsonValue::Null).isNull());
}

TEST(SecretFieldsTest, SignInInformationKeepsItsShapeWithSecretKeysHashed) {
  const QJsonValue masked = maskedResult(
      u"get_login_info"_s, {}, u"{\"account\":\"a\",\"licensepwd\":\"hunter2\"}"_s);
  const QJsonObject object = QJsonDocument::fromJson(masked.toString().toUtf8()).object();
  EXPECT_EQ(object.value("account"_L1).toString(), u"a"_s);
  EXPECT_EQ(object.value("licensepwd"_L1).toString(), sha256Text("hunter2"));
  EXPECT_EQ(maskedResult(u"get_login_info"_s, {}, u"not json"_s), sha256Text("not json"));
}

}  // namespace
