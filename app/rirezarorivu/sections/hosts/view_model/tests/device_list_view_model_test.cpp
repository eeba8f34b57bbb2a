// The device list view model: the form of the device page, the single host and its switcher,
// with the host details from the stand-in back end and the session times in the preferences.

#include <QtCore/QCborArray>

#include <QtCore/QFile>

#include "device_list_view_model.h"
#include "group_view_model.h"
#define VN_HOSTLIST_TEST_NO_QSTRING_PRINT
#include "host_list_fixture.h"
#include "host_list_services_fake.h"
#include "host_manager_vm.h"
#include "p_file_store.h"
#include "vn_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kHourMs = 3600LL * 1000;

class DeviceListViewModelTest : public hostlist_test::HostListStandinTest {
 protected:
  // An account host created `hoursAgo` before the fake clock's now (none: no creation time).
  std::shared_ptr<VNHost> put(const QString& id, std::optional<double> hoursAgo = std::nullopt) {
    auto host = hostlist_test::named(id, u"host "_s + id);
    if (hoursAgo) {
      host->createTime = QString::number((services->now - static_cast<qint64>(*hoursAgo * kHourMs)) / 1000);
    }
    mgr.addRemoteHost(host);
    return host;
  }
  void changed() { awaitTask(devices.hostMgrRemotesDidChanged()); }
  void ended(const QString& id, qint64 msAgo) {
    awaitTask(RemoteTimeLocalStorageUtils::saveRemoteTimeLocaleStorage(
        PluginType::desktop, id, RemoteTimeType::endTime,
        RemoteTimeStamp::fromMSecsSinceEpoch(services->now - msAgo)));
  }

  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  DeviceListViewModel devices{mgr, &vm};
};

TEST_F(DeviceListViewModelTest, ShowTypeFollowsThePreferenceAndTheHostCount) {
  changed();
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::guide) << "no preference, no host";
  put(u"1"_s);
  put(u"2"_s);
  put(u"3"_s);
  changed();
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list) << "no preference, hosts";

  services->listStyle = true;
  changed();
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);

  mgr.clearData();
  services->listStyle = false;
  put(u"1"_s);
  changed();
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::single);
  EXPECT_FALSE(devices.isShowSwitchDevice());
  EXPECT_EQ(devices.singleHostRemoteId(), u"1"_s);
  put(u"2"_s);
  changed();
  EXPECT_TRUE(devices.isShowSwitchDevice());
  EXPECT_EQ(devices.lastHostCount(), 2);
}

TEST_F(DeviceListViewModelTest, ANewlyCreatedHostIsTheDefaultSingleHostBeforeTheLastSession) {
  services->listStyle = false;
  ended(u"B"_s, kHourMs);
  // Each case starts from a signed-in state with the hosts already in the cache, as after a
  // load (each host added on its own already moves the single host).
  const auto chosen = [this](const QList<std::pair<QString, double>>& hosts) {
    mgr.clearData();
    for (const auto& [id, hoursAgo] : hosts) put(id, hoursAgo);
    devices.initSingleDevice();
    changed();
    return devices.singleHostRemoteId();
  };
  EXPECT_EQ(chosen({{u"A"_s, 23}, {u"B"_s, 48}}), u"A"_s) << "created 23 hours ago";
  EXPECT_EQ(chosen({{u"A"_s, 25}, {u"B"_s, 48}}), u"B"_s) << "25 hours is not new; B had the latest session";
  EXPECT_EQ(chosen({{u"A"_s, -23.5}, {u"C"_s, 30}}), u"A"_s) << "a creation time in the future within a day counts";
  EXPECT_EQ(chosen({{u"C"_s, 30}, {u"D"_s, 40}}), u"C"_s) << "no session with either: the newest";
}

TEST_F(DeviceListViewModelTest, ThisPcIsNeverShownOrOffered) {
  services->listStyle = false;
  account.source->mapEntry = u"R1"_s;
  put(u"R1"_s, 1);
  put(u"-1"_s, 1);
  put(u"5"_s, 50);
  changed();
  EXPECT_EQ(hostlist_test::idsOf(devices.allShowHosts()), QStringList{u"5"_s});
  EXPECT_EQ(hostlist_test::idsOf(devices.switchHostList()), QStringList{u"5"_s});
  EXPECT_EQ(devices.singleHostRemoteId(), u"5"_s);
  devices.switchSingleHost(nullptr);
  EXPECT_EQ(devices.singleHostRemoteId(), u"5"_s) << "the only shown host again";
  EXPECT_EQ(devices.switchIndex(), 0);
}

TEST_F(DeviceListViewModelTest, TheSwitcherOffersTheTenNewest) {
  for (int i = 0; i < 15; ++i) put(QString::number(100 + i), 100 - i);
  const QList<std::shared_ptr<VNHost>> offered = devices.switchHostList();
  ASSERT_EQ(offered.size(), 10);
  EXPECT_EQ(offered.first()->remoteId(), u"114"_s);
  EXPECT_EQ(offered.last()->remoteId(), u"105"_s);
}

TEST_F(DeviceListViewModelTest, PickingTheSingleHostLoadsItsDetailButNeverThisPc) {
  services->listStyle = false;
  VnrcLoginInfo login;
  login.remoteid = u"R1"_s;
  account.source->login = login;
  mgr.updateLocalHostByVnrcLoginInfo(login);
  put(u"77"_s);
  put(u"78"_s);
  awaitTask(devices.setSingleHostRemoteId(u"R1"_s));
  EXPECT_TRUE(devices.singleHostRemoteId().isEmpty());
  EXPECT_TRUE(devices.showSingleHost()->remoteId().isEmpty());
  HostListServices::install(nullptr);  // the landed detail load
  awaitTask(devices.setSingleHostRemoteId(u"77"_s));
  HostListServices::install(services);
  EXPECT_EQ(callsTo(u"/console/remotes/77"_s).size(), 1) << calls().join(u'\n').toStdString();
  EXPECT_EQ(devices.showSingleHost()->remoteId(), u"77"_s);
}

TEST_F(DeviceListViewModelTest, ToggleShowTypeLogsStoresAndClearsTheSelection) {
  put(u"1"_s);
  put(u"2"_s);
  QObject page;
  vm.setSelectedHost(mgr.hostGroupGetHost(u"2"_s));
  vm.setShowHostDetailPopup(true);
  devices.toggleShowType(&page, true);
  EXPECT_TRUE(logged(u"[device_view_model] toggleShowType true"_s));
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::single);
  EXPECT_EQ(services->listStyle, std::optional<bool>(false));
  EXPECT_FALSE(vm.showHostDetailPopup());
  EXPECT_FALSE(vm.drawerNames());
  ASSERT_TRUE(vn::test::waitUntil([this] { return devices.singleHostRemoteId() == u"2"_s; }))
      << "the selected host becomes the single host";

  devices.toggleShowType(&page, false);
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);
  EXPECT_EQ(services->listStyle, std::optional<bool>(true));
  EXPECT_EQ(vm.selectedHost(), nullptr);

  devices.toggleShowType(nullptr, true);
  EXPECT_TRUE(logged(u"[device_view_model] toggleShowType false"_s));
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list) << "a page that is gone changes nothing";

  mgr.clearData();
  devices.toggleShowType(&page, true);
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::guide);
}

TEST_F(DeviceListViewModelTest, TheLandedPreferenceIsTheAccountsDeviceListShowType) {
  QTemporaryDir folder;
  VNConfig::share().setAccountConfigStore(std::make_shared<PFileStore>(folder.path(), u"config"_s));
  HostListServices::install(nullptr);
  put(u"1"_s);
  QObject page;
  const auto written = [&folder] {
    QFile file(folder.filePath(u"config"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  devices.toggleShowType(&page, false);
  EXPECT_TRUE(vn::test::waitUntil([&] { return written().contains(R"("deviceListShowType":"true")"); }))
      << written().toStdString();
  devices.toggleShowType(&page, true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return written().contains(R"("deviceListShowType":"false")"); }))
      << written().toStdString();
  HostListServices::install(services);
  VNConfig::share().setAccountConfigStore(nullptr);
}

}  // namespace
