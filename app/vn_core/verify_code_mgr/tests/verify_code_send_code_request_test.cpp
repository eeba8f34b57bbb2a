#include <QtCore/QJsonDocument>

#include "await_task.h"
#include "http_test_support.h"
#include "p_http_error.h"
#include "verify_code_send_code_request.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// Only the standard API host leads to the stand-in, so a request on another kind fails.
class VerifyCodeSendCodeRequestTest : public vn::test::StandinHttpTest {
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
  }
  void TearDown() override {
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }
};

TEST_F(VerifyCodeSendCodeRequestTest, PostsTheClientTheMethodAndTheCountFlagToTheStandardApi) {
  const struct {
    bool byPhone;
    bool withCount;
    QJsonObject body;
  } cases[] = {
      {true, true, {{u"client_id"_s, u"client-7"_s}, {u"method"_s, u"mobile"_s}, {u"with_count"_s, true}}},
      {false, false, {{u"client_id"_s, u"client-7"_s}, {u"method"_s, u"email"_s}, {u"with_count"_s, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byPhone);
    standin().clearLog();
    const PHttpResponse response = vn::test::awaitTask(
        VNHttp::share().fire(std::make_shared<vn::verify_code::VerifySendCodeRequest>(u"client-7"_s, c.byPhone, c.withCount)));
    EXPECT_EQ(response.statusCode, 200);
    const auto calls = standin().calls();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject& call = calls.first();
    EXPECT_EQ(call.value(u"host"_s).toString(), u"api"_s);
    EXPECT_EQ(call.value(u"method"_s).toString(), u"POST"_s);
    EXPECT_EQ(call.value(u"path"_s).toString(), u"/twice/sendcode"_s);
    EXPECT_EQ(call.value(u"query"_s).toString(), QString());
    EXPECT_EQ(call.value(u"headers"_s).toObject().value(u"content-type"_s).toString(),
              u"application/json"_s);
    EXPECT_EQ(QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object(), c.body);
  }
}

TEST_F(VerifyCodeSendCodeRequestTest, ARefusedSendFailsWithTheServersAnswer) {
  standin().script({{u"path"_s, u"/twice/sendcode"_s},
                    {u"status"_s, 429},
                    {u"body"_s, QJsonObject{{u"error"_s, u"api/request_frequent"_s}}}});
  try {
    vn::test::awaitTask(
        VNHttp::share().fire(std::make_shared<vn::verify_code::VerifySendCodeRequest>(u"client-7"_s, true, false)));
    ADD_FAILURE() << "the call succeeded";
  } catch (const PHttpError& error) {
    EXPECT_EQ(error.code, 429);
    ASSERT_NE(error.response(), nullptr);
    EXPECT_EQ(error.response()->data.toMap().value(u"error"_s).toString(), u"api/request_frequent"_s);
  }
}

}  // namespace
