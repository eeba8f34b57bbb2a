// The device list over hosts loaded from the stand-in back end by the host list's own loading:
// 300 hosts in six groups, paged, typed to a page, resized and filtered through the frame's
// widgets.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "device_list_filter_list_widget.h"
#include "device_list_filter_widget.h"
#include "device_list_pager.h"
#include "device_list_services_recorder.h"
#include "device_list_style_widget.h"
#include "device_list_widget.h"
#include "group_view_model.h"
#include "host_list_services_fake.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "input/pexa_input.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "popup_menu/pexa_popup_menu.h"
#include "theme_utils.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace device_list_standin_test {
namespace {

class DeviceListStandinTest : public hostlist_test::HostListStandinTest {
 protected:
  void SetUp() override {
    HostListStandinTest::SetUp();
    DeviceListServices::install(listServices);
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(1280, 800);
    root.show();
  }
  void TearDown() override {
    PexaPopMenuMgr::removeEntry();
    PexaPopupMenu::dismissAllOverlays();
    frame.reset();
    DeviceListServices::install(nullptr);
    HostListStandinTest::TearDown();
  }
  static void settle(int ms = 250) { QTest::qWait(ms); }

  std::shared_ptr<device_list_test::RecordingServices> listServices =
      std::make_shared<device_list_test::RecordingServices>();
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  std::unique_ptr<DeviceListWidget> frame;
};

TEST_F(DeviceListStandinTest, ThreeHundredLoadedHostsArePagedTypedToAPageResizedAndFiltered) {
  generate(300, 6);
  services->unattended = false;
  awaitTask(vm.refreshDeviceList(nullptr, false));
  vm.updateGroupListData();
  ASSERT_TRUE(vm.loaded);
  ASSERT_EQ(vm.getCurrentGroupItem()->groupItemType, GroupItemType::all);
  ASSERT_EQ(vm.currentGroupHostList()->size(), 300);
  vm.updateShowHostList();
  ASSERT_EQ(vm.showHostList().size(), 300);

  DeviceListWidget::Options options;
  options.columns = {DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::group, DeviceColumnType::operate};
  options.title = u"All Devices"_s;
  options.onApplyFilters = [this](const DeviceListFilters& filters) { vm.setFilters(filters); };
  frame = std::make_unique<DeviceListWidget>(vm, options, &root);
  frame->resize(1100, 760);
  frame->show();
  settle();
  DeviceListPager* pager = frame->pager();
  ASSERT_TRUE(pager->isVisible());
  EXPECT_EQ(pager->pageCountLabel()->text(), u"/  15"_s);
  ASSERT_NE(frame->table(), nullptr);
  EXPECT_EQ(frame->table()->hosts().size(), 20);

  QTest::mouseClick(pager->pageNumberBox(), Qt::LeftButton);
  QLineEdit* field = pager->pageNumberField()->lineEdit();
  ASSERT_NE(field, nullptr);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClicks(field, u"7"_s);
  pager->finishEditing();
  settle(50);
  EXPECT_EQ(vm.currentPage(), 7);
  EXPECT_EQ(frame->table()->hosts().first(), vm.showHostList().at(120));

  QTest::mouseClick(pager->pageSizeLabel(), Qt::LeftButton);
  settle(50);
  QWidget* menu = pager->pageSizeMenu()->menuPanel();
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(menu->findChild<QWidget*>(u"pageSize_200"_s), Qt::LeftButton);
  settle(50);
  EXPECT_EQ(pager->pageCountLabel()->text(), u"/  2"_s);
  EXPECT_EQ(vm.currentPage(), 2) << "page 7 is beyond two pages";

  qsizetype online = 0;
  for (const auto& host : mgr.remoteHosts()) online += host->isOnline() ? 1 : 0;
  ASSERT_GT(online, 0);
  ASSERT_LT(online, 300);
  QTest::mouseClick(frame->filterButton()->button(), Qt::LeftButton);
  settle(DeviceListFilterWidget::kOpenDelayMs + 100);
  DeviceListFilterListWidget* panel = frame->filterButton()->panel();
  ASSERT_NE(panel, nullptr);
  QTest::mouseClick(panel->optionCell(DeviceFilterType::state, 0), Qt::LeftButton);
  settle(50);
  EXPECT_EQ(vm.showHostList().size(), online);
  EXPECT_EQ(pager->pageCountLabel()->text(), u"/  "_s + QString::number((online - 1) / 200 + 1));
  for (const auto& host : vm.currentPageRemotes()) EXPECT_TRUE(host->isOnline());
}

}  // namespace
}  // namespace device_list_standin_test
