// The notice windows' risk lookup against the stand-in back end.
#include <QtCore/QJsonArray>

#include "await_task.h"
#include "http_test_support.h"
#include "ubw_badge_request_mgr.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RiskLookupTest : public vn::test::StandinHttpTest {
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
    VNHttpConfig::resetHosts();
    vn::test::StandinHttpTest::TearDown();
  }
};

TEST_F(RiskLookupTest, ARecordComesBackByClientIdAndAnErrorGivesNone) {
  standin().script({{u"path"_s, u"/enterprise/risk-level-layering"_s},
                    {u"body"_s, QJsonObject{{u"risk_level"_s, 1}, {u"ent_name"_s, u"Acme"_s}}},
                    {u"times"_s, 1}});
  const auto record = vn::test::awaitTask(UbwBadgeRequestMgr::getRiskLevelInfo(u"c9"_s));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->risk_level, std::optional<qint64>(1));
  EXPECT_EQ(record->toJsonFullMap().value(u"ent_name"_s).toString(), u"Acme"_s);
  EXPECT_TRUE(record->toJsonFullMap().value(u"msg_cn"_s).isNull());
  const QList<QJsonObject> calls = standin().calls();
  ASSERT_FALSE(calls.isEmpty());
  EXPECT_EQ(calls.last().value(u"method"_s).toString(), u"GET"_s);
  EXPECT_TRUE(calls.last().value(u"query"_s).toString().contains(u"clientid=c9"_s))
      << calls.last().value(u"query"_s).toString().toStdString();

  standin().script({{u"path"_s, u"/enterprise/risk-level-layering"_s}, {u"status"_s, 500}, {u"times"_s, 1}});
  EXPECT_FALSE(vn::test::awaitTask(UbwBadgeRequestMgr::getRiskLevelInfo(u"c9"_s)));
  standin().script({{u"path"_s, u"/enterprise/risk-level-layering"_s}, {u"body"_s, u"not json"_s}, {u"times"_s, 1}});
  EXPECT_FALSE(vn::test::awaitTask(UbwBadgeRequestMgr::getRiskLevelInfo(u"c9"_s)));
}

TEST_F(RiskLookupTest, UnscriptedTheBackEndRatesAPlainAccountAndABodyOfNoMapRatesNulls) {
  const auto plain = vn::test::awaitTask(UbwBadgeRequestMgr::getRiskLevelInfo(u"c-unknown"_s));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isRisky());
  EXPECT_FALSE(plain->msg_en.toString().isEmpty());
  EXPECT_FALSE(plain->msg_cn.toString().isEmpty());
  standin().script({{u"path"_s, u"/enterprise/risk-level-layering"_s}, {u"body"_s, QJsonArray{1}}, {u"times"_s, 1}});
  const auto nulls = vn::test::awaitTask(UbwBadgeRequestMgr::getRiskLevelInfo(u"c9"_s));
  ASSERT_TRUE(nulls) << "a body that is no map is a rating of nulls";
  EXPECT_FALSE(nulls->risk_level);
  EXPECT_TRUE(nulls->msg_en.isNull());
  standin().script({{u"path"_s, u"/enterprise/risk-level-layering"_s},
                    {u"body"_s, QJsonObject{{u"risk_level"_s, u"high"_s}}}, {u"times"_s, 1}});
  EXPECT_FALSE(vn::test::awaitTask(UbwBadgeRequestMgr::getRiskLevelInfo(u"c9"_s))) << "a field of the wrong type";
}

}  // namespace
