#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

#include "l10n_locale.h"
#include "localization_scope.h"
#include "login_error.h"
#include "login_error_tips.h"
#include "p_http_error.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An answer as the HTTP client keeps it: a JSON body decoded into a map or list, anything else
// as its text.
PHttpResponse answer(int status, const QByteArray& body) {
  PHttpResponse response;
  response.statusCode = status;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error == QJsonParseError::NoError && document.isObject()) {
    response.data = QCborValue::fromJsonValue(document.object());
  } else if (error.error == QJsonParseError::NoError && document.isArray()) {
    response.data = QCborValue::fromJsonValue(document.array());
  } else {
    response.data = QString::fromUtf8(body);
  }
  return response;
}

LoginError errorOf(int status, const QByteArray& body) {
  return {LoginErrorType::other, answer(status, body)};
}

class LoginErrorTextTest : public ::testing::Test {
 protected:
  LocalizationScope english{vn::l10n::Locale(u"en")};
};

TEST_F(LoginErrorTextTest, DescriptorsDecideFirst) {
  struct Case {
    const char* body;
    QString text;
  };
  const Case cases[] = {
      {R"({"error":"user/wrong_password","message":{"limit":5,"retry_count":2}})",
       u"Wrong account/password, 3 tries left"_s},
      {R"({"error":"user/password_not_matched","message":"{\"limit\":5,\"retry_count\":2}"})",
       u"Wrong account/password, 3 tries left"_s},
      {R"({"error":"user/wrong_password","message":{"is_lock":true}})",
       u"Multiple incorrect attempts, retry in 20 mins"_s},
      {R"({"error":"user/wrong_password","message":{"is_lock":1,"lock_minute":"7","limit":5}})",
       u"Multiple incorrect attempts, retry in 7 mins"_s},
      {R"({"error":"user/wrong_password"})", u"Wrong account/password"_s},
      {R"({"error":"user/wrong_password","message":{"limit":5}})", u"Wrong account/password"_s},
      {R"({"error":"user/wrong_password","message":"not json","code":1028})",
       u"Wrong account/password"_s},
      {R"({"error":"parameter/error","message":"Mobile[123] error"})", u"Invalid phone number"_s},
      {R"({"error":"parameter/error","message":"手机号码[86]错误"})", u"Invalid phone number"_s},
      {R"({"error":"parameter/error","message":"Mobile[] error"})", u"Parameter error"_s},
      {R"({"error":"parameter/error"})", u"Parameter error"_s},
      {R"({"error":"user/user_pass_has_lock"})", u"Account locked due to failed attempts"_s},
      {R"({"error":"too_many_requests"})", u"Too many requests, try later"_s},
      {R"({"error":"user/not_allow_account"})", u"Beta access only, stay tuned"_s},
      {R"({"error":"user/disabled_login"})", u"Account not authorized, contact admin"_s},
      {R"({"error":"verify/empty_code"})", u"Get code first"_s},
      {R"({"error":"verification/check_code_fail"})", u"Wrong code"_s},
      {R"({"error":"verify/code_error"})", u"Wrong code"_s},
      {R"({"error":"user/user_login_expired"})", u"Account expired, contact admin"_s},
      {R"({"error":"user/not_exists"})", u"Account not found, contact admin"_s},
      {R"({"error":"enterprise/user_not_enable"})", u"Account not authorized, contact admin"_s},
      {R"({"error":"lt/authorize_code_invalid"})", u"Login expired, go back and retry"_s},
      {R"({"error":"security/mac_limit_login"})", u"Login restricted"_s},
      {R"({"error":"security/ip_limit_login"})", u"Login restricted"_s},
      {R"({"error":"security/schedule_limit_login"})", u"Login restricted"_s},
      {R"({"error":"security/new_device"})", u"New device login requires verification"_s},
      {R"({"error":"authent/user_not_found_contact"})",
       u"New device login requires verification. No phone/email bound, contact admin"_s},
      {R"({"error":"lt/web_remote_login_fail"})", u"Login Failed"_s},
      {R"({"error":"lt/cache_not_found"})", u"Record not found"_s},
      {R"({"error":"verification/send_code_out_of_limit"})", u"Code limit reached, try later"_s},
      {R"({"error":"user/user_high_risk"})", u"Account temporarily disabled"_s},
      {R"({"error":"verification/verification_params_error"})", u"Parameter error"_s},
      {R"({"error":"user/invalid_account"})", u"Register first"_s},
      {R"({"error":"sms/send_limit"})", u"Too many requests, try later"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoginErrorTips::getLocalErrorText(errorOf(401, c.body)), c.text) << c.body;
  }
}

TEST_F(LoginErrorTextTest, CodesThenStatusDecideForUnknownDescriptors) {
  struct Case {
    int status;
    const char* body;
    QString text;
  };
  const QString environmentNotice = u"您当前的环境检测异常，请完成安全验证"_s;
  const QByteArray environmentBody =
      R"({"error":"x/unknown","message":")" + environmentNotice.toUtf8() + R"("})";
  const Case cases[] = {
      {401, R"({"error":"x/unknown","code":1028})", u"Login restricted"_s},
      {500, R"({"error":"x/unknown","code":0})", u"Login failed, retry"_s},
      {400, R"({"code":-2})", u"Connection failed, retry later"_s},
      {400, R"({"code":"1"})", u"Wrong account/password"_s},
      {400, R"({"code":2})", u"Server connection failed"_s},
      {400, R"({"code":5})", u"Login connection error"_s},
      {400, R"({"code":21})", u"Wrong account/password"_s},
      {400, R"({"code":101})", u"Session expired, login again"_s},
      {400, R"({"code":1033})", u"Account temporarily disabled"_s},
      {403, environmentBody.constData(), u"Environment error"_s},
      {403, R"({"message":"您当前的环境检测异常"})", u"Login failed, retry"_s},
      {429, R"({"code":3})", u"Too many attempts, try later"_s},
      {429, "<html>busy</html>", u"Too many attempts, try later"_s},
      {502, "<html>bad gateway</html>", u"Login failed, retry"_s},
      {500, R"([1,2])", u"Login failed, retry"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoginErrorTips::getLocalErrorText(errorOf(c.status, c.body)), c.text) << c.body;
  }
}

TEST_F(LoginErrorTextTest, AnErrorWithoutAnAnswer) {
  const LoginError error = LoginError::fromError(std::runtime_error("network down"));
  EXPECT_EQ(error.type(), LoginErrorType::other);
  EXPECT_EQ(error.desc(), QString());
  EXPECT_EQ(error.code(), -9999);
  EXPECT_FALSE(error.statusCode());
  EXPECT_FALSE(error.message());
  EXPECT_EQ(LoginErrorTips::getLocalErrorText(error), u"Login failed, retry"_s);
  EXPECT_EQ(LoginErrorTips::getLocalErrorText(std::nullopt), QString());
}

TEST(LoginErrorTest, FromErrorKeepsTheAnswerOfAnHttpError) {
  const PHttpError answered(401, u"Unauthorized"_s, answer(401, R"({"error":"e","code":"12"})"));
  const LoginError error = LoginError::fromError(answered);
  EXPECT_EQ(error.statusCode(), 401);
  EXPECT_EQ(error.desc(), u"e"_s);
  EXPECT_EQ(error.code(), 12);

  const PHttpError unanswered(-1, u"connection refused"_s, std::shared_ptr<BaseRequest>());
  EXPECT_FALSE(LoginError::fromError(unanswered).response());

  EXPECT_EQ(LoginError::fromCaught(std::make_exception_ptr(answered)).statusCode(), 401);
  EXPECT_FALSE(LoginError::fromCaught(std::make_exception_ptr(42)).response());
  EXPECT_FALSE(LoginError::fromCaught(nullptr).response());
}

TEST(LoginErrorTest, ReadingsOfTheBody) {
  const LoginError object = errorOf(400, R"({"error":7,"message":{"a":1}})");
  EXPECT_EQ(object.desc(), u"7"_s);
  EXPECT_EQ(object.message()->value(u"a"_s).toInteger(), 1);
  EXPECT_EQ(object.code(), -9999);

  const LoginError text = errorOf(400, R"({"message":"{\"a\":2}"})");
  EXPECT_EQ(text.message()->value(u"a"_s).toInteger(), 2);
  EXPECT_FALSE(errorOf(400, R"({"message":"[1]"})").message());
  EXPECT_TRUE(errorOf(400, "not json at all").body().isEmpty());
  EXPECT_EQ(toString(LoginErrorType::newDeviceVerify), u"LoginErrorType.newDeviceVerify"_s);
  EXPECT_EQ(toString(LoginErrorType::dangerAccount), u"LoginErrorType.dangerAccount"_s);
}

}  // namespace
