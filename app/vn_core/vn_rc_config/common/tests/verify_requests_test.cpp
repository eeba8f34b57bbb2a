#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>

#include "await_task.h"
#include "install_settings.h"
#include "http_test_support.h"
#include "standin_call_log.h"
#include "verify_check_code_request.h"
#include "verify_error.h"
#include "verify_login_pwd_request.h"
#include "verify_send_code_request.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString md5Hex(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Signed with the installation's send-code key, as the stand-in checks it.
QString sendCodeChecksum(const QString& method, const QString& target, const QString& time) {
  const QString key = vn::platform::installSetting(u"verify_form"_s, u"send_code_key"_s);
  return md5Hex(key + method + md5Hex(target + time));
}

using vn::rc_config::VerifyCheckCodeRequest;
using vn::rc_config::VerifyLoginPwdRequest;
using vn::rc_config::VerifySendCodeRequest;

// The stand-in's "api" host serves the standard API and its "log" host the user API; every other
// kind leads nowhere, so a request on the wrong kind fails.
class VerifyRequestsTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    const QString nowhere = u"127.0.0.1:"_s + QString::number(closedPort());
    for (int kind = static_cast<int>(HostType::vnApi);
         kind <= static_cast<int>(HostType::clientVornicPexaApi); ++kind) {
      VNHttpConfig::setBaseUrl(static_cast<HostType>(kind), nowhere);
    }
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
    VNHttpConfig::setBaseUrl(HostType::userApi, standin().authority(u"log"_s));
  }
  void TearDown() override {
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }

  PHttpResponse fire(std::shared_ptr<BaseRequest> call) {
    return vn::test::awaitTask(VNHttp::share().fire(std::move(call)));
  }
  // The error a call ends in, as the verification callers make it.
  VerifyError failure(std::shared_ptr<BaseRequest> call) {
    try {
      fire(std::move(call));
    } catch (...) {
      return VerifyError::fromError(std::current_exception());
    }
    ADD_FAILURE() << "the call succeeded";
    return {};
  }
  // The stand-in's log also holds the verdicts of its own checks (the send-code checksum); only
  // the entries naming a host are the calls that reached it.
  QList<QJsonObject> httpCalls() const {
    QList<QJsonObject> calls;
    for (const QJsonObject& entry : standin().calls()) {
      if (entry.contains(u"host"_s)) calls.append(entry);
    }
    return calls;
  }
  QJsonObject lastCall() const {
    const auto calls = httpCalls();
    return calls.isEmpty() ? QJsonObject() : calls.last();
  }
};

TEST_F(VerifyRequestsTest, EachRequestReachesItsHostKindAndPathWithItsParameters) {
  const QString passwordMd5 = md5Hex(u"s3cret"_s);
  const QString checksum = sendCodeChecksum(u"mobile"_s, u"13800000000"_s, u"1700000000"_s);
  const struct {
    std::shared_ptr<BaseRequest> request;
    QString host;
    QString path;
    QJsonObject body;
  } cases[] = {
      {std::make_shared<VerifySendCodeRequest>(checksum, u"mobile"_s, u"13800000000"_s,
                                               u"1700000000"_s),
       u"log"_s,
       u"/users/verify/send-code"_s,
       {{u"checksum"_s, checksum},
        {u"method"_s, u"mobile"_s},
        {u"target"_s, u"13800000000"_s},
        {u"time"_s, u"1700000000"_s},
        {u"brand_id"_s, 3}}},
      {std::make_shared<VerifyCheckCodeRequest>(u"123456"_s, u"email"_s, u"a@example.org"_s),
       u"log"_s,
       u"/users/verify/check-code"_s,
       // The verification code too.
       {{u"checkcode"_s, vn::backend::StandinCallLog::secretDigest(u"123456"_s)},
        {u"method"_s, u"email"_s},
        {u"target"_s, u"a@example.org"_s}}},
      // The stand-in logs the password field only as its digest.
      {std::make_shared<VerifyLoginPwdRequest>(u"alice"_s, passwordMd5),
       u"api"_s,
       u"/password/verification"_s,
       {{u"account"_s, u"alice"_s},
        {u"password"_s, vn::backend::StandinCallLog::secretDigest(passwordMd5)},
        {u"ismd5"_s, true},
        {u"type"_s, u"password"_s}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // The stand-in checks codes and passwords itself; this case is about what travels, so each
    // call is answered as accepted.
    standin().script({{u"path"_s, c.path}, {u"times"_s, 1}, {u"status"_s, 200}, {u"body"_s, QJsonObject{}}});
    EXPECT_EQ(fire(c.request).statusCode, 200);
    const QJsonObject call = lastCall();
    EXPECT_EQ(call.value(u"host"_s).toString(), c.host);
    EXPECT_EQ(call.value(u"method"_s).toString(), u"POST"_s);
    EXPECT_EQ(call.value(u"path"_s).toString(), c.path);
    EXPECT_EQ(call.value(u"query"_s).toString(), QString());
    EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"content-type"_s).toString(),
              u"application/json"_s);
    // Exact values and kinds: "brand_id" 3 is a number, "ismd5" a bool.
    EXPECT_EQ(QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object(), c.body);
  }
  EXPECT_EQ(httpCalls().size(), 3);
}

TEST_F(VerifyRequestsTest, AFailedCallKeepsItsResponseAndNamesTheServerError) {
  const struct {
    QJsonObject rule;
    int status;
    QString desc;
    std::optional<QString> text;
  } cases[] = {
      {{{u"status"_s, 429}, {u"body"_s, QJsonObject{{u"error"_s, u"shield/frequent_requests"_s}}}},
       429,
       u"shield/frequent_requests"_s,
       u"操作过于频繁，请稍后重试"_s},
      {{{u"status"_s, 400}, {u"body"_s, QJsonObject{{u"error"_s, u"verify/code_error"_s}}}},
       400,
       u"verify/code_error"_s,
       u"验证码错误"_s},
      {{{u"status"_s, 400}, {u"body"_s, QJsonObject{{u"message"_s, u"bad request"_s}}}},
       400,
       QString(),
       std::nullopt},
      {{{u"status"_s, 502},
        {u"body"_s, u"<html>bad gateway</html>"_s},
        {u"headers"_s, QJsonObject{{u"Content-Type"_s, u"text/html"_s}}}},
       502,
       QString(),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    standin().reset();
    QJsonObject rule = c.rule;
    rule.insert(u"path"_s, u"/users/verify/send-code"_s);
    standin().script(rule);
    const VerifyError error = failure(std::make_shared<VerifySendCodeRequest>(
        u"sum"_s, u"mobile"_s, u"13800000000"_s, u"1700000000"_s));
    EXPECT_EQ(error.type, VerifyErrorType::other);
    ASSERT_TRUE(error.response.has_value());
    EXPECT_EQ(error.response->statusCode, c.status);
    EXPECT_EQ(error.desc(), c.desc);
    EXPECT_EQ(error.localErrorText(), c.text);
  }
}

TEST_F(VerifyRequestsTest, ACallWithoutAnAnswerNamesNoServerError) {
  // The client hands on what it has of a dropped call: a response without a status or body.
  standin().script({{u"path"_s, u"/users/verify/check-code"_s}, {u"close"_s, true}});
  const VerifyError dropped =
      failure(std::make_shared<VerifyCheckCodeRequest>(u"1"_s, u"email"_s, u"a@example.org"_s));
  EXPECT_EQ(dropped.type, VerifyErrorType::other);
  ASSERT_TRUE(dropped.response.has_value());
  EXPECT_FALSE(dropped.response->statusCode.has_value());
  EXPECT_EQ(dropped.desc(), QString());
  EXPECT_EQ(dropped.localErrorText(), std::nullopt);

  // The user API host pointed nowhere: the call fails the same way and reaches nobody.
  standin().clearLog();
  VNHttpConfig::setBaseUrl(HostType::userApi, u"127.0.0.1:"_s + QString::number(closedPort()));
  const VerifyError refused =
      failure(std::make_shared<VerifyCheckCodeRequest>(u"1"_s, u"email"_s, u"x"_s));
  EXPECT_EQ(refused.desc(), QString());
  EXPECT_EQ(refused.localErrorText(), std::nullopt);
  EXPECT_TRUE(standin().calls().isEmpty());
}

}  // namespace
