// The USB device record as the service, the app and the core exchange it, and the client's hand-out
// of the service's messages.

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "await_task.h"
#include "ordered_json.h"
#include "usbip_device.h"
#include "usbip_ipc_client.h"
#include "vn_usbip_rpc_client_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kDetailKeys = {u"path"_s,        u"name"_s,           u"busid"_s,           u"class"_s,
                                 u"busnum"_s,      u"devnum"_s,         u"speed"_s,           u"idVendor"_s,
                                 u"idProduct"_s,   u"bcdDevice"_s,      u"bDeviceClass"_s,    u"bDeviceSubClass"_s,
                                 u"bDeviceProtocol"_s, u"bConfigurationValue"_s, u"bNumConfigurations"_s,
                                 u"bNumInterfaces"_s};

QJsonObject fullRecord() {
  QJsonObject detail;
  qint64 n = 1;
  for (const QString& key : kDetailKeys.mid(4)) detail.insert(key, n++);
  detail.insert(u"path"_s, u"USB\\VID_0781&PID_5581\\4C5"_s);
  detail.insert(u"name"_s, u"SanDisk Ultra"_s);
  detail.insert(u"busid"_s, u"1-2"_s);
  detail.insert(u"class"_s, u"Mass storage"_s);
  const QJsonObject perf{{u"tick.1s"_s, 99},           {u"recv.1s.count"_s, 3},  {u"recv.1s.size"_s, 1536},
                         {u"recv.total.count"_s, 30},  {u"recv.total.size"_s, 15360}, {u"send.1s.count"_s, 4},
                         {u"send.1s.size"_s, 2048},    {u"send.total.count"_s, 40}, {u"send.total.size"_s, 20480}};
  return {{u"Detail"_s, detail},     {u"Perf"_s, perf},      {u"RemoteId"_s, u"R1"_s}, {u"RemoteDesc"_s, u"desk"_s},
          {u"Status"_s, 3},          {u"Connected"_s, true}, {u"OwerProcessId"_s, 4242}};
}

QByteArray text(const QJsonValue& value) {
  return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

TEST(UsbipDeviceTest, ServiceListsReadAsTheServiceMeantThem) {
  struct Case {
    const char* name;
    QByteArray text;
    QStringList busIds;
  };
  QJsonObject second = fullRecord();
  QJsonObject detail = second.value(u"Detail"_s).toObject();
  detail.insert(u"busid"_s, u"3-1"_s);
  second.insert(u"Detail"_s, detail);
  const QJsonArray mixed{5, u"x"_s, fullRecord(), QJsonValue::Null, second};
  const std::vector<Case> cases = {
      {"empty list", "[]", {}},
      {"empty text", "", {}},
      {"not JSON", "{oops", {}},
      {"an object, not a list", "{\"Detail\":{}}", {}},
      {"non-objects are skipped", text(mixed), {u"1-2"_s, u"3-1"_s}},
  };
  for (const Case& c : cases) {
    QStringList read;
    for (const UsbipDevice& device : UsbipDevice::listFromJsonText(c.text)) read << device.busid();
    EXPECT_EQ(read, c.busIds) << c.name;
  }
}

TEST(UsbipDeviceTest, StatusIsClampedAndMissingValuesAreEmpty) {
  struct Case {
    QJsonValue status;
    UsbipDeviceStatus expected;
  };
  for (const Case& c : std::vector<Case>{{9, UsbipDeviceStatus::error},
                                         {-3, UsbipDeviceStatus::none},
                                         {2.9, UsbipDeviceStatus::mapping},
                                         {QJsonValue::Undefined, UsbipDeviceStatus::none}}) {
    QJsonObject json;
    if (!c.status.isUndefined()) json.insert(u"Status"_s, c.status);
    EXPECT_EQ(UsbipDevice::fromJsonMap(json).status, c.expected) << c.status.toDouble();
  }
  const UsbipDevice bare = UsbipDevice::fromJsonMap({});
  EXPECT_FALSE(bare.connected);
  EXPECT_EQ(bare.owerProcessId, 0);
  // Written back, a record without "Detail" still carries all sixteen detail keys, in order.
  const QCborMap written = bare.toJsonMap();
  EXPECT_EQ(written.keys().size(), 7);
  const QByteArray detailText = vn::tool::orderedJson(written.value(u"Detail"_s));
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(detailText), kDetailKeys);
  EXPECT_EQ(written.value(u"Detail"_s).toMap().value(u"name"_s).toString(), QString());
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(bare.toJsonText()),
            (QStringList{u"Detail"_s, u"Perf"_s, u"RemoteId"_s, u"RemoteDesc"_s, u"Status"_s, u"Connected"_s,
                         u"OwerProcessId"_s}));
}

TEST(UsbipDeviceTest, ARoundTripKeepsEveryValue) {
  const QJsonObject original = fullRecord();
  const UsbipDevice device = UsbipDevice::fromJsonMap(original);
  EXPECT_EQ(device.owerProcessId, 4242);
  EXPECT_EQ(device.perf.sendPerSecond.size, 2048);
  const QJsonObject back = QJsonDocument::fromJson(device.toJsonText()).object();
  EXPECT_EQ(back, original);
}

TEST(UsbipDeviceTest, AMalformedRecordFailsTheWholeList) {
  for (const auto& [key, value] : std::vector<std::pair<QString, QJsonValue>>{
           {u"Detail"_s, 5}, {u"Perf"_s, u"x"_s}, {u"Status"_s, u"3"_s}, {u"RemoteId"_s, 7}}) {
    QJsonObject bad = fullRecord();
    bad.insert(key, value);
    const QByteArray list = text(QJsonArray{fullRecord(), bad});
    EXPECT_THROW(UsbipDevice::listFromJsonText(list), UsbipDeviceDecodeError) << key.toStdString();
  }
}

TEST(UsbipDeviceTest, PerfReportsAreOneTextInTheServicesKeys) {
  UsbipDevicePerfReport report;
  report.busid = u"1-2"_s;
  report.tick = 7;
  report.recv = {1, 512};
  report.send = {2, 1024};
  const QByteArray json = usbipPerfReportsJson({report});
  EXPECT_EQ(json, R"([{"busid":"1-2","tick":7,"recv.count":1,"recv.size":512,"send.count":2,"send.size":1024}])");
  EXPECT_EQ(usbipPerfReportsJson({}), "[]");
}

class UsbipCountingListener final : public UsbipIpcClientListener {
 public:
  std::function<void()> onMessage;
  QList<int> ids;
  void onUsbipMsgNotify(int id, const QVariantList&) override {
    ids << id;
    if (onMessage) onMessage();
  }
};

TEST(UsbipIpcClientListenersTest, AListenerLeavingDuringTheHandOutDoesNotDisturbTheOthers) {
  UsbipIpcClient client;
  auto first = std::make_shared<UsbipCountingListener>();
  auto second = std::make_shared<UsbipCountingListener>();
  auto third = std::make_shared<UsbipCountingListener>();
  client.addListener(first);
  client.addListener(first);
  client.addListener(second);
  client.addListener(third);
  second->onMessage = [&] { client.removeListener(second.get()); };
  client.handOut(1259, {QVariant(), 1});
  client.handOut(1260, {QVariant(), u"R1"_s});
  EXPECT_EQ(first->ids, (QList<int>{1259, 1260}));
  EXPECT_EQ(second->ids, (QList<int>{1259}));
  EXPECT_EQ(third->ids, (QList<int>{1259, 1260}));
}

TEST(UsbipIpcClientListenersTest, WithTheLinkOffTheDeviceCallsAnswerNothing) {
  VNUsbipRpcClientMgr::share().init(false);
  UsbipIpcClient client;
  EXPECT_TRUE(vn::test::awaitTask(client.getDeviceStatus()).isEmpty());
  vn::test::awaitTask(client.updateDeviceStatus(u"1-2"_s, UsbipDeviceStatus::mapping));
  vn::test::awaitTask(client.mapDevice(u"1-2"_s, u"R1"_s));
}

}  // namespace
