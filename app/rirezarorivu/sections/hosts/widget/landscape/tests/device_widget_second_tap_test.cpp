// The device page's reactions to the host menu: which host the open panel follows, which panel
// an item opens, and closing the panel after the selected host was deleted or unbound.
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "device_list_host_secondtap_menus_widget.h"
#include "device_widget_open.h"
#include "group_view_model.h"
#include "host_list_fixture.h"
#include "host_list_services_fake.h"
#include "host_second_tap_menu_mgr.h"
#include "menu_row_p.h"
#include "row_services_recorder.h"

namespace {

// A page with a real widget, so that menu positions can be mapped to the screen. It notes each
// call and passes the panel calls on to the base class, which changes the view model the tests
// read.
class SecondTapPage final : public IDeviceOpenPage {
 public:
  explicit SecondTapPage(HostManagerVm& vm) : vm(vm) {}
  QWidget* pageContext() override { return &widget; }
  HostManagerVm& hostManagerVm() override { return vm; }
  void showListExpandInfo(DrawerNames drawer) override {
    opened.append(drawer);
    IDeviceOpenPage::showListExpandInfo(drawer);
  }
  void hideListExpandInfo() override {
    ++hidden;
    IDeviceOpenPage::hideListExpandInfo();
  }
  // Notes which host and which row would be edited, such as "72 name" or "72 description".
  void setHostDetailItem(const std::shared_ptr<VNHost>& host, bool nameRow) override {
    editRows << host->remoteId() + (nameRow ? u" name"_s : u" description"_s);
  }
  void reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost>) override {}

  HostManagerVm& vm;
  QWidget widget;
  QList<DrawerNames> opened;
  QStringList editRows;
  int hidden = 0;
};

class DeviceWidgetSecondTapTest : public hostlist_test::HostListStandinTest {
 protected:
  void SetUp() override {
    hostlist_test::HostListStandinTest::SetUp();
    HostRowActionServices::install(rows);
    page.widget.resize(1280, 800);
    // The widget is shown at a known size before any right click, as the click position is mapped
    // from it to screen coordinates.
    page.widget.show();
    a = hostlist_test::host({u"71"_s, u"a"_s});
    b = hostlist_test::host({u"72"_s, u"b"_s});
    mgr.addRemoteHost(a);
    mgr.addRemoteHost(b);
  }
  void TearDown() override {
    // The menu is reached through static calls and does not belong to the fixture, so an open one
    // is closed, and its events run, while the services it may use are still installed.
    HostSecondTapMenuMgr::dismiss();
    QApplication::processEvents();
    HostRowActionServices::install(nullptr);
    hostlist_test::HostListStandinTest::TearDown();
  }
  // The dispatcher is called directly with a global position, as a row would do, and the events
  // are run so that the menu is up afterwards.
  void rightClick(const std::shared_ptr<VNHost>& host) {
    dispatcher._handSecondTapEvent(host, page.widget.mapToGlobal(QPoint(100, 100)));
    QApplication::processEvents();
  }
  // Taps the menu item with this title and returns at once, so no row is touched after the tap. A
  // failure in here ends only this helper, and the calling test runs on.
  void choose(const QString& title) {
    QWidget* surface = HostSecondTapMenuMgr::menuWidget();
    ASSERT_NE(surface, nullptr);
    for (HostMenuRow* row : surface->findChildren<HostMenuRow*>()) {
      if (row->title() == title) {
        row->tap();
        QApplication::processEvents();
        return;
      }
    }
    FAIL() << "no item " << title.toStdString();
  }

  std::shared_ptr<RecordingRowServices> rows = std::make_shared<RecordingRowServices>();
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  SecondTapPage page{vm};
  DeviceWidgetOpen dispatcher{page};
  std::shared_ptr<VNHost> a;
  std::shared_ptr<VNHost> b;
};

TEST_F(DeviceWidgetSecondTapTest, AnOpenDetailPanelMovesToTheNewlyRightClickedHost) {
  vm.setCurrentSecondTapHost(a);
  vm.setDrawerNames(DrawerNames::hostDetail);
  rightClick(b);
  EXPECT_EQ(vm.currentSecondTapHost(), b);
  // The panel is opened again for the new host although its kind stays the same.
  EXPECT_EQ(page.opened, QList<DrawerNames>{DrawerNames::hostDetail});
  EXPECT_TRUE(HostSecondTapMenuMgr::isShowing());
  // A tap outside keeps the host the panel shows.
  HostSecondTapMenuMgr::options()->onDismiss();
  EXPECT_EQ(vm.currentSecondTapHost(), b);
}

TEST_F(DeviceWidgetSecondTapTest, WhileTheFeaturePanelIsOpenTheHostChangesOnlyWhenAnItemIsChosen) {
  vm.setSelectedHost(a);
  vm.setDrawerNames(DrawerNames::hostPlugs);
  rightClick(b);
  // The open feature panel belongs to the selected host a, so the right click on b leaves both the
  // host and the panel as they were.
  EXPECT_EQ(vm.currentSecondTapHost(), nullptr);
  EXPECT_TRUE(page.opened.isEmpty());
  choose(u"Edit note"_s);
  EXPECT_EQ(vm.currentSecondTapHost(), b);
  // Choosing an item hands the panel over to b, so the selection behind the feature panel is given
  // up.
  EXPECT_EQ(vm.selectedHost(), nullptr);
  EXPECT_EQ(vm.drawerNames(), DrawerNames::hostEditMeno);
  EXPECT_EQ(page.editRows, QStringList{u"72 description"_s});
  EXPECT_FALSE(HostSecondTapMenuMgr::isShowing());

  // This time an edit panel is open instead of the feature panel, and the item replaces it with
  // the detail panel for a.
  rightClick(a);
  choose(u"Device details"_s);
  EXPECT_EQ(vm.currentSecondTapHost(), a);
  EXPECT_EQ(vm.drawerNames(), DrawerNames::hostDetail);
}

TEST_F(DeviceWidgetSecondTapTest, AnEditPanelFollowsTheRightClickedHostAndADismissWithoutPanelClearsIt) {
  vm.setDrawerNames(DrawerNames::hostEditName);
  rightClick(b);
  // The edit row is set again for b, so the open panel does not go on editing another host's name.
  EXPECT_EQ(page.editRows, QStringList{u"72 name"_s});
  EXPECT_EQ(vm.drawerNames(), DrawerNames::hostEditName);

  // With neither a panel nor a host left from the first half, the dismissal below has only the
  // right click's own host to clear.
  vm.setDrawerNames(std::nullopt);
  vm.setCurrentSecondTapHost(nullptr);
  rightClick(a);
  EXPECT_EQ(vm.currentSecondTapHost(), a);
  HostSecondTapMenuMgr::options()->onDismiss();
  EXPECT_EQ(vm.currentSecondTapHost(), nullptr);
}

TEST_F(DeviceWidgetSecondTapTest, AFinishedDeleteOrUnbindOfTheSelectedHostClosesThePanel) {
  for (const DeviceListSecondtapMenuType type : {DeviceListSecondtapMenuType::delete_, DeviceListSecondtapMenuType::unbind}) {
    // The round before cleared the selection and the panel, so each menu type starts from a fresh
    // setup.
    vm.setSelectedHost(a);
    vm.setDrawerNames(DrawerNames::hostPlugs);
    rightClick(a);
    DeviceListSecondtapMenuItemModel item;
    item.type = type;
    HostSecondTapMenuMgr::options()->onItemFinished(b, item);
    EXPECT_EQ(vm.selectedHost(), a) << "another host's removal leaves the panel";
    HostSecondTapMenuMgr::options()->onItemFinished(a, item);
    EXPECT_EQ(vm.selectedHost(), nullptr);
    EXPECT_EQ(vm.drawerNames(), std::nullopt);
  }
  // One close for each of the two types, so the calls for host b added none.
  EXPECT_EQ(page.hidden, 2);
  DeviceListSecondtapMenuItemModel other;
  // Even for the selected host itself, an item that does not remove the host leaves the selection
  // alone.
  other.type = DeviceListSecondtapMenuType::modifyGrant;
  vm.setSelectedHost(a);
  HostSecondTapMenuMgr::options()->onItemFinished(a, other);
  EXPECT_EQ(vm.selectedHost(), a);
}

}  // namespace
