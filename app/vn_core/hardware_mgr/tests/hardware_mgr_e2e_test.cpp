// The manager's list load and the power-on socket's signed requests, against the stand-in.

#include <QtCore/QCryptographicHash>

#include "host_standin_fixture.h"
#include "plug_api.h"
#include "vn_hardware_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct CountingListener final : IHardwareMgrListener {
  void hardwareMgrHardwaresDidChanged() override { ++lists; }
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) override {
    changed.append(item);
  }
  int lists = 0;
  QList<std::shared_ptr<WakeupDeviceItem>> changed;
};

QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(text).object(); }

class HardwareMgrTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    manager.addWeakListener(listener);
  }
  void answerDevices(int status, const QJsonValue& body) { answer(u"GET"_s, u"/wakeup/devices"_s, status, body, 1); }
  void answerPlug(int status, const QJsonValue& body) { answer(u"GET"_s, u"/plug/"_s, status, body, 1); }

  VNHardwareMgr manager;
  std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();
};

TEST_F(HardwareMgrTest, ALoadReplacesTheListAndItsRecordsReachTheManager) {
  answerDevices(200, jsonOf(R"({"devices":[
    {"device_id":1,"sn":"S1","type":5,"remotes":[{"number":0,"remote_id":"100"}]},
    {"device_id":2,"sn":"S2","type":8,"remote_ids":["200"]}]})"));
  ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
  EXPECT_EQ(listener->lists, 1);
  ASSERT_TRUE(manager.wakeupDevices);
  ASSERT_EQ(manager.wakeupDevices->size(), 2);
  EXPECT_EQ(manager.bindingOf(u"100"_s)->index, 0);
  EXPECT_EQ(manager.bindingOf(u"200"_s)->device, manager.wakeupDevices->at(1));
  EXPECT_FALSE(manager.bindingOf(u"300"_s));

  // An operation announces a changed record through the record's own reference.
  const auto record = manager.wakeupDevices->first();
  ASSERT_TRUE(record->dataSource.lock());
  record->dataSource.lock()->_notifyListenersHardwareDetailChanged(record);
  EXPECT_EQ(listener->changed, (QList<std::shared_ptr<WakeupDeviceItem>>{record}));
}

TEST_F(HardwareMgrTest, AnAnswerWithoutAMapKeepsTheListAndAFailureTellsNobody) {
  answerDevices(200, jsonOf(R"({"devices":[{"device_id":1,"sn":"S1"}]})"));
  ASSERT_TRUE(awaitTask(manager.loadWakeupDevices()));
  const auto before = manager.wakeupDevices;

  answerDevices(200, QJsonArray{QJsonObject{{u"device_id"_s, 9}}});
  EXPECT_TRUE(awaitTask(manager.loadWakeupDevices()));
  EXPECT_EQ(listener->lists, 2);
  EXPECT_EQ(manager.wakeupDevices, before);

  answerDevices(500, jsonOf(R"({"error":"x"})"));
  EXPECT_FALSE(awaitTask(manager.loadWakeupDevices()));
  EXPECT_EQ(listener->lists, 2);
  EXPECT_EQ(manager.wakeupDevices, before);
  EXPECT_EQ(manager.bindingOf(u"x"_s), std::nullopt);
}

TEST_F(HardwareMgrTest, TheSocketSwitchSucceedsOnlyOnResultZero) {
  struct Case {
    int status;
    const char* body;
    bool ok;
    qint64 recorded;
  };
  const Case cases[] = {
      {200, R"({"result":0})", true, 0},
      {500, R"({"result":3})", false, 0},  // an HTTP failure keeps the last value
      {200, R"({"result":3})", false, 3},
      // No result is a failure, and must not read as a switched outlet.
      {200, R"({"other":1})", false, -1},
  };
  for (const Case& c : cases) {
    answerPlug(c.status, jsonOf(c.body));
    EXPECT_EQ(awaitTask(manager.setSPStatus(2, u"S1"_s, true, u"1700000000"_s)), c.ok) << c.body;
    EXPECT_EQ(manager.plugStatusResult, c.recorded) << c.body;
  }
  const QJsonObject call = callsTo(u"/plug/"_s).first();
  const QUrlQuery query(call.value(u"query"_s).toString());
  EXPECT_EQ(query.queryItemValue(u"_api"_s), u"set_plug_status"_s);
  EXPECT_EQ(query.queryItemValue(u"index"_s), u"2"_s);
  EXPECT_EQ(query.queryItemValue(u"status"_s), u"1"_s);
  EXPECT_EQ(query.queryItemValue(u"time"_s), u"1700000000"_s);
  // The stand-in's log keeps the signature only as a digest.
  const QString key = SPPlugRequest::signKey(u"S1"_s, SPPlugRequest::signSeparator(), u"1700000000"_s);
  EXPECT_EQ(query.queryItemValue(u"key"_s),
            QString::fromLatin1("sha256:" + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()));
}

TEST_F(HardwareMgrTest, TheStatusReadKeepsTheLastMapAnswer) {
  answerPlug(200, jsonOf(R"({"result":0,"response":[{"index":0,"status":1},{"index":1,"status":0}]})"));
  EXPECT_TRUE(awaitTask(manager.getSPStatus(u"S1"_s, u"1"_s)));
  ASSERT_TRUE(manager.plugStatusInfo);
  EXPECT_EQ(manager.plugStatusInfo->plugIndexMap.value(u"0"_s).status, 1);

  answerPlug(200, QJsonArray{1, 2});
  EXPECT_TRUE(awaitTask(manager.getSPStatus(u"S1"_s, u"2"_s)));
  EXPECT_EQ(manager.plugStatusInfo->plugIndexMap.size(), 2);

  answerPlug(503, jsonOf("{}"));
  EXPECT_FALSE(awaitTask(manager.getSPStatus(u"S1"_s, u"3"_s)));
  EXPECT_EQ(manager.plugStatusInfo->plugIndexMap.size(), 2);
  EXPECT_EQ(QUrlQuery(callsTo(u"/plug/"_s).first().value(u"query"_s).toString()).queryItemValue(u"_api"_s),
            u"get_plug_status"_s);
}

}  // namespace
