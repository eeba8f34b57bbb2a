// The detail view model's selection, countdown cancel, log cache and push receivers, with its
// outward calls recorded.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

#include "await_task.h"
#include "hardware_detail_view_model.h"
#include "pexa_http.h"
#include "smartplug_entity.pb.h"
#include "smartplug_vo.pb.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

using OutletMessage = pexa::vornic::smartplug::service::vo::SmartplugOutletStatus;
using SensorMessage = pexa::vornic::smartplug::service::entity::EnergySensorMessage;

std::shared_ptr<WakeupDeviceItem> plugDevice(qint64 id, const QString& sn, bool strip = false) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->deviceId = id;
  item->sn = sn;
  item->type = 5;
  item->powerboardFlag = strip;
  item->outletCount = strip ? 4 : 1;
  return item;
}

PlugStatus outlets(std::initializer_list<std::pair<qint64, qint64>> indexAndStatus) {
  PlugStatus status;
  for (const auto& [index, on] : indexAndStatus) {
    PlugSocketStatus outlet;
    outlet.index = index;
    outlet.status = on;
    status.response.append(outlet);
  }
  return status;
}

// Entries of (index or -1 for none, status).
OutletMessage outletMessage(const QString& sn, int outletCount, std::initializer_list<std::pair<int, int>> entries) {
  OutletMessage message;
  message.set_sn(sn.toStdString());
  message.set_outlet(outletCount);
  for (const auto& [index, on] : entries) {
    auto* entry = message.add_status();
    if (index >= 0) entry->set_index(index);
    entry->set_status(on);
  }
  return message;
}

PlugCntDown running() {
  PlugCntDown countdown;
  countdown.count = 600;
  countdown.remain = 300;
  countdown.action = 1;
  return countdown;
}

class HardwareDetailViewModelTest : public ::testing::Test {
 protected:
  HardwareDetailViewModel::Services services() {
    HardwareDetailViewModel::Services s;
    s.delPlugCntDown = [this](qint64 index, QString sn) -> QCoro::Task<> {
      deletions << sn + u':' + QString::number(index);
      if (failDeletion) throw std::runtime_error("device refused");
      co_return;
    };
    s.fetchHardwareLogs = [this](QString sn, qint64 page) -> QCoro::Task<HardwareLogsPageResult> {
      fetches << sn + u':' + QString::number(page);
      HardwareLogsPageResult result;
      result.count = page * 10;
      co_return result;
    };
    s.attachOutletStatus = [this](const std::shared_ptr<ISmartPlugOutletStatusChangeListener>& r) { outletSlot = r; };
    s.attachSensor = [this](const std::shared_ptr<ISmartPlugSensorChangeListener>& r) { sensorSlot = r; };
    return s;
  }

  VNHardwareMgr manager;
  QStringList deletions;
  QStringList fetches;
  bool failDeletion = false;
  std::shared_ptr<ISmartPlugOutletStatusChangeListener> outletSlot;
  std::shared_ptr<ISmartPlugSensorChangeListener> sensorSlot;
  std::unique_ptr<HardwareDetailViewModel> vm = std::make_unique<HardwareDetailViewModel>(manager, services());
  std::shared_ptr<WakeupDeviceItem> socket = plugDevice(1, u"H4B2A0007001"_s);
  std::shared_ptr<WakeupDeviceItem> strip = plugDevice(2, u"J5PA00007002"_s, true);
};

TEST_F(HardwareDetailViewModelTest, SelectionKeepsTheLogCacheOnlyForTheSameSerialNumber) {
  vm->setSelectedHardware(socket);
  awaitTask(vm->getHardwareLogs(1, socket->sn));
  awaitTask(vm->getHardwareLogs(1, socket->sn));
  EXPECT_EQ(fetches.size(), 1);
  vm->setSelectedHardware(plugDevice(9, socket->sn));
  EXPECT_EQ(vm->logPageCache().size(), 1);
  const HardwareLogsPageResult forced = awaitTask(vm->getHardwareLogs(1, socket->sn, true));
  EXPECT_EQ(forced.count, 10);
  EXPECT_EQ(fetches.size(), 2);
  vm->setSelectedHardware(strip);
  EXPECT_TRUE(vm->logPageCache().isEmpty());
  // A page of another device is returned, not cached; an empty serial number asks nothing.
  awaitTask(vm->getHardwareLogs(2, socket->sn));
  EXPECT_TRUE(vm->logPageCache().isEmpty());
  EXPECT_EQ(awaitTask(vm->getHardwareLogs(1, QString())).count, 0);
  EXPECT_EQ(fetches.size(), 3);
  awaitTask(vm->getHardwareLogs(1, strip->sn));
  vm->setSelectedHardware(nullptr);
  EXPECT_TRUE(vm->logPageCache().isEmpty());
}

TEST_F(HardwareDetailViewModelTest, LogAnswersOfTheWrongShapeGiveEmptyPages) {
  EXPECT_EQ(HardwareDetailViewModel::readLogsPage(QCborValue(u"text"_s)).logs.size(), 0);
  EXPECT_EQ(HardwareDetailViewModel::readLogsPage(QCborMap{{u"data"_s, QCborArray{}}}).count, 0);
  const QCborMap body{{u"data"_s, QCborMap{{u"count"_s, u"7"_s},
                                           {u"logs"_s, QCborArray{QCborMap{{u"event"_s, u"timer"_s}}, 3,
                                                                  QCborMap{{1, u"x"_s}}}}}}};
  const HardwareLogsPageResult page = HardwareDetailViewModel::readLogsPage(body);
  ASSERT_EQ(page.logs.size(), 1);
  EXPECT_EQ(page.logs.first().event, u"timer"_s);
  EXPECT_EQ(page.count, 0);
}

TEST_F(HardwareDetailViewModelTest, CountdownCancelOnlyForARunningOneAndClearsEvenOnFailure) {
  awaitTask(vm->cancelSelectedHardwarePlugCountdownIfNeeded(0));
  vm->setSelectedHardware(socket);
  PlugCntDown finished = running();
  finished.remain = 0;
  vm->cntDown = finished;
  awaitTask(vm->cancelSelectedHardwarePlugCountdownIfNeeded(0));
  EXPECT_TRUE(deletions.isEmpty());
  EXPECT_TRUE(vm->cntDown);

  vm->cntDown = running();
  failDeletion = true;
  QSignalSpy spy(vm.get(), &HardwareDetailViewModel::changed);
  awaitTask(vm->cancelSelectedHardwarePlugCountdownIfNeeded(0, false));
  EXPECT_EQ(deletions, QStringList{u"H4B2A0007001:0"_s});
  EXPECT_FALSE(vm->cntDown);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(HardwareDetailViewModelTest, PushedOutletStatesReportOnlyTheOutletsThatSwitched) {
  vm->setSelectedHardware(strip);
  QList<qint64> reported;
  vm->onOutletSwitched = [&reported](qint64 index) { reported << index; };
  // Before the page read a status, nothing applies.
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(strip->sn, 4, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_TRUE(reported.isEmpty());

  vm->setSelectedHardwareOutletStatus(outlets({{0, 1}, {1, 0}, {2, 1}, {3, 0}}));
  QSignalSpy spy(vm.get(), &HardwareDetailViewModel::changed);
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(strip->sn, 4, {{1, 1}, {2, 1}, {3, 1}, {4, 0}}));
  EXPECT_EQ(reported, QList<qint64>{1});
  EXPECT_EQ(vm->selectedHardwareOutletStatus()->getOutlet(1)->status, 1);
  EXPECT_EQ(spy.count(), 1);

  // Index counted from 1, from 0, missing, or unknown: the app's outlet index.
  reported.clear();
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(strip->sn, 4, {{0, 0}, {9, 0}, {-1, 0}, {4, 1}}));
  EXPECT_EQ(reported, (QList<qint64>{0, 1, 2, 3}));
  const PlugStatus held = outlets({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  pexa::vornic::smartplug::service::entity::SwStatus entry;
  entry.set_index(3);
  EXPECT_EQ(HardwareDetailViewModel::_wsSwToAppIndexForCountdownCancel(entry, 0, held), 2);
  entry.set_index(0);
  EXPECT_EQ(HardwareDetailViewModel::_wsSwToAppIndexForCountdownCancel(entry, 3, held), 0);
  entry.set_index(9);
  EXPECT_EQ(HardwareDetailViewModel::_wsSwToAppIndexForCountdownCancel(entry, 1, held), 1);
  EXPECT_EQ(HardwareDetailViewModel::_wsSwToAppIndexForCountdownCancel(entry, 7, held), std::nullopt);

  // Another device's message and an empty list change nothing.
  reported.clear();
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(socket->sn, 4, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(strip->sn, 4, {}));
  EXPECT_TRUE(reported.isEmpty());
  EXPECT_EQ(vm->selectedHardwareOutletStatus()->getOutlet(0)->status, 0);
}

TEST_F(HardwareDetailViewModelTest, APushedSwitchOfASocketCancelsItsCountdownOnlyWhenItSwitched) {
  vm->setSelectedHardware(socket);
  vm->setSelectedHardwareOutletStatus(outlets({{0, 1}}));
  vm->cntDown = running();
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(socket->sn, 1, {{-1, 1}}));
  EXPECT_TRUE(deletions.isEmpty());
  EXPECT_TRUE(vm->cntDown);
  failDeletion = true;
  outletSlot->onSmartPlugOutletStatusChange(outletMessage(socket->sn, 1, {{-1, 0}}));
  EXPECT_EQ(deletions, QStringList{u"H4B2A0007001:0"_s});
  EXPECT_FALSE(vm->cntDown);
}

TEST_F(HardwareDetailViewModelTest, PushedEnergyReplacesTheReadingsAndKeepsTemperatureAndHumidity) {
  vm->setSelectedHardware(socket);
  SensorMessage message;
  message.set_sn(socket->sn.toStdString());
  message.set_sumvol(231'000);
  message.set_sumcur(5'000'000'000LL);
  message.set_sumpwr(1200);
  message.set_temperature("99");
  sensorSlot->onSmartPlugSensorChange(message);
  ASSERT_TRUE(vm->selectedHardwareElectricInfo());
  EXPECT_EQ(vm->selectedHardwareElectricInfo()->curr, 5'000'000'000LL);
  EXPECT_FALSE(vm->selectedHardwareElectricInfo()->temperature);

  PlugElectricInfo loaded;
  loaded.temperature = u"24.5"_s;
  loaded.humidity = u"40"_s;
  loaded.vol = 1;
  vm->setSelectedHardwareElectricInfo(loaded);
  sensorSlot->onSmartPlugSensorChange(message);
  EXPECT_EQ(vm->selectedHardwareElectricInfo()->vol, 231'000);
  EXPECT_EQ(vm->selectedHardwareElectricInfo()->power, 1200);
  EXPECT_EQ(vm->selectedHardwareElectricInfo()->temperature, u"24.5"_s);
  EXPECT_EQ(vm->selectedHardwareElectricInfo()->humidity, u"40"_s);

  message.set_sn("OTHER");
  message.set_sumvol(1);
  sensorSlot->onSmartPlugSensorChange(message);
  EXPECT_EQ(vm->selectedHardwareElectricInfo()->vol, 231'000);
}

TEST_F(HardwareDetailViewModelTest, ChangeInitClearsAndTheGoneViewModelDetaches) {
  vm->setSelectedHardware(socket);
  vm->cntDown = running();
  vm->onOutletSwitched = [](qint64) {};
  vm->changeInit();
  EXPECT_FALSE(vm->selectedHardware());
  EXPECT_FALSE(vm->cntDown);
  EXPECT_FALSE(vm->onOutletSwitched);
  const std::weak_ptr<ISmartPlugOutletStatusChangeListener> held = outletSlot;
  vm.reset();
  EXPECT_FALSE(outletSlot);
  EXPECT_FALSE(sensorSlot);
  EXPECT_TRUE(held.expired());
}

}  // namespace
