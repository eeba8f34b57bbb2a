#include <QtCore/QJsonDocument>

#include "await_task.h"
#include "http_test_support.h"
#include "vn_http.h"
#include "vn_http_config.h"
#include "vn_projection_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class VNProjectionMgrTest : public vn::test::StandinHttpTest {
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
  QJsonObject lastBody(const QString& path) const {
    QJsonObject body;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"path"_s).toString() == path) {
        body = QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
      }
    }
    return body;
  }
  static QJsonObject record() {
    return {{u"id"_s, 1}, {u"remoteid"_s, 123}, {u"cast_code"_s, u"654321"_s}, {u"create_time"_s, u"oops"_s}};
  }
};

TEST_F(VNProjectionMgrTest, TheCodeRequestSendsOnlyWhatItKnows) {
  standin().script({{u"path"_s, u"/mirror-cast/code"_s}, {u"body"_s, record()}});
  const auto code = awaitTask(VNProjectionMgr::share().getProjectionCode(u"700800"_s, u"123"_s));
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->castCode, u"654321"_s);
  EXPECT_EQ(code->remoteid, 123);
  EXPECT_EQ(code->createTime, 0);
  EXPECT_EQ(lastBody(u"/mirror-cast/code"_s), (QJsonObject{{u"remoteid"_s, 123}, {u"local_fastcode"_s, u"700800"_s}}));
  awaitTask(VNProjectionMgr::share().getProjectionCode(QString(), u"abc"_s));
  EXPECT_TRUE(lastBody(u"/mirror-cast/code"_s).isEmpty());
  // Neither a refusal nor an answer that is no object gives a code.
  standin().script({{u"path"_s, u"/mirror-cast/code"_s}, {u"status"_s, 500}, {u"times"_s, 1}});
  EXPECT_FALSE(awaitTask(VNProjectionMgr::share().getProjectionCode(u"1"_s, u"2"_s)).has_value());
  standin().script({{u"path"_s, u"/mirror-cast/code"_s}, {u"body"_s, u"text"_s}, {u"times"_s, 1}});
  EXPECT_FALSE(awaitTask(VNProjectionMgr::share().getProjectionCode(u"1"_s, u"2"_s)).has_value());
}

TEST_F(VNProjectionMgrTest, TheTriggerAlwaysCarriesTheVerificationCodeAndTellsAnExpiredCodeApart) {
  standin().script({{u"path"_s, u"/mirror-cast/code/123456"_s}, {u"body"_s, record()}, {u"times"_s, 1}});
  const auto code = awaitTask(VNProjectionMgr::share().triggerProjectionCode(u"acct"_s, u"123456"_s, u"700800"_s,
                                                                             u"pw-secret-9"_s, u"Desk"_s));
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(lastBody(u"/mirror-cast/code/123456"_s).keys(),
            (QStringList{u"account"_s, u"fastcode"_s, u"fastcodepwd"_s, u"remote_name"_s}));
  awaitTask(VNProjectionMgr::share().triggerProjectionCode(QString(), u"123456"_s, QString(), std::nullopt, QString()));
  const QJsonObject bare = lastBody(u"/mirror-cast/code/123456"_s);
  EXPECT_EQ(bare.keys(), QStringList{u"fastcodepwd"_s});
  EXPECT_TRUE(bare.value(u"fastcodepwd"_s).isNull());

  standin().script({{u"path"_s, u"/mirror-cast/code/111111"_s}, {u"status"_s, 204}, {u"times"_s, 1}});
  EXPECT_THROW(awaitTask(VNProjectionMgr::share().triggerProjectionCode(u"a"_s, u"111111"_s, u"f"_s, u"pw-secret-9"_s,
                                                                        u"n"_s)),
               MirrorCastCodeExpiredException);
  standin().script({{u"path"_s, u"/mirror-cast/code/222222"_s}, {u"body"_s, u"no object"_s}, {u"times"_s, 1}});
  EXPECT_FALSE(awaitTask(VNProjectionMgr::share().triggerProjectionCode(u"a"_s, u"222222"_s, u"f"_s, u"pw-secret-9"_s,
                                                                         u"n"_s)).has_value());
  standin().script({{u"path"_s, u"/mirror-cast/code/333333"_s}, {u"status"_s, 502}, {u"times"_s, 1}});
  EXPECT_FALSE(awaitTask(VNProjectionMgr::share().triggerProjectionCode(u"a"_s, u"333333"_s, u"f"_s, u"pw-secret-9"_s,
                                                                         u"n"_s)).has_value());
  // A typed code cannot reach another path.
  awaitTask(VNProjectionMgr::share().triggerProjectionCode(u"a"_s, u"../../video/x"_s, u"f"_s, std::nullopt, u"n"_s));
  for (const QJsonObject& call : standin().calls()) {
    EXPECT_TRUE(call.value(u"path"_s).toString().startsWith(u"/mirror-cast/code"_s)) << call.value(u"path"_s).toString().toStdString();
  }
  EXPECT_FALSE(log.lines().join(u'\n').contains(u"pw-secret-9"_s));
}

TEST(MirrorCastRecordsTest, RecordsReadTolerantlyAndWriteTheirKeysBack) {
  const MirrorCastCode code = MirrorCastCode::fromJson({{u"cast_code"_s, 123456}, {u"userid"_s, u"x"_s}});
  EXPECT_EQ(code.castCode, u"123456"_s);
  EXPECT_EQ(code.userid, 0);
  EXPECT_EQ(code.toJson().size(), 9);
  const MonitorsInfo monitors = MonitorsInfo::fromJson(QJsonArray{
      QJsonObject{{u"index"_s, 1}, {u"primary"_s, true}, {u"right"_s, 1920}, {u"title"_s, u""_s}}, 5});
  ASSERT_EQ(monitors.monitors.size(), 2);
  EXPECT_TRUE(monitors.monitors[0].primary);
  EXPECT_TRUE(monitors.monitors[0].title.has_value());
  EXPECT_FALSE(monitors.monitors[0].toJson().contains(u"title"_s));
  EXPECT_EQ(monitors.monitors[1].toJson().value(u"right"_s), 0);
  EXPECT_TRUE(MonitorsInfo::fromJson(QJsonObject{}).monitors.isEmpty());
}

}  // namespace
