/*
 * Feeds small JSON records to the hardware record types and checks what is read from good, odd and
 * broken input, then checks how the manager calls its listeners. The JSON is first turned into
 * CBOR values, the form the fromJson functions take. Reading is expected to be tolerant: numbers
 * and flags may come as text, bad list elements are dropped or read as empty, and a wrong shape
 * gives an empty record instead of an error. Some records are also written back and read again to
 * show that nothing is lost on the way. The listener test builds its own manager and needs no
 * server.
 */
#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include "plug_status.h"
#include "plug_status_info.h"
#include "plug_upgrade_info.h"
#include "remoteid_with_wakeup_device.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Text that is not a JSON object gives an empty map here, because object() of such a document is
// empty. Tests of other shapes therefore build their QCborValue by hand.
QCborValue recordCbor(const char* json) { return QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object()); }

TEST(PlugUpgradeInfoTest, OnlyASuccessfulOfferWithAnAddressCanBeCarriedOut) {
  struct Case {
    const char* json;
    bool actionable;
  };
  // An offer counts when code is 0, isupgrade is 1 and the address is not blank after trimming,
  // with numbers also accepted as text. A missing code does not pass for 0, and the offer's fields
  // count only inside data, so the flat record is refused as well.
  const Case cases[] = {
      {R"({"code":0,"data":{"isupgrade":1,"downloadurl":"https://x/fw.bin"}})", true},
      {R"({"code":"0","data":{"isupgrade":"1","downloadurl":" https://x "}})", true},
      {R"({"code":0,"data":{"isupgrade":1,"downloadurl":"   "}})", false},
      {R"({"code":0,"data":{"isupgrade":0,"downloadurl":"https://x"}})", false},
      {R"({"code":5,"data":{"isupgrade":1,"downloadurl":"https://x"}})", false},
      {R"({"data":{"isupgrade":1,"downloadurl":"https://x"}})", false},
      {R"({"code":0,"isupgrade":1,"downloadurl":"https://x"})", false},
      {R"({"code":0,"data":"x"})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlugUpgradeInfo::fromJson(recordCbor(c.json).toMap()).hasActionableFirmwareUpgrade(), c.actionable)
        << c.json;
  }
}

TEST(PlugUpgradeInfoTest, TheLatestVersionWinsAndFlagsReadTolerantly) {
  const PlugUpgradeInfo info = PlugUpgradeInfo::fromJson(recordCbor(R"({"code":0,"data":{"latest":"2.0","version":"1.0",
    "isforce":1,"md5":"ab","description":"a\nb","next_ver_temperature_humidity_func":"true"}})").toMap());
  EXPECT_EQ(info.version, u"2.0"_s);
  EXPECT_TRUE(info.isForce);
  EXPECT_TRUE(info.nextVerTemperatureHumidityFunc);
  EXPECT_FALSE(info.curVerTemperatureHumidityFunc);
  // Without latest, the plain version field is used.
  EXPECT_EQ(PlugUpgradeInfo::fromJson(recordCbor(R"({"data":{"version":"1.0"}})").toMap()).version, u"1.0"_s);
}

TEST(WakeupDeviceItemTest, ScalarsFollowTheTolerantRules) {
  struct Case {
    const char* json;
    qint64 deviceId;
    bool isEnable;
    QString sn;
  };
  // Text that is no number reads as 0, and 7.9 is cut to 7. For the flag, 1 and "true" mean on
  // while "yes" does not. The serial number keeps its spaces, the number 5 becomes the text "5",
  // and null gives an empty string.
  const Case cases[] = {
      {R"({"device_id":"12","isenable":1,"sn":" S1 "})", 12, true, u" S1 "_s},
      {R"({"device_id":"abc","isenable":"true","sn":5})", 0, true, u"5"_s},
      {R"({"device_id":7.9,"isenable":"yes","sn":null})", 7, false, QString()},
      {R"({"device_id":null,"isenable":0})", 0, false, QString()},
  };
  for (const Case& c : cases) {
    const WakeupDeviceItem item = WakeupDeviceItem::fromJson(recordCbor(c.json));
    EXPECT_EQ(item.deviceId, c.deviceId) << c.json;
    EXPECT_EQ(item.isEnable, c.isEnable) << c.json;
    EXPECT_EQ(item.sn, c.sn) << c.json;
  }
  // Not a map at all: every field as for a missing key.
  for (const QCborValue& odd : {QCborValue(QCborArray{1, 2}), QCborValue(u"x"_s), QCborValue()}) {
    // An array, a plain string and an undefined value must all give the empty record without
    // throwing.
    const WakeupDeviceItem item = WakeupDeviceItem::fromJson(odd);
    EXPECT_EQ(item.deviceId, 0);
    EXPECT_TRUE(item.name.isEmpty());
    EXPECT_TRUE(item.remotes.isEmpty());
    EXPECT_FALSE(item.memos);
  }
}

TEST(WakeupDeviceItemTest, SubListsAreReadDeduplicatedAndWithoutBadElements) {
  const WakeupDeviceItem item = WakeupDeviceItem::fromJson(recordCbor(R"({
    "model":"J5Pro","outletcount":"4","type":5,
    "remote_ids":[123,null,"A","A"],
    "memos":[{"number":1,"name":""},{"number":"2","name":"Printer"},7,{"number":2,"name":"Router"},
             {"number":3,"name":null}],
    "remotes":[{"number":0,"remote_id":"A"},"junk",{"number":0,"remote_id":"B"},{"number":1,"remote_id":"C"}],
    "delays":[{"number":1,"delay":30},{"number":1,"delay":"45"},{"number":2}]
  })"));
  EXPECT_EQ(item.outletCount, 4);
  // This list is not deduplicated: both "A" entries stay. A null element is kept too, as "0".
  EXPECT_EQ(item.remoteIds, (QStringList{u"123"_s, u"0"_s, u"A"_s, u"A"_s}));
  ASSERT_TRUE(item.memos);
  // Outlets 1 and 3 drop out for an empty and a null name. Outlet 2 is named twice, once with its
  // number as text, and the later "Router" wins.
  EXPECT_EQ(*item.memos, (QMap<qint64, QString>{{2, u"Router"_s}}));
  // The second outlet-0 entry replaces the first in its place; the junk element is an empty map.
  EXPECT_EQ(item.remotes, (QList<WakeupDeviceItemRemote>{{0, u"B"_s}, {1, u"C"_s}}));
  // The delay comes first in this type, then the outlet: outlet 1 keeps its later 45, and outlet
  // 2, which has no delay, gets 0.
  EXPECT_EQ(item.delays, (QList<WakeupDeviceItemDelay>{{45, 1}, {0, 2}}));

  // When no usable name remains, memos is unset rather than an empty map; a memos value that is
  // not a list gives the same.
  EXPECT_FALSE(WakeupDeviceItem::fromJson(recordCbor(R"({"memos":[{"number":1,"name":""}]})")).memos);
  EXPECT_FALSE(WakeupDeviceItem::fromJson(recordCbor(R"({"memos":{"number":1,"name":"x"}})")).memos);
}

TEST(WakeupDeviceItemTest, AWrittenRecordReadsAsItself) {
  const WakeupDeviceItem item = WakeupDeviceItem::fromJson(recordCbor(R"({
    "device_id":7002,"device_type":"smart_plug","hardware_type":"J5Pro","isenable":true,"ispowerboard":true,
    "logo_x150":"https://img.test/a.png","mac":"m","model":"J5Pro","version":"1.6.3","name":"Strip",
    "description":"d","outletcount":4,"service_type":1,"sn":"J5PA00007002","type":5,
    "remote_ids":["1","2"],"remotes":[{"number":0,"remote_id":"1"}],"delays":[{"number":0,"delay":30}],
    "memos":[{"number":2,"name":"Printer"}]})"));
  // Two passes through the written form must agree, so a field that is written under one key and
  // read under another would show up here.
  const WakeupDeviceItem again = WakeupDeviceItem::fromJson(item.toJson());
  EXPECT_EQ(again.toJson(), item.toJson());
  EXPECT_EQ(again.memos, item.memos);
  EXPECT_EQ(again.remotes, item.remotes);
  EXPECT_TRUE(again.powerboardFlag);
  EXPECT_EQ(again.logo, u"https://img.test/a.png"_s);
}

// The smallest data source a device list can be given; it ignores the change notice.
struct NoSource final : _IHardwareDataSource {
  void _notifyListenersHardwareDetailChanged(const std::shared_ptr<WakeupDeviceItem>&) override {}
};

TEST(WakeupDeviceListTest, ALaterDuplicateReplacesTheEarlierInItsPlace) {
  // Devices hold their source weakly, so this variable has to keep it alive for the lock() below.
  auto source = std::make_shared<NoSource>();
  const WakeupDeviceList list = WakeupDeviceList::fromJson(recordCbor(R"({"devices":[
    {"device_id":1,"name":"first"},"junk",{"device_id":2,"name":"second"},42,null,[3],{"device_id":"1","name":"again"}]})"),
                                                           source);
  // Entries that are no record are left out: no empty device stands in for them.
  ASSERT_EQ(list.devices.size(), 2);
  // The id "1" given as text equals the number 1, so "again" takes over the first position instead
  // of being added at the end.
  EXPECT_EQ(list.devices[0]->name, u"again"_s);
  EXPECT_EQ(list.devices[1]->name, u"second"_s);
  EXPECT_EQ(list.devices[0]->dataSource.lock(), source);

  EXPECT_TRUE(WakeupDeviceList::fromJson(QCborValue(QCborArray{1})).devices.isEmpty());
  EXPECT_TRUE(WakeupDeviceList::fromJson(recordCbor(R"({"devices":{"device_id":1}})")).devices.isEmpty());
}

TEST(RemoteidWithWakeupDeviceTest, PerOutletHostsWinOverTheIdListAndTheLaterDeviceWins) {
  const WakeupDeviceList list = WakeupDeviceList::fromJson(recordCbor(R"({"devices":[
    {"device_id":1,"remote_ids":["A","B"],"remotes":[{"number":0,"remote_id":"A"}]},
    {"device_id":2,"remote_ids":["C","D"]},
    {"device_id":3,"remotes":[{"number":3,"remote_id":"D"}]}]})"));
  const RemoteidBindingMap map = RemoteidWithWakeupDevice::fromList(list.devices).deviceOfRemoteId;
  // Device 1 has per-outlet entries, so its plain id list is ignored and "B" gets no binding.
  EXPECT_EQ(map.keys(), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
  EXPECT_FALSE(map.contains(u"B"_s));
  EXPECT_EQ(map.value(u"A"_s)->device->deviceId, 1);
  EXPECT_EQ(map.value(u"A"_s)->index, 0);
  EXPECT_EQ(map.value(u"C"_s)->device->deviceId, 2);
  // A host taken from the plain id list has a device but no outlet number.
  EXPECT_FALSE(map.value(u"C"_s)->index);
  // Listed by device 2 without an outlet, then bound to outlet 3 of device 3: the later holds, in
  // the earlier position.
  EXPECT_EQ(map.value(u"D"_s)->device->deviceId, 3);
  EXPECT_EQ(map.value(u"D"_s)->index, 3);

  // No device list at all gives an empty map, not an error.
  EXPECT_EQ(RemoteidWithWakeupDevice::fromList(std::nullopt).deviceOfRemoteId.size(), 0);
  const auto device = list.devices[0];
  EXPECT_EQ(WakeupDeviceOfRemoteid::fromJson(device, u"A"_s).index, 0);
  // The device is still accepted for a host it does not list, but the outlet stays unset.
  EXPECT_FALSE(WakeupDeviceOfRemoteid::fromJson(device, u"Z"_s).index);
}

TEST(PlugStatusTest, OutletsTimersAndWriteBack) {
  PlugStatus status = PlugStatus::fromJson(recordCbor(R"({"result":"0","led":1,"response":[
    {"index":0,"status":1,"power":"12","timer":[{"time":60,"repeat":127,"enable":0},{"time":90},3]},
    {"index":1,"status":0,"timer":"none"},"junk"]})"));
  // The "junk" element is left out, so two of the three entries remain.
  ASSERT_EQ(status.response.size(), 2);
  const PlugSocketStatus* first = status.getOutlet(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->power, 12);
  ASSERT_TRUE(first->timer);
  ASSERT_EQ(first->timer->size(), 2);
  EXPECT_EQ(first->timer->at(0).enabled, 0);
  // A timer without an enable key counts as switched on, and the stray 3 in the timer list is
  // dropped.
  EXPECT_EQ(first->timer->at(1).enabled, 1);
  // A timer value that is no list leaves the field unset, which differs from an empty list.
  EXPECT_FALSE(status.getOutlet(1)->timer);
  EXPECT_FALSE(status.getOutlet(5));
  // The calls chain, and the one for outlet 9, which does not exist, changes nothing.
  status.updateOutletSwitchStatus(1, 1).updateOutletSwitchStatus(9, 1);
  EXPECT_EQ(status.getOutlet(1)->status, 1);

  const QCborMap written = status.toJson();
  EXPECT_EQ(written.value(u"led"_s).toInteger(), 1);
  // A field absent from the input is not written back with a default value.
  EXPECT_FALSE(written.contains(u"low_down"_s));
  const PlugStatus again = PlugStatus::fromJson(written);
  EXPECT_EQ(again.toJson(), written);
}

TEST(PlugStatusInfoTest, TheIndexMapKeepsTheLastOutletOfEachNumber) {
  const _PlugStatusInfo info = _PlugStatusInfo::fromJson(recordCbor(R"({"result":0,"response":[
    {"index":0,"status":1},{"index":"0","status":0},"junk",{"index":2,"status":1,"timer":{"a":1}}]})"));
  // Unlike PlugStatus, this type keeps every element of the response, the "junk" one included;
  // only the map leaves it out.
  EXPECT_EQ(info.response.size(), 4);
  EXPECT_EQ(info.plugIndexMap.keys(), (QStringList{u"0"_s, u"2"_s}));
  // Index 0 and index "0" share one key, so the later entry with status 0 replaces the earlier
  // one.
  EXPECT_EQ(info.plugIndexMap.value(u"0"_s).status, 0);
  EXPECT_EQ(info.plugIndexMap.value(u"2"_s).timer.value(u"a"_s).toInteger(), 1);
  EXPECT_TRUE(_PlugStatusInfo::fromJson(QCborValue(u"<html>"_s)).plugIndexMap.isEmpty());
}

// Writes each call into a shared list: the id for a changed detail, the negative id for a changed
// device list. One list for several recorders shows the order between them. The list is held by
// plain pointer and must outlive the recorder.
struct Recorder final : IHardwareMgrListener {
  explicit Recorder(QList<int>* order, int id) : order(order), id(id) {}
  void hardwareMgrHardwaresDidChanged() override {
    order->append(-id);
    if (onList) onList();
  }
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override {
    order->append(id);
  }
  QList<int>* order;
  int id;
  // Runs inside the list notification, so a test can change the set of listeners while the manager
  // is still calling them.
  std::function<void()> onList;
};

TEST(VNHardwareMgrTest, ListenersAreHeldWeaklyOnceAndCalledNewestFirst) {
  QList<int> order;
  auto first = std::make_shared<Recorder>(&order, 1);
  auto second = std::make_shared<Recorder>(&order, 2);
  VNHardwareMgr manager;
  manager.addWeakListener(first);
  manager.addWeakListener(second);
  // Adding a listener again neither doubles it nor makes it the newest, so the order stays 2, 1.
  manager.addWeakListener(first);
  manager._notifyListenersHardwareDetailChanged(std::make_shared<WakeupDeviceItem>());
  EXPECT_EQ(order, (QList<int>{2, 1}));
  order.clear();
  // This drops the only owner. The manager's weak reference must not keep the recorder alive, and
  // the notification has to pass over the expired entry.
  second.reset();
  manager._notifyListenersHardwareDetailChanged(std::make_shared<WakeupDeviceItem>());
  EXPECT_EQ(order, (QList<int>{1}));

  // One added during a notification is called from the next one on.
  order.clear();
  auto late = std::make_shared<Recorder>(&order, 3);
  // The callback runs on every list notification, so the second one adds the same listener again;
  // that must not produce another call.
  first->onList = [&] { manager.addWeakListener(late); };
  manager._notifyListenersHardwaresChanged();
  EXPECT_EQ(order, (QList<int>{-1}));
  order.clear();
  manager._notifyListenersHardwaresChanged();
  EXPECT_EQ(order, (QList<int>{-3, -1}));

  order.clear();
  manager.removeListener(first);
  // Removing a listener that is no longer registered has no effect.
  manager.removeListener(first);
  manager._notifyListenersHardwaresChanged();
  EXPECT_EQ(order, (QList<int>{-3}));
}

}  // namespace
