#include <gtest/gtest.h>

#include <QtCore/QVariantMap>

#include <stdexcept>

#include "config_ip_limit_type.h"
#include "ip_limit_type_model.h"
#include "p_http_error.h"
#include "verify_error.h"
#include "verifycode_update_type.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FixedTexts final : public IpLimitTexts {
 public:
  QString blacklist() const override { return u"黑名单"_s; }
  QString whitelist() const override { return u"白名单"_s; }
};

}  // namespace

TEST(ConfigIpLimitType, FindsTheTypeOfAStoredValue) {
  const struct {
    QString text;
    std::optional<ConfigIpLimitType> expected;
  } cases[] = {{u"1"_s, ConfigIpLimitType::whitelist}, {u"0"_s, ConfigIpLimitType::blacklist},
               {u"2"_s, std::nullopt},                 {u""_s, std::nullopt},
               {u" 1"_s, std::nullopt},                {u"whitelist"_s, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(findTypeByValue(c.text), c.expected) << c.text.toStdString();
  }
  EXPECT_EQ(value(ConfigIpLimitType::whitelist), u"1"_s);
  EXPECT_EQ(value(ConfigIpLimitType::blacklist), u"0"_s);
  const ConfigIpLimitModel fresh;
  EXPECT_EQ(fresh.type, ConfigIpLimitType::blacklist);
  EXPECT_TRUE(fresh.ipList.isEmpty());
}

TEST(IpLimitTypeModel, OffersBlackListThenWhiteListWithTheirTexts) {
  const QList<IpLimitTypeModel> options = IpLimitTypeModel::options();
  ASSERT_EQ(options.size(), 2);
  const FixedTexts texts;
  EXPECT_EQ(options.at(0).type, ConfigIpLimitType::blacklist);
  EXPECT_EQ(options.at(0).value, u"0"_s);
  EXPECT_EQ(options.at(0).label(texts), u"黑名单"_s);
  EXPECT_EQ(options.at(1).type, ConfigIpLimitType::whitelist);
  EXPECT_EQ(options.at(1).value, u"1"_s);
  EXPECT_EQ(options.at(1).label(texts), u"白名单"_s);
}

TEST(VerifycodeUpdateType, StoredValuesFollowTheOrder) {
  const struct {
    std::optional<QString> text;
    std::optional<VerifycodeUpdateType> expected;
  } cases[] = {{u"0"_s, VerifycodeUpdateType::never},
               {u"1"_s, VerifycodeUpdateType::everyday},
               {u"2"_s, VerifycodeUpdateType::afterRemoted},
               {std::nullopt, VerifycodeUpdateType::afterRemoted},
               {u"3"_s, std::nullopt},
               {u""_s, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(verifycodeUpdateTypeFromValue(c.text), c.expected);
  }
  EXPECT_EQ(value(VerifycodeUpdateType::never), u"0"_s);
  EXPECT_EQ(value(VerifycodeUpdateType::everyday), u"1"_s);
  EXPECT_EQ(value(VerifycodeUpdateType::afterRemoted), u"2"_s);
}

TEST(VerifyError, ServerCodesWithAFixedMessage) {
  const struct {
    QString desc;
    std::optional<QString> text;
  } cases[] = {{u"verify/empty_code"_s, u"请先获取验证码"_s},
               {u"verify/code_error"_s, u"验证码错误"_s},
               {u"api/request_frequent"_s, u"操作过于频繁，请稍后重试"_s},
               {u"shield/frequent_requests"_s, u"操作过于频繁，请稍后重试"_s},
               {u"verify/other"_s, std::nullopt},
               {u""_s, std::nullopt},
               {u"VERIFY/CODE_ERROR"_s, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(VerifyError::localErrorTextFor(c.desc), c.text) << c.desc.toStdString();
  }
}

TEST(VerifyError, DescIsTheErrorMemberOfTheBodyMap) {
  const QVariantMap frequent{{u"error"_s, u"shield/frequent_requests"_s}};
  EXPECT_EQ(VerifyError::descFromBody(frequent), u"shield/frequent_requests"_s);
  EXPECT_EQ(VerifyError::localErrorTextFor(VerifyError::descFromBody(frequent)),
            u"操作过于频繁，请稍后重试"_s);
  EXPECT_EQ(VerifyError::descFromBody(u"{\"error\":\"verify/code_error\"}"_s), u"verify/code_error"_s);
  EXPECT_EQ(VerifyError::descFromBody(QByteArray("{\"error\":7}")), u"7"_s);

  const QVariant noDesc[] = {QVariantMap{{u"message"_s, u"x"_s}}, QVariant(), u"[1,2]"_s,
                             u"not json"_s, QVariantMap{{u"error"_s, QVariant()}}, 42};
  for (const QVariant& body : noDesc) {
    EXPECT_EQ(VerifyError::descFromBody(body), u""_s);
    EXPECT_EQ(VerifyError::localErrorTextFor(VerifyError::descFromBody(body)), std::nullopt);
  }
}

namespace {

PHttpError answeredError(int status, const QCborValue& body) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = body;
  return PHttpError(status, u"failed"_s, response);
}

std::exception_ptr thrown(const PHttpError& error) { return std::make_exception_ptr(error); }

}  // namespace

TEST(VerifyError, FromAnHttpErrorKeepsTheResponseAndReadsItsBody) {
  const struct {
    QCborValue body;
    QString desc;
    std::optional<QString> text;
  } cases[] = {
      {QCborMap{{u"error"_s, u"shield/frequent_requests"_s}}, u"shield/frequent_requests"_s,
       u"操作过于频繁，请稍后重试"_s},
      {QCborValue(u"{\"error\":\"verify/empty_code\"}"_s), u"verify/empty_code"_s,
       u"请先获取验证码"_s},
      {QCborMap{{u"message"_s, u"x"_s}}, QString(), std::nullopt},
      {QCborMap{{u"error"_s, QCborValue(QCborValue::Null)}}, QString(), std::nullopt},
      {QCborValue(u"not json"_s), QString(), std::nullopt},
      {QCborValue(u"[1,2]"_s), QString(), std::nullopt},
      {QCborValue(), QString(), std::nullopt},
  };
  for (const auto& c : cases) {
    const VerifyError error = VerifyError::fromError(thrown(answeredError(418, c.body)));
    EXPECT_EQ(error.type, VerifyErrorType::other);
    ASSERT_TRUE(error.response.has_value());
    EXPECT_EQ(error.response->statusCode, 418);
    EXPECT_EQ(error.desc(), c.desc);
    EXPECT_EQ(error.localErrorText(), c.text);
  }
  // The same through the exception itself.
  EXPECT_EQ(VerifyError::fromError(answeredError(429, QCborMap{{u"error"_s, u"api/request_frequent"_s}}))
                .localErrorText(),
            u"操作过于频繁，请稍后重试"_s);
}

TEST(VerifyError, AnythingElseThrownGivesOtherWithoutAResponse) {
  const std::exception_ptr errors[] = {
      thrown(PHttpError(-1, u"Connection refused"_s, std::shared_ptr<BaseRequest>())),
      std::make_exception_ptr(std::runtime_error("boom")),
      std::make_exception_ptr(JsonFormatError("FormatException")),
      std::make_exception_ptr(42),
      std::exception_ptr(),
  };
  for (const std::exception_ptr& error : errors) {
    const VerifyError verify = VerifyError::fromError(error);
    EXPECT_EQ(verify.type, VerifyErrorType::other);
    EXPECT_FALSE(verify.response.has_value());
    EXPECT_EQ(verify.desc(), QString());
    EXPECT_EQ(verify.localErrorText(), std::nullopt);
  }
  EXPECT_FALSE(VerifyError::fromError(std::logic_error("x")).response.has_value());
}
