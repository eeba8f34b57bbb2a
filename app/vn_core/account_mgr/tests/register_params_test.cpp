// The registration's records as the back end reads them, and what a registration knows before
// and after its answer.

#include <QtCore/QCborValue>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <stdexcept>

#include "account_test_support.h"
#include "ordered_json.h"
#include "qstring_print.h"
#include "third_party_authorize_bind_params.h"
#include "user_info_update_params.h"
#include "vn_register.h"

using namespace Qt::Literals::StringLiterals;
using account_test::cborObject;

namespace {

// As the request sends it: in the map's own order.
QString json(const QCborMap& map) { return QString::fromUtf8(vn::tool::orderedJson(QCborValue(map))); }

ThirdPartyAuthorizeBindParams paramsOf(const QByteArray& text) {
  return ThirdPartyAuthorizeBindParams::fromJson(cborObject(text));
}

TEST(RegisterParamsTest, BindParamsWriteOnlyWhatTheBackEndReads) {
  struct Case {
    const char* name;
    QByteArray source;
    QString written;
  };
  const Case cases[] = {
      {"registration from the view model",
       R"({"account":"","authorize":{"type":"huawei","code":"c","exclusive":false},)"
       R"("verifytype":"internal","accounttype":"pexk","mobile":null,"code":null})",
       uR"({"account":"","authorize":{"exclusive":false,"type":"huawei","code":"c"},)"
       uR"("verifytype":"internal","accounttype":"pexk"})"_s},
      {"a code without a mobile is dropped",
       R"({"authorize":{"type":"wechat","exclusive":true},"code":"1234","verifytype":"identity"})",
       uR"({"authorize":{"exclusive":true,"type":"wechat"},"verifytype":"identity"})"_s},
      {"a mobile takes its code along, even when none was given",
       R"({"authorize":{"type":"wechat","exclusive":true},"mobile":"138","verifytype":"v"})",
       uR"({"authorize":{"exclusive":true,"type":"wechat"},"code":null,"mobile":"138","verifytype":"v"})"_s},
      {"an empty account type is left out, unknown keys dropped",
       R"({"authorize":{"type":"t","exclusive":false},"verifytype":"v","accounttype":"","x":1})",
       uR"({"authorize":{"exclusive":false,"type":"t"},"verifytype":"v"})"_s},
      {"every authorisation field in the back end's order",
       R"({"authorize":{"fullName":{"givenName":"g","familyName":"f"},"authorizationCode":"ac",)"
       R"("userID":"u","email":"e","code":"c","identityToken":"it","type":"apple","exclusive":true,)"
       R"("mp_userinfo":{"avatarurl":"a","city":"c","country":"n","gender":1,"language":"l",)"
       R"("nickname":"k","province":"p"}},"verifytype":"v"})",
       uR"({"authorize":{"exclusive":true,"mp_userinfo":{"avatarurl":"a","city":"c","country":"n",)"
       uR"("gender":1,"language":"l","nickname":"k","province":"p"},"type":"apple",)"
       uR"("identityToken":"it","code":"c","email":"e","userID":"u","authorizationCode":"ac",)"
       uR"("fullName":{"familyName":"f","givenName":"g"}},"verifytype":"v"})"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json(paramsOf(c.source).toJson()), c.written);
  }
}

TEST(RegisterParamsTest, UnreadableRecordsFailWithTheKeyNamed) {
  struct Case {
    QByteArray source;
    const char* key;
  };
  const Case cases[] = {
      {R"({"verifytype":"v"})", "authorize"},
      {R"({"authorize":"x","verifytype":"v"})", "authorize"},
      {R"({"authorize":{"type":"t","exclusive":true}})", "verifytype"},
      {R"({"authorize":{"exclusive":true},"verifytype":"v"})", "type"},
      {R"({"authorize":{"type":"t"},"verifytype":"v"})", "exclusive"},
      {R"({"authorize":{"type":"t","exclusive":"yes"},"verifytype":"v"})", "exclusive"},
      {R"({"authorize":{"type":"t","exclusive":true,"fullName":{"givenName":"g"}},"verifytype":"v"})",
       "familyName"},
      {R"({"authorize":{"type":"t","exclusive":true,"mp_userinfo":{"avatarurl":"a","city":"c",)"
       R"("country":"n","gender":"1","language":"l","nickname":"k","province":"p"}},"verifytype":"v"})",
       "gender"},
      {R"({"authorize":{"type":"t","exclusive":true,"code":7},"verifytype":"v"})", "code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    try {
      paramsOf(c.source);
      ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.key), std::string::npos) << error.what();
    }
  }
}

TEST(RegisterParamsTest, ProfileUpdateWritesTypeFirstAndRefusesUnknownTypes) {
  const UserInfoUpdateParams params = UserInfoUpdateParams::fromJson(
      cborObject(R"({"password":"p","mobile":"138","isinitpw":1,"type":"outhbindmobile",)"
                 R"("isforcible":"1","code":"9","other":true})"));
  EXPECT_EQ(json(params.toJson()),
            uR"({"type":"outhbindmobile","code":"9","isforcible":"1","isinitpw":1,"mobile":"138",)"
            uR"("password":"p"})"_s);
  UserInfoUpdateParams bindMobile;
  bindMobile.type = UserInfoUpdateType::bindmobile;
  bindMobile.bindmobile = u"139"_s;
  EXPECT_EQ(json(bindMobile.toJson()), uR"({"type":"bindmobile","bindmobile":"139"})"_s);

  for (const QByteArray& source : {QByteArray(R"({"mobile":"1"})"), QByteArray(R"({"type":"phone"})"),
                                  QByteArray(R"({"type":3})")}) {
    SCOPED_TRACE(source.toStdString());
    try {
      UserInfoUpdateParams::fromJson(cborObject(source));
      ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("bindmobile, bindemail, mobile, email, password, "
                                               "outhbindmobile"),
                std::string::npos)
          << error.what();
    }
  }
  EXPECT_THROW(UserInfoUpdateParams::fromJson(cborObject(R"({"type":"email","email":5})")),
               std::invalid_argument);
}

TEST(RegisterParamsTest, ARegistrationWithoutAnswerHasAnEmptyKeyAndAccount) {
  const VNRegister registration(QVariantMap{});
  EXPECT_EQ(registration.clientId(), QString());
  EXPECT_EQ(registration.interior(), (QCborMap{{u"skey"_s, u""_s}}));
  EXPECT_EQ(registration.autoRegisterAccount(), QString());
  EXPECT_FALSE(registration.error().has_value());
  EXPECT_FALSE(registration.token().has_value());
  EXPECT_EQ(VNRegister(QVariantMap{{u"clientId"_s, u"c-1"_s}}).clientId(), u"c-1"_s);
  EXPECT_EQ(VNRegister::signInCode(1'700'000'000, u"k"_s),
            QString::fromLatin1(QCryptographicHash::hash("1700000000k", QCryptographicHash::Md5).toHex()));
  EXPECT_EQ(VNRegister::signInCode(5, QString()).size(), 32);
}

TEST(RegisterParamsTest, ListenersAreHeldWeaklyAndOnce) {
  VNRegister registration(QVariantMap{});
  auto listener = std::make_shared<IRegisterInfoListener>();
  registration.addWeakListener(listener);
  registration.addWeakListener(listener);
  EXPECT_EQ(registration.listenerCount(), 1);
  auto other = std::make_shared<IRegisterInfoListener>();
  registration.addWeakListener(other);
  other.reset();
  registration.removeWeakListener(listener);
  EXPECT_EQ(registration.listenerCount(), 0) << "the gone entry goes with the removal";
}

}  // namespace
