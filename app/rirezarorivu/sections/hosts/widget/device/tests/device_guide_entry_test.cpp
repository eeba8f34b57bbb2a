// The bind guide and the top bar's add icon through their widgets.

#include <QtWidgets/QLabel>

#include "add_device_icon_widget.h"
#include "button/pexa_button.h"
#include "device_bind_guide_widget.h"
#include "pop_menu/pexa_pop_menu.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "single_device_fixture.h"
#include "single_device_icon_button.h"
#include "text/pexa_link.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pexa_smart_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;

namespace single_device_test {
namespace {

// Reads the titles of the open menu row by row until row() gives null. Without a menu the list is
// empty; a row without a text widget adds an empty string, so list positions still match row
// numbers.
QStringList shownMenu() {
  QStringList titles;
  PexaPopMenu* menu = PexaPopMenuMgr::instance().menu();
  for (int i = 0; menu != nullptr && menu->row(i) != nullptr; ++i) {
    auto* text = menu->row(i)->findChild<PexaSmartTooltipText*>();
    titles << (text ? text->options().text : QString());
  }
  return titles;
}

// Starts with a tag and a host selected, so that a test can tell a cleared selection from one that
// was left alone. The callbacks given to the guide just count or record.
class DeviceGuideEntryTest : public SingleDeviceTest {
 protected:
  void SetUp() override {
    SingleDeviceTest::SetUp();
    put(accountHost(u"1"_s, u"desk"_s));
    groups.getRootGroupListData();
    vm.setGroupList(groups.groupList());
    vm.setSelectedTagId(u"tag-1"_s);
    vm.setSelectedHost(mgr.remoteHosts().value(0));
  }
  void TearDown() override {
    // The menu manager is shared across tests, so an open menu is closed here before the base
    // fixture goes.
    PexaPopMenuMgr::removeEntry();
    SingleDeviceTest::TearDown();
  }
  std::unique_ptr<DeviceBindGuideWidget> guide() {
    auto widget = std::make_unique<DeviceBindGuideWidget>(
        devices, vm, groups, [this] { ++refreshes; },
        [this](const QString& name, const QList<std::shared_ptr<VNHost>>& hosts, const GroupItemModel&) {
          // Recorded as the name, a space and the host count: a choice with no hosts ends in " 0".
          selected << name + u' ' + QString::number(hosts.size());
        },
        root());
    widget->resize(800, 600);
    widget->show();
    settle();
    return widget;
  }

  int refreshes = 0;
  QStringList selected;
};

TEST_F(DeviceGuideEntryTest, TheGuideShowsItsTextsAndItsLinkOpensTheDownloadSetting) {
  QStringList opened;
  SingleDeviceServices::hooks().openUrl = [&opened](const QString& url) { opened << url; };
  auto widget = guide();
  EXPECT_EQ(widget->picture()->size(), QSize(160, 160));
  // The cast is unchecked: it relies on picture() being a QLabel.
  EXPECT_FALSE(static_cast<QLabel*>(widget->picture())->pixmap().isNull()) << "the picture asset";
  EXPECT_EQ(widget->viewListButton()->options().text, u"View List"_s);
  EXPECT_EQ(widget->viewListButton()->height(), 44);
  EXPECT_EQ(widget->refreshButton()->options().text, u"Refresh"_s);
  EXPECT_EQ(widget->refreshButton()->height(), 44);
  auto* link = widget->findChild<PexaLink*>(u"noDeviceTipsClientHint"_s);
  ASSERT_NE(link, nullptr);
  click(link);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first(), SingleDeviceServices::clientDownloadUrl());
  EXPECT_FALSE(opened.first().isEmpty()) << "the setting is installed";
  click(widget->refreshButton());
  EXPECT_EQ(refreshes, 1);
}

TEST_F(DeviceGuideEntryTest, ViewListStoresTheListFormAndSelectsThePartnerIdEntry) {
  auto widget = guide();
  click(widget->viewListButton());
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);
  EXPECT_EQ(services->listStyle, std::optional<bool>(true));
  ASSERT_TRUE(vm.getCurrentGroupItem());
  EXPECT_EQ(vm.getCurrentGroupItem()->groupItemType, GroupItemType::fastcode);
  // SetUp had chosen tag-1 and a host, so these empty values show that the click cleared both.
  EXPECT_EQ(vm.selectedTagId(), QString());
  EXPECT_EQ(vm.selectedHost(), nullptr);
  EXPECT_TRUE(vm.tempPages().isEmpty());
  EXPECT_EQ(groups.currentSubGroup(), nullptr);
  ASSERT_EQ(selected.size(), 1);
  // Just the count is compared: the entry is chosen with an empty host list, whatever its name.
  EXPECT_TRUE(selected.first().endsWith(u" 0"_s)) << selected.first().toStdString();
}

TEST_F(DeviceGuideEntryTest, ViewListWithoutAPartnerIdEntryOnlySwitchesToTheList) {
  QList<GroupItemModel> list = groups.groupList();
  // Without this entry the guide has nothing to select, so the click must leave the selection of
  // SetUp alone and still store the list form once.
  list.removeIf([](const GroupItemModel& item) { return item.groupItemType == GroupItemType::fastcode; });
  vm.setGroupList(list);
  const auto before = vm.getCurrentGroupItem();
  auto widget = guide();
  click(widget->viewListButton());
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);
  EXPECT_EQ(services->stores, 1);
  EXPECT_EQ(vm.selectedTagId(), u"tag-1"_s) << "nothing selected";
  EXPECT_NE(vm.selectedHost(), nullptr);
  EXPECT_TRUE(selected.isEmpty());
  EXPECT_EQ(vm.getCurrentGroupItem().has_value(), before.has_value());
}

TEST_F(DeviceGuideEntryTest, TheAddMenuOffersGroupsOnlyWhereAllowedAndOpensTheAddPageOnItsTab) {
  bool groupsAllowed = false;
  QStringList groupCalls;
  // The hook reads the local by reference, so flipping it below changes the answer for the same
  // icon between two openings of its menu.
  SingleDeviceServices::hooks().isSupportGroupManage = [&groupsAllowed] { return groupsAllowed; };
  SingleDeviceServices::hooks().addGroup = [&groupCalls](QWidget*) { groupCalls << u"addGroup"_s; };
  AddDeviceIconWidget icon(&vm, PopMenuPosition::rightBottom, 0, 0, root());
  icon.show();
  EXPECT_EQ(icon.button()->options().glyph, 59310);
  EXPECT_EQ(icon.button()->options().glyphSize, 15);
  EXPECT_EQ(icon.button()->tooltip()->options().message, u"Add Device"_s);
  EXPECT_EQ(icon.button()->tooltip()->options().waitMs, 500);

  const auto open = [&] {
    click(icon.button());
    // 199 ms plus 1 ms puts the menu exactly at 200 ms; the check between them fails if it comes
    // early.
    advance(199);
    settle();
    EXPECT_EQ(PexaPopMenuMgr::instance().menu(), nullptr) << "shown after 200 ms";
    advance(1);
    settle();
  };
  open();
  EXPECT_EQ(shownMenu(), (QStringList{u"Add ID Device"_s, u"Add PC Device"_s, u"Add Mobile Device"_s}));
  click(PexaPopMenuMgr::instance().menu()->row(1));
  settle();
  EXPECT_EQ(pages, QStringList{u"/addDevice fsDevice,pcDevice,mobileDevice,aiDevice tab 1"_s});
  // value_or lets a default item stand in when nothing is selected; the test has not yet set an
  // added type for the page to report.
  EXPECT_NE(vm.getCurrentGroupItem().value_or(GroupItemModel{}).groupItemType, GroupItemType::fastcode);

  groupsAllowed = true;
  open();
  EXPECT_EQ(shownMenu().size(), 4);
  EXPECT_EQ(shownMenu().last(), u"Add Group"_s);
  click(PexaPopMenuMgr::instance().menu()->row(3));
  settle();
  EXPECT_EQ(groupCalls, QStringList{u"addGroup"_s});
  // Still the one page of the first round: adding a group does not open the add page.
  EXPECT_EQ(pages.size(), 1);

  // From here the page answers with the added type, which is what moves the selection to the
  // partner ID entry afterwards.
  addedAnswer = u"fsDevice"_s;
  open();
  click(PexaPopMenuMgr::instance().menu()->row(0));
  settle();
  EXPECT_EQ(pages.last(), u"/addDevice fsDevice,pcDevice,mobileDevice,aiDevice tab 0"_s);
  ASSERT_TRUE(vm.getCurrentGroupItem());
  EXPECT_EQ(vm.getCurrentGroupItem()->groupItemType, GroupItemType::fastcode) << "an added ID device";
}

}  // namespace
}  // namespace single_device_test
