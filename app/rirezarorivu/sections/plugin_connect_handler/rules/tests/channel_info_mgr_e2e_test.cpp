// The account's channel list and the ending of a terminal's channel against the stand-in back end.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "await_task.h"
#include "channel_info_mgr.h"
#include "http_test_support.h"
#include "vn_http.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class ChannelInfoMgrE2eTest : public vn::test::StandinHttpTest {
 protected:
  void SetUp() override {
    StandinHttpTest::SetUp();
    const auto client = trustingClient();
    BaseOption option;
    option.connectionClientFactory = [client] { return client; };
    VNHttp::share().initBaseOption(std::move(option));
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
  }
  void TearDown() override {
    VNHttpConfig::resetHosts();
    StandinHttpTest::TearDown();
  }
  void setChannels(const QJsonArray& channels) {
    ASSERT_TRUE(standin().command({{u"cmd"_s, u"channels.set"_s}, {u"channels"_s, channels}}).value(u"ok"_s).toBool());
  }
  static QJsonObject channel(const QString& clientId, const QJsonValue& terminalId, const QString& pc) {
    return {{u"client_id"_s, clientId},
            {u"remote_controls"_s, QJsonArray{QJsonObject{{u"control_id"_s, 7}, {u"fastcode"_s, u"123"_s}}}},
            {u"terminal_info"_s, QJsonObject{{u"client_id"_s, terminalId}, {u"pc_name"_s, pc}}}};
  }
  QList<QJsonObject> killCalls() const {
    QList<QJsonObject> found;
    for (const QJsonObject& call : standin().calls()) {
      if (call.value(u"route"_s).toString() == u"channels/kill"_s) found.append(call);
    }
    return found;
  }
};

TEST_F(ChannelInfoMgrE2eTest, ListsTheChannelsAndEndsOneTerminalsChannel) {
  setChannels({channel(u"c1"_s, 9001, u"office"_s), channel(u"c2"_s, u"t2"_s, u"laptop"_s),
               QJsonObject{{u"client_id"_s, u"c3"_s}, {u"remote_controls"_s, QJsonArray()}}});
  const auto before = awaitTask(ChannelInfoMgr::share().postGetChannel());
  ASSERT_TRUE(before && before->channels);
  ASSERT_EQ(before->channels->size(), 3);
  EXPECT_EQ(before->channels->at(0).terminalInfo->clientId, u"9001"_s);
  EXPECT_EQ(before->channels->at(1).terminalInfo->pcName, u"laptop"_s);
  ASSERT_TRUE(before->channels->at(2).terminalInfo);
  EXPECT_EQ(before->channels->at(2).terminalInfo->clientId, std::nullopt);
  EXPECT_EQ(before->channels->at(2).terminalInfo->pcName, std::nullopt);

  EXPECT_TRUE(awaitTask(ChannelInfoMgr::share().postKillChannel(u"me-1"_s, u"9001"_s)));
  const QList<QJsonObject> kills = killCalls();
  ASSERT_EQ(kills.size(), 1);
  EXPECT_EQ(kills[0].value(u"client_id"_s).toString(), u"9001"_s);
  EXPECT_EQ(kills[0].value(u"ex_clientid"_s).toString(), u"me-1"_s);
  const auto after = awaitTask(ChannelInfoMgr::share().postGetChannel());
  ASSERT_TRUE(after && after->channels);
  ASSERT_EQ(after->channels->size(), 2);
  EXPECT_EQ(after->channels->at(0).terminalInfo->clientId, u"t2"_s);
}

TEST_F(ChannelInfoMgrE2eTest, RefusalsAndBrokenListsGiveAbsentOrFalse) {
  // Nothing to end, and nobody named, are refusals.
  EXPECT_FALSE(awaitTask(ChannelInfoMgr::share().postKillChannel(u"me-1"_s, u"nobody"_s)));
  EXPECT_FALSE(awaitTask(ChannelInfoMgr::share().postKillChannel(u"me-1"_s, QString())));
  EXPECT_FALSE(awaitTask(ChannelInfoMgr::share().postKillChannel(QString(), u"t2"_s)));

  const auto empty = awaitTask(ChannelInfoMgr::share().postGetChannel());
  ASSERT_TRUE(empty && empty->channels);
  EXPECT_TRUE(empty->channels->isEmpty());

  setChannels({QJsonObject{{u"client_id"_s, u"c1"_s}, {u"remote_controls"_s, u"none"_s}}});
  EXPECT_EQ(awaitTask(ChannelInfoMgr::share().postGetChannel()), std::nullopt);

  standin().script(QJsonObject{{u"path"_s, u"/channels"_s}, {u"status"_s, 500}, {u"body"_s, QJsonObject()}});
  EXPECT_EQ(awaitTask(ChannelInfoMgr::share().postGetChannel()), std::nullopt);
}

}  // namespace
