#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "hardware_record_updates.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Updates = HardwareRecordUpdates;

std::shared_ptr<WakeupDeviceItem> device(const char* json) {
  return std::make_shared<WakeupDeviceItem>(
      WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(json).object())));
}

TEST(RecordUpdatesTest, ShutdownDelaysPerOutlet) {
  const auto strip = device(R"({"delays":[{"number":1,"delay":30},{"number":2,"delay":100000},{"number":4,"delay":-5}]})");
  struct Case {
    qint64 index;
    qint64 seconds;
  };
  // Outlet 0 never takes number 1's delay; outlet 3 takes number 4's, clamped.
  for (const Case& c : {Case{0, 0}, Case{1, 30}, Case{2, 86400}, Case{3, 0}, Case{5, 0}}) {
    EXPECT_EQ(Updates::shutdownDelaySecondsForOutlet(*strip, c.index), c.seconds) << c.index;
  }
}

TEST(RecordUpdatesTest, FirmwareVersionsAndUpgradeNotes) {
  EXPECT_EQ(Updates::normalizeFirmwareVersion(u" v1.2.3 "_s), u"1.2.3"_s);
  EXPECT_EQ(Updates::normalizeFirmwareVersion(u"vv1"_s), u"v1"_s);
  EXPECT_EQ(Updates::normalizeFirmwareVersion(u"V"_s), QString());
  EXPECT_EQ(Updates::normalizeFirmwareVersion(std::nullopt), QString());
  EXPECT_EQ(Updates::firmwareUpgradeDescriptionLines(u" Faster\r\n\n   Safer  \n"_s), (QStringList{u"Faster"_s, u"Safer"_s}));
  EXPECT_TRUE(Updates::firmwareUpgradeDescriptionLines(u"  \n "_s).isEmpty());
}

struct Counter final : IHardwareMgrListener {
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override { ++changes; }
  int changes = 0;
};

TEST(RecordUpdatesTest, BindingMovesAHostBetweenOutletsAndUnbindingKeepsAnotherOutletsBinding) {
  VNHardwareMgr manager;
  auto counter = std::make_shared<Counter>();
  manager.addWeakListener(counter);
  const auto strip = device(R"({"type":5,"ispowerboard":true,"remote_ids":["A"],
    "remotes":[{"number":1,"remote_id":" A "},{"number":2,"remote_id":"A"},{"number":3,"remote_id":"B"}]})");
  Updates::applyBindLocalUpdateAfterSuccess(manager, strip, 2, u" A"_s);
  EXPECT_EQ(strip->remotes, (QList<WakeupDeviceItemRemote>{{2, u"A"_s}, {3, u"B"_s}}));
  ASSERT_TRUE(manager.remoteIdDevices);
  EXPECT_EQ(manager.bindingOf(u"A"_s)->index, 2);
  EXPECT_EQ(counter->changes, 1);

  // A single-outlet socket's remotes are left alone.
  const auto socket = device(R"({"type":5,"remotes":[{"number":0,"remote_id":"C"}]})");
  Updates::applyBindLocalUpdateAfterSuccess(manager, socket, 1, u"C"_s);
  EXPECT_EQ(socket->remotes.size(), 1);

  // Still listed by the strip: the binding stays on it; not listed: gone.
  Updates::applyUnbindLocalUpdateAfterSuccess(manager, strip, u"A"_s);
  EXPECT_EQ(manager.bindingOf(u"A"_s)->device, strip);
  strip->remoteIds.clear();
  Updates::applyUnbindLocalUpdateAfterSuccess(manager, strip, u" A "_s);
  EXPECT_FALSE(manager.bindingOf(u"A"_s));
  Updates::applyBindLocalUpdateAfterSuccess(manager, strip, 0, u"  "_s);
  EXPECT_EQ(counter->changes, 5);
}

}  // namespace
