#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>

#include "await_task.h"
#include "extend_screen_mgr.h"
#include "extend_screen_request.h"
#include "http_test_support.h"
#include "vn_extend_screen_manager.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

const QString kPath = u"/screens/extend"_s;
const QString kTag = u"[extend_screen_mgr] [checkExtendScreenForApi] "_s;

// The check against the back-end stand-in: what goes out on the wire and what each answer gives.
class ExtendScreenCheckTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    vn::test::StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::stdApi, standin().authority(u"api"_s));
  }
  void TearDown() override {
    ExtendScreenRequest::setClientIdSource(nullptr);
    VNHttpConfig::resetHosts();
    vn::test::StandinHttpTest::TearDown();
  }
  // The raw body text of the last check the stand-in received.
  QString lastBody() const {
    QString body;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString() == kPath) body = call.value(u"body"_s).toString();
    }
    return body;
  }
  static std::optional<ExtendScreenApiInfo> check() {
    return awaitTask(VNExtendScreenManager::share().checkExtendScreenForApi(u"control-77"_s, u"700800900"_s));
  }
};

TEST_F(ExtendScreenCheckTest, TheBodyCarriesTheFiveKeysInOrderWithMillisecondsAndAFreshSeed) {
  ExtendScreenRequest::setClientIdSource([] { return u"self-client-1"_s; });
  standin().script({{u"path"_s, kPath}, {u"body"_s, QJsonObject{{u"seed_ttl"_s, 60}}}});
  const std::optional<ExtendScreenApiInfo> info = check();

  const QString body = lastBody();
  const QRegularExpression wire(
      uR"re(^\{"client_id":"self-client-1","control_client_id":"control-77","fastcode":"700800900",)re"
      uR"re("now_time":(\d{13}),"seed":"([0-9A-Za-z]{16})"\}$)re"_s);
  const QRegularExpressionMatch match = wire.match(body);
  ASSERT_TRUE(match.hasMatch()) << body.toStdString();

  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->errorCode, 0);
  EXPECT_EQ(info->seedTtl, 60);
  EXPECT_EQ(info->lastTime, std::nullopt);
  // The answer names the seed and the time that went out.
  EXPECT_EQ(info->seed, match.captured(2));
  EXPECT_EQ(info->nowTime, match.captured(1).toLongLong());
  EXPECT_TRUE(log.contains(u"info:"_s + kTag + u"extend screen request success"_s));

  // Each check draws a new seed.
  check();
  EXPECT_NE(wire.match(lastBody()).captured(2), match.captured(2));
}

TEST_F(ExtendScreenCheckTest, WithoutAClientIdTheKeyStaysWithTheEmptyText) {
  ExtendScreenRequest::setClientIdSource([] { return QString(); });
  standin().script({{u"path"_s, kPath}, {u"body"_s, QJsonObject{{u"seed_ttl"_s, 30}, {u"last_time"_s, QJsonValue()}}}});
  const std::optional<ExtendScreenApiInfo> info = check();
  EXPECT_TRUE(lastBody().startsWith(uR"({"client_id":"","control_client_id":"control-77",)"_s)) << lastBody().toStdString();
  ASSERT_TRUE(info.has_value());
  // A key present with a null value reads as 0.
  EXPECT_EQ(info->lastTime, 0);
  EXPECT_EQ(info->seedTtl, 30);
}

TEST_F(ExtendScreenCheckTest, AnErrorAnswerGivesOnlyItsCodeAndLogsBothLines) {
  struct Row {
    int status;
    QJsonValue body;
    int code;
  };
  const QList<Row> rows = {
      {400, QJsonObject{{u"code"_s, ExtendScreenApiInfo::classicVersionErrorCode}}, 150626318},
      {403, QJsonObject{{u"code"_s, 7}, {u"error"_s, u"denied"_s}}, 7},
      {500, u"not json"_s, 0},
  };
  for (const Row& row : rows) {
    log.clear();
    standin().script({{u"path"_s, kPath}, {u"status"_s, row.status}, {u"body"_s, row.body}, {u"times"_s, 1}});
    const std::optional<ExtendScreenApiInfo> info = check();
    ASSERT_TRUE(info.has_value()) << row.status;
    EXPECT_EQ(info->errorCode, row.code);
    EXPECT_EQ(info->seed, std::nullopt);
    EXPECT_EQ(info->nowTime, std::nullopt);
    EXPECT_EQ(info->seedTtl, std::nullopt);
    EXPECT_TRUE(log.contains(u"error:"_s + kTag + u"extend screen request failed with status code: "_s +
                             QString::number(row.status)))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(u"error:"_s + kTag + u"extend screen request failed with error code: "_s +
                             QString::number(row.code) + u", message: "_s))
        << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(log.contains(u"request success"_s));
  }
}

}  // namespace
