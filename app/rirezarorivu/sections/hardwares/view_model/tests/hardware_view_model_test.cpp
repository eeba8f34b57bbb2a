// The list view model's tabs, order and paging, and the ad slot, over a manager holding a list.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "await_task.h"
#include "hardware_ad_view_model.h"
#include "hardware_view_model.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

std::shared_ptr<WakeupDeviceItem> device(qint64 id, const QString& name, qint64 type = 5, bool enabled = true) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->deviceId = id;
  item->sn = u"SN"_s + QString::number(id);
  item->name = name;
  item->type = type;
  item->isEnable = enabled;
  return item;
}

QStringList names(const HardwareViewModel::DeviceList& list) {
  QStringList result;
  for (const auto& item : list) result << item->name;
  return result;
}

HardwareViewModel::ShowTypeStore memoryStore(std::optional<bool>& stored, int& writes) {
  return {[&stored]() -> QCoro::Task<std::optional<bool>> { co_return stored; },
          [&stored, &writes](bool grid) -> QCoro::Task<> {
            stored = grid;
            ++writes;
            co_return;
          }};
}

class HardwareViewModelTest : public ::testing::Test {
 protected:
  void fill(int count, qint64 type = 5) {
    QList<std::shared_ptr<WakeupDeviceItem>> list;
    for (int i = 0; i < count; ++i) list << device(i + 1, u"Device %1"_s.arg(i + 1, 3, 10, QChar(u'0')), type);
    manager.wakeupDevices = list;
  }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  VNHardwareMgr manager;
  std::optional<bool> stored;
  int writes = 0;
  HardwareViewModel vm{manager, memoryStore(stored, writes)};
};

TEST_F(HardwareViewModelTest, TabsHoldTheirFamiliesAndOtherTypesNone) {
  manager.wakeupDevices = QList<std::shared_ptr<WakeupDeviceItem>>{
      device(1, u"plug"_s, 5), device(2, u"box0"_s, 0), device(3, u"odd"_s, 1), device(4, u"box9"_s, 9),
      device(5, u"box6"_s, 6), device(6, u"other"_s, 3)};
  EXPECT_EQ(names(vm.allHardwareList()), QStringList{u"plug"_s});
  EXPECT_EQ(names(vm.socketHardwareList()), QStringList{u"plug"_s});
  EXPECT_EQ(names(vm.boxHardwareList()), (QStringList{u"box0"_s, u"box9"_s, u"box6"_s}));
  EXPECT_EQ(vm.wakeupDeviceList().size(), 6);

  const QList<HardwareTypeViewModel> tabs = vm.typeList();
  ASSERT_EQ(tabs.size(), 3);
  EXPECT_EQ(tabs[0].title, u"All Hardware"_s);
  EXPECT_EQ(tabs[1].type, HardwareNavType::socket);
  EXPECT_EQ(tabs[2].type, HardwareNavType::box);
  vm.setSelectedHardwareType(tabs[2]);
  EXPECT_EQ(names(vm.currentHardwareList()), (QStringList{u"box0"_s, u"box6"_s, u"box9"_s}));

  manager.wakeupDevices.reset();
  EXPECT_TRUE(vm.currentHardwareList().isEmpty());
  EXPECT_EQ(vm.hardwareTotalPages(), 1);
  EXPECT_TRUE(vm.currentPageHardwareList().isEmpty());
}

TEST_F(HardwareViewModelTest, SortPutsEnabledFirstThenOtherDigitLatinChinese) {
  const HardwareViewModel::DeviceList list{device(1, u"b"_s),        device(2, u"A"_s),  device(3, u"1x"_s),
                                           device(4, u"书房"_s),     device(5, u"~z"_s), device(6, u""_s),
                                           device(7, u"aaa"_s, 5, false), device(8, u"abc"_s), device(9, u"Abc"_s),
                                           device(10, u" 办公室 "_s)};
  const HardwareViewModel::DeviceList sorted = HardwareViewModel::sortWakeupDeviceList(list);
  EXPECT_EQ(names(sorted), (QStringList{u""_s, u"~z"_s, u"1x"_s, u"A"_s, u"Abc"_s, u"abc"_s, u"b"_s, u" 办公室 "_s,
                                        u"书房"_s, u"aaa"_s}));
  // The argument keeps its order.
  EXPECT_EQ(list.first()->name, u"b"_s);
  EXPECT_EQ(HardwareViewModel::buildSortKey(u"机房 PDU A1"_s), u"jf~ pdu~ a1"_s);
  EXPECT_EQ(HardwareViewModel::buildSortKey(u"😀x"_s), u"~😀x"_s);
  struct Case {
    QString character;
    int rank;
  };
  for (const Case& c : {Case{u"7"_s, 1}, Case{u"z"_s, 2}, Case{u"中"_s, 3}, Case{u""_s, 0}, Case{u"é"_s, 0},
                        Case{u"９"_s, 0}, Case{u"\U00020000"_s, 0}}) {
    EXPECT_EQ(HardwareViewModel::groupRankFor(c.character), c.rank) << c.character.toStdString();
  }
}

TEST_F(HardwareViewModelTest, PagesClampAndEachTabKeepsItsPager) {
  fill(45);
  QSignalSpy spy(&vm, &HardwareViewModel::changed);
  EXPECT_EQ(vm.hardwareTotalPages(), 3);
  vm.setHardwareCurrentPage(3);
  EXPECT_EQ(vm.currentPageHardwareList().size(), 5);
  EXPECT_EQ(spy.count(), 1);
  vm.setHardwareCurrentPage(3);
  EXPECT_EQ(spy.count(), 1);
  vm.setHardwareCurrentPage(0);
  EXPECT_EQ(vm.hardwareCurrentPage(), 1);
  vm.setHardwareCurrentPage(7);
  EXPECT_EQ(vm.hardwareCurrentPage(), 3);
  EXPECT_EQ(spy.count(), 3);

  for (const int size : {0, -5, 20}) vm.setHardwarePageSize(size);
  EXPECT_EQ(spy.count(), 3);
  vm.setHardwarePageSize(50);
  EXPECT_EQ(vm.hardwareCurrentPage(), 1);
  EXPECT_EQ(vm.hardwareTotalPages(), 1);
  EXPECT_EQ(spy.count(), 4);

  // The box tab has its own pager; the all tab's is untouched by it.
  vm.setSelectedHardwareType(vm.typeList()[2]);
  EXPECT_EQ(vm.hardwarePageSize(), 20);
  vm.setHardwarePageSize(100);
  vm.setSelectedHardwareType(vm.typeList()[0]);
  EXPECT_EQ(vm.hardwarePageSize(), 50);

  // A stored page beyond a shrunk list shows the last page but reports what is stored.
  vm.setHardwarePageSize(20);
  vm.setHardwareCurrentPage(3);
  fill(21);
  EXPECT_EQ(vm.hardwareCurrentPage(), 3);
  EXPECT_EQ(vm.currentPageHardwareList().size(), 1);
  EXPECT_EQ(vm.currentPageHardwareList().first()->name, u"Device 021"_s);
}

TEST_F(HardwareViewModelTest, ManagerLoadsMarkLoadedAndChangeInitResetsWithoutNotifying) {
  QSignalSpy spy(&vm, &HardwareViewModel::changed);
  manager._notifyListenersHardwaresChanged();
  EXPECT_TRUE(vm.isLoaded());
  EXPECT_EQ(spy.count(), 1);
  vm.setSelectedHardwareType(vm.typeList()[1]);
  vm.setHardwarePageSize(50);
  vm.changeInit();
  EXPECT_FALSE(vm.isLoaded());
  ASSERT_TRUE(vm.selectedHardwareType());
  EXPECT_EQ(vm.selectedHardwareType()->type, HardwareNavType::all);
  // The tab and the page size notified; changeInit did not.
  EXPECT_EQ(spy.count(), 3);
  vm.setSelectedHardwareType(vm.typeList()[1]);
  EXPECT_EQ(vm.hardwarePageSize(), 50);
}

TEST(HardwareViewModelLifetimeTest, AGoneViewModelIsNoLongerTold) {
  VNHardwareMgr manager;
  auto vm = std::make_unique<HardwareViewModel>(manager, HardwareViewModel::ShowTypeStore{});
  vm.reset();
  manager._notifyListenersHardwaresChanged();
  SUCCEED();
}

TEST(HardwareAdViewModelTest, AClosedAdStaysClosedUntilTheNextAccount) {
  HardwareAdViewModel ads;
  QSignalSpy spy(&ads, &HardwareAdViewModel::changed);
  EXPECT_TRUE(ads.shouldFetchAd());
  AdvertisementInfo first;
  first.advertisementId = 1;
  ads.setCacheAdInfo(first);
  ads.setCacheAdInfo(first);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(ads.getCacheAdInfo()->advertisementId, 1);
  EXPECT_FALSE(ads.shouldFetchAd());
  ads.closeAd();
  EXPECT_TRUE(ads.isAdClosed());
  EXPECT_FALSE(ads.getCacheAdInfo());
  AdvertisementInfo second;
  second.advertisementId = 2;
  ads.setCacheAdInfo(second);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_FALSE(ads.getCacheAdInfo());
  EXPECT_FALSE(ads.shouldFetchAd());
  ads.changeInit();
  EXPECT_TRUE(ads.shouldFetchAd());
  EXPECT_FALSE(ads.isAdClosed());
}

}  // namespace
