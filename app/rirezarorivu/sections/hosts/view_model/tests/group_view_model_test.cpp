#include <gtest/gtest.h>

#include <QtCore/QCborArray>

#include "app_localizations.h"
#include "app_localizations_delegate.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "l10n.h"
#include "vn_host_group.h"

using namespace Qt::Literals::StringLiterals;
using namespace hostlist_test;

namespace {

struct GroupFixture : ::testing::Test {
  GroupFixture() {
    QObject::connect(&groups, &GroupViewModel::changed, [this] { ++notified; });
  }
  QStringList entryNames() const {
    QStringList names;
    for (const auto& item : groups.groupList()) names.append(item.groupNameText(l10n()));
    return names;
  }
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  int notified = 0;
};

TEST_F(GroupFixture, TheThreeEntriesInTheirOrderWithSortedHosts) {
  mgr._handleRemotes(QCborMap{
      {u"remotes"_s, QCborArray{hostJson({u"1"_s, u"b"_s}), hostJson({u"2"_s, u"a"_s})}}});
  mgr._handleFastCodeGroup(cbor(R"({"records":[{"fastcode":"900","memo":"m","record_id":"1"}]})"));
  groups.getRootGroupListData();
  ASSERT_EQ(groups.groupList().size(), 3);
  EXPECT_EQ(entryNames(), (QStringList{l10n().recent(), l10n().allDevice(), l10n().fastCodeDevice()}));
  EXPECT_EQ(groups.groupList().at(0).groupItemType, GroupItemType::history);
  EXPECT_EQ(groups.groupList().at(1).groupItemType, GroupItemType::all);
  EXPECT_EQ(groups.groupList().at(2).groupItemType, GroupItemType::fastcode);
  EXPECT_EQ(namesOf(groups.groupList().at(1).hostList), (QStringList{u"a"_s, u"b"_s}));
  EXPECT_EQ(idsOf(groups.groupList().at(2).hostList), QStringList{u"k900"_s});
  EXPECT_EQ(groups.getRootGroupItemByType(GroupItemType::fastcode)->hostList.size(), 1);
  EXPECT_FALSE(groups.getRootGroupItemByType(std::nullopt));
  EXPECT_GE(notified, 1);

  // The English names of the entries.
  const auto& english = lookupAppLocalizations(vn::l10n::Locale(u"en"_s));
  EXPECT_EQ(groups.groupList().at(1).groupNameText(english), u"All Devices"_s);
  EXPECT_EQ(groups.groupList().at(2).groupNameText(english), u"ID Device"_s);
}

TEST_F(GroupFixture, RecentEntryConsidersTheFirstTwentyAndSkipsThisPc) {
  QCborArray recents;
  for (int i = 0; i < 25; ++i) {
    const QString id = i == 2 ? u"-1"_s : u"r%1"_s.arg(i);
    recents.append(QCborMap{{u"target"_s, id},
                            {u"object_type"_s, u"remote"_s},
                            {u"remote"_s, hostJson({id, u"recent %1"_s.arg(i)})},
                            {u"last_active_time"_s, 1700000000 + i}});
  }
  mgr._handleRecent(QCborMap{{u"recents"_s, recents}});
  ASSERT_EQ(mgr.recentHosts().size(), 25);
  groups.getRootGroupListData();
  const auto recent = groups.getRootGroupItemByType(GroupItemType::history)->hostList;
  EXPECT_EQ(recent.size(), 19);
  EXPECT_EQ(recent.first()->remoteId(), u"r19"_s) << "latest activity first";
  EXPECT_FALSE(idsOf(recent).contains(u"r20"_s));
}

TEST_F(GroupFixture, AllDevicesChildrenAreTheUngroupedGroupThenFirstLevelGroupsWithoutType2) {
  fillHosts(mgr, 2);
  mgr._handleGroups(cbor(R"({"tags":[
      {"tag_id":"10","parent_id":"","order_id":1,"name":"first"},
      {"tag_id":"11","parent_id":"","order_id":2,"name":"hidden","tag_type":2},
      {"tag_id":"12","parent_id":"","order_id":3,"name":"second"},
      {"tag_id":"20","parent_id":"10","name":"nested"},
      {"tag_id":"-1","parent_id":""}]})"));
  QStringList tags;
  for (const auto& group : groups.getAllGroupListData()) tags.append(group->tagId);
  EXPECT_EQ(tags, (QStringList{u"-1"_s, u"10"_s, u"12"_s}));
}

TEST_F(GroupFixture, OnlyTheDeviceListBindingSettingRebuilds) {
  ASSERT_EQ(static_cast<int>(VNRcConfigKeys::bindDevicelist), 7);
  fillHosts(mgr, 3);
  groups.handleConfigChange(VNRcConfigKeys::autoLogin);
  EXPECT_TRUE(groups.groupList().isEmpty());
  EXPECT_EQ(notified, 1) << "another key only notifies";

  groups.callbackRpcVNRcConfigChange(VNRcConfigKeys::bindDevicelist, {{u"x"_s, 1}});
  EXPECT_EQ(groups.groupList().size(), 3);
}

TEST_F(GroupFixture, ServiceStatusRebuildsOnlyWhenConnectedWithAValidMessage) {
  fillHosts(mgr, 1);
  groups.handleState(1, {1, 2});
  EXPECT_TRUE(groups.groupList().isEmpty()) << "two items are no valid message";
  groups.handleState(0, {1, 2, 3});
  EXPECT_TRUE(groups.groupList().isEmpty());
  groups.callbackVNRPCStateNotify(1, {1, 2, 3});
  EXPECT_EQ(groups.groupList().size(), 3);
}

TEST_F(GroupFixture, DetailChangesMoveTheHostInEveryEntryWithOneNotification) {
  fillHosts(mgr, 3);  // host 000, host 001, host 002
  groups.getRootGroupListData();
  notified = 0;

  groups.updateHostDetail(named(u"nowhere"_s, u"a"_s));
  EXPECT_EQ(notified, 0);
  EXPECT_EQ(namesOf(groups.groupList().at(1).hostList),
            (QStringList{u"host 000"_s, u"host 001"_s, u"host 002"_s}));

  const auto renamed = named(u"h0"_s, u"host 999"_s);
  groups.updateHostDetail(renamed);
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(namesOf(groups.groupList().at(1).hostList),
            (QStringList{u"host 001"_s, u"host 002"_s, u"host 999"_s}));
}

TEST(GroupItemTest, IsExpandReadsLenientlyAndLabelsAreFixed) {
  struct Case {
    QVariant stored;
    bool expected;
  };
  const Case cases[] = {{QVariant(), false},          {true, true},          {false, false},
                        {u"yes"_s, true},            {u"true"_s, true},     {u"0"_s, false},
                        {u"2"_s, true},              {u"no"_s, false},      {0, false},
                        {3, true},                   {0.5, true}};
  for (const Case& c : cases) {
    VNHostGroup group;
    if (c.stored.isValid()) group.viewState.insert(u"isExpand"_s, c.stored);
    EXPECT_EQ(VNHostGroupExtension::isExpand(group), c.expected) << c.stored.toString().toStdString();
  }
  EXPECT_EQ(trackingLabel(GroupItemType::all), u"设备_全部设备"_s);
  EXPECT_EQ(trackingLabel(GroupItemType::history), u"设备_最近访问设备"_s);
  EXPECT_EQ(trackingLabel(GroupItemType::fastcode), u"设备_识别码设备"_s);
  EXPECT_EQ(GroupItemModel{}.groupNameText(l10n()), u""_s);
}

}  // namespace
