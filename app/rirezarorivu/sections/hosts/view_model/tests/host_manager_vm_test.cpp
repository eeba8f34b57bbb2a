/*
 * Checks how the host list view model pages, filters, selects and resets, working on a real cache
 * and group view model without a back end. A test fills the cache, makes an entry current through
 * the fixture and reads back the lists the view model derives. The fixture counts change
 * notifications and collects the tracked page and action pairs. Setting up notifies and tracks as
 * well, so tests clear these records right before the step they measure.
 */
#include <gtest/gtest.h>

#include <QtCore/QCborArray>

#include "app_localizations.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_manager_vm.h"
#include "l10n.h"
#include "vn_host_group.h"

using namespace Qt::Literals::StringLiterals;
using namespace hostlist_test;

namespace {

// An empty optional leaves that condition out, so filtersOf(true) asks for online hosts of any
// system. The login time range stays unset.
DeviceListFilters filtersOf(std::optional<bool> online, std::optional<SystemType> system = {}) {
  DeviceListFilters filters;
  filters.isOnline = online;
  filters.systemType = system;
  return filters;
}

struct VmFixture : ::testing::Test {
  VmFixture() {
    // Connected once all members exist, so nothing emitted while vm is being constructed is
    // counted.
    QObject::connect(&vm, &HostManagerVm::changed, [this] { ++notified; });
  }
  // Makes the entry of `type` current with `hosts` as its list, as the device page does.
  void show(GroupItemType type, const HostList& hosts) {
    GroupItemModel item;
    item.groupItemType = type;
    item.hostList = hosts;
    // The entry goes first, as changing it returns to page 1 and decides whether filters apply.
    // The shown list is recomputed last, from the entry and the list together.
    vm.setCurrentGroupItem(item);
    vm.setCurrentGroupHostList(hosts);
    vm.updateShowHostList();
  }
  HostList manyHosts(int count) {
    fillHosts(mgr, count);
    return mgr.remoteHosts();
  }

  // vm comes after everything it refers to: it uses mgr and groups, and its callback writes to
  // tracked.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  QList<std::pair<QString, QString>> tracked;
  HostManagerVm vm{mgr, groups,
                   [this](const QString& page, const QString& action) { tracked.append({page, action}); }};
  int notified = 0;
};

TEST_F(VmFixture, PagesCutTheFilteredListTwentyAtATime) {
  EXPECT_EQ(vm.getPages(), 0) << "an empty list has no page";
  vm.handleCurrentPageRemotes();
  EXPECT_TRUE(vm.currentPageRemotes().isEmpty());

  show(GroupItemType::all, manyHosts(45));
  EXPECT_EQ(vm.getPages(), 3);
  struct Case {
    int page;
    qsizetype size;
    QString first;
  };
  // Page 1 holds indexes 0 to 19 and page 3 starts at 40 with the 5 that are left. Page 4 lies
  // past the end and page 0 before the start; both give an empty list.
  const Case cases[] = {{1, 20, u"host 000"_s}, {3, 5, u"host 040"_s}, {4, 0, {}}, {0, 0, {}}};
  for (const Case& c : cases) {
    vm.setCurrentPage(c.page);
    EXPECT_EQ(vm.currentPageRemotes().size(), c.size) << "page " << c.page;
    // first() must not be called on an empty list, so the cases without rows stop at the size.
    if (!c.first.isEmpty()) {
      EXPECT_EQ(vm.currentPageRemotes().first()->name(), c.first);
    }
  }

  notified = 0;
  // This variant changes the page and its rows but emits nothing.
  vm.setCurrentPageReadOnly(2);
  EXPECT_EQ(vm.currentPageRemotes().first()->name(), u"host 020"_s);
  EXPECT_EQ(notified, 0);

  vm.setPageSize(0);
  EXPECT_EQ(vm.getPages(), 45) << "a page size below 1 counts as 1";
}

TEST_F(VmFixture, CalculatePageNumberFindsTheHostsPageAndRowBeforeRecomputing) {
  const HostList hosts = manyHosts(45);
  show(GroupItemType::all, hosts);
  vm.setAllGroupHostList(hosts);
  vm.setCurrentPage(1);

  notified = 0;
  // Index 19 is the last row of page 1, so the page stays and the row is 19.
  vm.calculatePageNumber(hosts.at(19));
  EXPECT_EQ(vm.currentPage(), 1);
  EXPECT_EQ(vm.scrollToIndex, 19);
  EXPECT_EQ(notified, 1);

  // Index 20 is the first row of page 2. The row is looked up in the rows shown before the page
  // changes, where this host is missing, hence -1.
  vm.calculatePageNumber(hosts.at(20));
  EXPECT_EQ(vm.currentPage(), 2);
  EXPECT_EQ(vm.scrollToIndex, -1) << "the page shown is still page 1";

  // A host that is not in the list leads back to page 1, here from page 2.
  vm.calculatePageNumber(named(u"absent"_s, u"x"_s));
  EXPECT_EQ(vm.currentPage(), 1);

  notified = 0;
  vm.calculatePageNumber(nullptr);
  EXPECT_EQ(notified, 0);
}

TEST_F(VmFixture, FiltersNarrowOnlyTheAllDevicesEntry) {
  const qint64 start = 1700000000;
  const HostList hosts{
      host({u"1"_s, u"win on"_s, true, u"windows"_s, {}, start + 10}),
      host({u"2"_s, u"win off"_s, false, u"windows"_s, {}, start + 10}),
      host({u"3"_s, u"mac on"_s, true, u"darwin"_s, {}, start + 10}),
      host({u"4"_s, u"at start"_s, true, u"windows"_s, {}, start}),
      host({u"5"_s, u"no login"_s, true, u"windows"_s}),
  };
  show(GroupItemType::all, hosts);
  // Moved off page 1 so that the reset made by setFilters can be seen.
  vm.setCurrentPage(2);
  // Leaves hosts 1, 4 and 5: 2 is offline and 3 runs another system. The result comes sorted by
  // name, not in the order given.
  vm.setFilters(filtersOf(true, SystemType::windows));
  EXPECT_EQ(namesOf(vm.showHostList()), (QStringList{u"at start"_s, u"no login"_s, u"win on"_s}));
  EXPECT_EQ(vm.currentPage(), 1);

  DeviceListFilters startOnly;
  startOnly.loginTimeStart = QDateTime::fromSecsSinceEpoch(start);
  vm.setFilters(startOnly);
  EXPECT_EQ(vm.showHostList().size(), 5) << "one end of the range filters nothing";

  DeviceListFilters range = startOnly.copyWith();
  range.loginTimeEnd = QDateTime::fromSecsSinceEpoch(start + 100);
  EXPECT_FALSE(startOnly.loginTimeEnd) << "the copy is a distinct set";
  // The lower end is exclusive: hosts 1, 2 and 3 at start + 10 are in, host 4 at start is not.
  vm.setFilters(range);
  EXPECT_EQ(namesOf(vm.showHostList()), (QStringList{u"mac on"_s, u"win on"_s, u"win off"_s}))
      << "the start itself and a host without login time are out";

  // The online filter stays set throughout. History and fastcode still show all five hosts, and
  // back on all the offline one is gone again.
  vm.setFilters(filtersOf(true));
  show(GroupItemType::history, hosts);
  EXPECT_EQ(vm.showHostList().size(), 5);
  show(GroupItemType::fastcode, hosts);
  EXPECT_EQ(vm.showHostList().size(), 5);
  show(GroupItemType::all, hosts);
  EXPECT_EQ(vm.showHostList().size(), 4);
}

TEST_F(VmFixture, GroupSelectionTracksResetsThePageAndNamesTheGroup) {
  // A page other than 1, so that the reset on choosing an entry is visible.
  vm.setCurrentPage(3);
  GroupItemModel all;
  all.groupNameBuilder = [](const AppLocalizations& t) { return t.allDevice(); };
  vm.setCurrentGroupItem(all);
  ASSERT_EQ(tracked.size(), 1);
  EXPECT_EQ(tracked.last(), std::make_pair(u"导航_设备"_s, u"设备_全部设备"_s));
  EXPECT_EQ(vm.currentPage(), 1);
  EXPECT_FALSE(vm.isFastcodeDevice());

  auto sub = std::make_shared<VNHostGroup>();
  sub->name = u"office"_s;
  // The sub group's name wins over the entry's; once it is empty the entry's name builder is used.
  vm.setCurrentSubGroup(sub);
  EXPECT_EQ(vm.currentGroupName(l10n()), u"office"_s);
  sub->name = u""_s;
  EXPECT_EQ(vm.currentGroupName(l10n()), l10n().allDevice());

  GroupItemModel fastcode;
  fastcode.groupItemType = GroupItemType::fastcode;
  vm.setCurrentSubGroup(nullptr);
  vm.setCurrentGroupItem(fastcode);
  EXPECT_EQ(vm.currentGroupName(l10n()), l10n().allDevice()) << "an entry without a name";
  EXPECT_TRUE(vm.isFastcodeDevice());
  // On the fastcode entry group and macAddress are taken out, whatever the caller passes.
  vm.setColumnTypeList({DeviceColumnType::name, DeviceColumnType::group, DeviceColumnType::memo,
                        DeviceColumnType::macAddress, DeviceColumnType::operate});
  EXPECT_EQ(vm.columnTypeList(), (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::memo,
                                                          DeviceColumnType::operate}));
}

TEST_F(VmFixture, SidePanelsAndSelection) {
  vm.setShowHostDetailPopup(false);
  EXPECT_FALSE(vm.drawerNames());
  vm.setShowHostDetailPopup(true);
  EXPECT_EQ(vm.drawerNames(), DrawerNames::hostDetail);
  notified = 0;
  vm.setShowSearchPopup(true);
  EXPECT_EQ(vm.drawerNames(), DrawerNames::search);
  EXPECT_EQ(notified, 2);

  vm.setSelectedHost(thisPc());
  EXPECT_TRUE(vm.isSelectSelf());
  notified = 0;
  // Clears the selection without notifying, and isSelectSelf follows because no host is left.
  vm.setSelectedHostOnlyRead();
  EXPECT_FALSE(vm.selectedHost());
  EXPECT_FALSE(vm.isSelectSelf());
  EXPECT_EQ(notified, 0);

  vm.changeShowAboutPopup();
  EXPECT_TRUE(vm.showAboutPopup());
}

TEST_F(VmFixture, ADetailChangeRepositionsTheShownHostOnlyWhenItIsThere) {
  const HostList hosts = manyHosts(3);
  show(GroupItemType::all, hosts);
  const auto before = vm.currentGroupHostList();
  notified = 0;
  mgr._notifyListenersHostDetailChanged(named(u"absent"_s, u"a"_s));
  EXPECT_EQ(notified, 0);
  // True only while both lists share one buffer, so a copy made for a host that is not there would
  // be noticed.
  EXPECT_TRUE(vm.currentGroupHostList()->isSharedWith(*before)) << "no copy was made";

  // A new object with the id of host 000 but another name: it replaces the old one and sorts to
  // the end.
  mgr._notifyListenersHostDetailChanged(named(u"h0"_s, u"host 999"_s));
  EXPECT_EQ(namesOf(vm.showHostList()), (QStringList{u"host 001"_s, u"host 002"_s, u"host 999"_s}));
  EXPECT_EQ(namesOf(*before), (QStringList{u"host 000"_s, u"host 001"_s, u"host 002"_s}))
      << "the old list is left as it was";
  EXPECT_EQ(notified, 1);
}

TEST_F(VmFixture, ResetReturnsToTheEmptyStateButKeepsPagingFiltersAndColumns) {
  const HostList hosts = manyHosts(30);
  groups.getRootGroupListData();
  show(GroupItemType::all, hosts);
  vm.setPageSize(10);
  vm.setCurrentPage(2);
  vm.setFilters(filtersOf(true));
  // Set again because setFilters went back to page 1; without this the page check after the reset
  // would prove nothing.
  vm.setCurrentPage(2);
  vm.setColumnTypeList({DeviceColumnType::name, DeviceColumnType::memo});
  vm.setSelectedHost(hosts.first());
  vm.setShowHostDetailPopup(true);
  vm.setSelectedTagId(u"10"_s);
  vm.setIsShowGroup(true);
  vm.loaded = true;
  tracked.clear();

  vm.resetInitFlag();
  // The reset goes through the usual entry change, which tracks an empty action when there is no
  // entry.
  EXPECT_EQ(tracked, (QList<std::pair<QString, QString>>{{u"导航_设备"_s, u""_s}}));
  EXPECT_FALSE(vm.selectedHost());
  EXPECT_FALSE(vm.drawerNames());
  EXPECT_FALSE(vm.showHostDetailPopup());
  EXPECT_TRUE(vm.selectedTagId().isEmpty());
  EXPECT_FALSE(vm.getCurrentGroupItem());
  EXPECT_FALSE(vm.currentGroupHostList());
  EXPECT_TRUE(vm.getGroupList().isEmpty());
  EXPECT_FALSE(vm.loaded);
  EXPECT_FALSE(vm.isShowGroup());
  EXPECT_TRUE(mgr.remoteHosts().isEmpty()) << "the cache was cleared";
  EXPECT_EQ(vm.currentPage(), 1) << "the group change went back to page 1";
  EXPECT_EQ(vm.pageSize(), 10);
  EXPECT_EQ(vm.filters().isOnline, true);
  EXPECT_EQ(vm.columnTypeList(), (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::memo}));
}

}  // namespace
