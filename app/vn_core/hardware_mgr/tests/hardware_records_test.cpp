#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "plug_upgrade_info.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap cbor(const char* json) {
  return QCborMap::fromJsonObject(QJsonDocument::fromJson(json).object());
}

TEST(PlugUpgradeInfoTest, OnlyASuccessfulOfferWithAnAddressCanBeCarriedOut) {
  struct Case {
    const char* json;
    bool actionable;
  };
  const Case cases[] = {
      {R"({"code":0,"isupgrade":1,"downloadurl":"https://x/fw.bin"})", true},
      {R"({"code":"0","isupgrade":"1","downloadurl":" https://x "})", true},
      {R"({"code":0,"isupgrade":1,"downloadurl":"   "})", false},
      {R"({"code":0,"isupgrade":0,"downloadurl":"https://x"})", false},
      {R"({"code":5,"isupgrade":1,"downloadurl":"https://x"})", false},
      {R"({"isupgrade":1,"downloadurl":"https://x"})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlugUpgradeInfo::fromJson(cbor(c.json)).hasActionableFirmwareUpgrade(), c.actionable)
        << c.json;
  }
}

TEST(WakeupDeviceItemTest, ReadsTheFieldsThePanelsUseLeniently) {
  const auto item = WakeupDeviceItem::fromJson(cbor(R"({"device_id":"7004","isenable":1,"sn":" S1 "})"));
  EXPECT_EQ(item.deviceId, 7004);
  EXPECT_TRUE(item.isenable);
  EXPECT_EQ(item.sn, u" S1 "_s);
  const auto bare = WakeupDeviceItem::fromJson(cbor("{}"));
  EXPECT_FALSE(bare.deviceId);
  EXPECT_FALSE(bare.isenable);
  EXPECT_FALSE(bare.sn);
}

struct Recorder final : IHardwareMgrListener {
  explicit Recorder(QList<int>* order, int id) : order(order), id(id) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override {
    order->append(id);
  }
  QList<int>* order;
  int id;
};

TEST(VNHardwareMgrTest, ListenersAreHeldWeaklyOnceAndCalledNewestFirst) {
  QList<int> order;
  auto first = std::make_shared<Recorder>(&order, 1);
  auto second = std::make_shared<Recorder>(&order, 2);
  VNHardwareMgr manager;
  manager.addWeakListener(first);
  manager.addWeakListener(second);
  manager.addWeakListener(first);
  manager._notifyListenersHardwareDetailChanged(std::make_shared<WakeupDeviceItem>());
  EXPECT_EQ(order, (QList<int>{2, 1}));
  order.clear();
  second.reset();
  manager._notifyListenersHardwareDetailChanged(std::make_shared<WakeupDeviceItem>());
  EXPECT_EQ(order, (QList<int>{1}));
}

}  // namespace
