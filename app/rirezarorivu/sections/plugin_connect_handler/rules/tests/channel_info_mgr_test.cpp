#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>

#include "await_task.h"
#include "channel_info_mgr.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class ChannelInfoMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ChannelInfoMgr::share().setSenderForTest([this](std::shared_ptr<BaseRequest> request) -> QCoro::Task<PHttpResponse> {
      sent << request;
      if (throwing) throw std::runtime_error("connection refused");
      PHttpResponse response;
      response.statusCode = status;
      response.data = QCborValue::fromJsonValue(QJsonDocument::fromJson(body.toUtf8()).object());
      co_return response;
    });
  }
  void TearDown() override { ChannelInfoMgr::share().setSenderForTest({}); }

  std::optional<ChannelInfo> list(const QString& answer, int code = 200) {
    body = answer;
    status = code;
    return awaitTask(ChannelInfoMgr::share().postGetChannel());
  }

  QList<std::shared_ptr<BaseRequest>> sent;
  QString body;
  int status = 200;
  bool throwing = false;
};

TEST_F(ChannelInfoMgrTest, ListsTheChannelsAndKeepsOnlyEachTerminal) {
  const auto info = list(uR"({"channel_count":2,"channels":[
      {"client_id":"c1","remote_controls":[],"connection":{"remote_ip":"1.2.3.4"}},
      {"client_id":"c2","remote_controls":[{"control_id":1}],
       "terminal_info":{"client_id":9001,"pc_name":"office","mac":"aa"}}]})"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]->getPath(), u"/channels"_s);
  EXPECT_EQ(sent[0]->getParams(), std::nullopt);
  ASSERT_TRUE(info && info->channels);
  ASSERT_EQ(info->channels->size(), 2);
  const auto& first = info->channels->at(0).terminalInfo;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->clientId, std::nullopt);
  EXPECT_EQ(first->pcName, std::nullopt);
  EXPECT_EQ(info->channels->at(1).terminalInfo->clientId, u"9001"_s);
  EXPECT_EQ(info->channels->at(1).terminalInfo->pcName, u"office"_s);
}

TEST_F(ChannelInfoMgrTest, AMalformedOrRefusedListIsAbsent) {
  EXPECT_EQ(list(uR"({"channel_count":0})"_s), std::nullopt);
  EXPECT_EQ(list(uR"({"channels":{"a":1}})"_s), std::nullopt);
  EXPECT_EQ(list(uR"({"channels":[{"remote_controls":"none"}]})"_s), std::nullopt);
  EXPECT_EQ(list(uR"({"channels":[{"terminal_info":{}}]})"_s), std::nullopt);
  EXPECT_EQ(list(uR"({"channels":[]})"_s, 500), std::nullopt);
  throwing = true;
  EXPECT_EQ(list(uR"({"channels":[]})"_s), std::nullopt);
  throwing = false;
  const auto empty = list(uR"({"channels":[]})"_s);
  ASSERT_TRUE(empty && empty->channels);
  EXPECT_TRUE(empty->channels->isEmpty());
}

TEST_F(ChannelInfoMgrTest, KillingSendsTheTargetAndThisClientAndReadsTheStatus) {
  status = 204;
  EXPECT_TRUE(awaitTask(ChannelInfoMgr::share().postKillChannel(u"me"_s, u"them"_s)));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]->getPath(), u"/channels/kill"_s);
  EXPECT_EQ(sent[0]->getParams(), (QCborMap{{u"client_id"_s, u"them"_s}}));
  EXPECT_EQ(sent[0]->getHeaders(), (QCborMap{{u"ex-clientid"_s, u"me"_s}}));
  status = 403;
  EXPECT_FALSE(awaitTask(ChannelInfoMgr::share().postKillChannel(u"me"_s, u"them"_s)));
  throwing = true;
  EXPECT_FALSE(awaitTask(ChannelInfoMgr::share().postKillChannel(u"me"_s, u"them"_s)));
}

}  // namespace
