// The device list over hosts loaded from the stand-in back end by the host list's own loading:
// 300 hosts in six groups, paged, typed to a page, resized and filtered through the frame's
// widgets.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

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
#include "kit/kit_text.h"
#include "manual_time_source.h"
#include "stack_page/pexa_empty_widget.h"
#include "wait_until.h"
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

// A reload against a back end that answers 503 keeps the list of the last good load on screen
// under the failure line with its retry, and reloads by itself until the back end answers again;
// a first load that fails shows the failure in place of the list, with the same retry.
TEST_F(DeviceListStandinTest, AFailedReloadKeepsTheListShowsTheFailureAndReloadsByItself) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::installTimeSource(clock);
  generate(30, 2);
  services->unattended = false;
  int refreshes = 0;
  DeviceListWidget::Options options;
  options.columns = {DeviceColumnType::name};
  options.title = u"All Devices"_s;
  options.onRefresh = [this, &refreshes] {
    ++refreshes;
    // As the device page does: the reload, then the groups from the cache it filled.
    [](HostManagerVm* model) -> QCoro::Task<> {
      co_await model->refreshDeviceList(nullptr, true, false);
      model->updateGroupListData();
    }(&vm);
  };

  // The first load fails: nothing to keep, the failure stands in the list's place.
  answer(u"GET"_s, u"/remotes"_s, 503, QJsonObject(), 1);
  frame = std::make_unique<DeviceListWidget>(vm, options, &root);
  frame->resize(1100, 760);
  frame->show();
  awaitTask(vm.refreshDeviceList(nullptr, false));
  settle(50);
  EXPECT_TRUE(vm.loadFailed);
  ASSERT_TRUE(frame->content()->isVisible()) << "a failed load is not a blank frame";
  ASSERT_NE(frame->emptyState(), nullptr);
  EXPECT_TRUE(frame->emptyState()->isVisible());
  auto* message = qobject_cast<vn::kit::KitText*>(frame->emptyState()->message());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->options().text, u"Load failed, retry later"_s);
  QTest::mouseClick(frame->emptyState()->button(), Qt::LeftButton);
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm.loaded; }));
  EXPECT_EQ(refreshes, 1);
  settle(50);
  ASSERT_NE(frame->table(), nullptr);
  EXPECT_FALSE(frame->failureBar()->isVisible());
  EXPECT_EQ(vm.currentGroupHostList()->size(), 30);

  // A reload fails twice: the 30 hosts stay on screen under the failure line.
  answer(u"GET"_s, u"/remotes"_s, 503, QJsonObject(), 2);
  awaitTask(vm.refreshDeviceList(nullptr, true, false));
  settle(50);
  EXPECT_TRUE(vm.loadFailed);
  ASSERT_NE(frame->table(), nullptr);
  EXPECT_EQ(vm.currentGroupHostList()->size(), 30);
  EXPECT_EQ(mgr.remoteHosts().size(), 30);
  ASSERT_TRUE(frame->failureBar()->isVisible());
  EXPECT_EQ(frame->failureText()->text(), u"Load failed, retry later"_s);
  EXPECT_EQ(frame->failureRetry()->text(), u"Retry"_s);

  // The first reload by itself, after five seconds, meets the second 503; the next, ten seconds
  // later, finds the back end answering.
  const qsizetype before = callsTo(u"/remotes"_s).size();
  clock->advance(HostManagerVm::kFirstRetryMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return callsTo(u"/remotes"_s).size() == before + 1 && !vm.refreshing; }));
  EXPECT_TRUE(vm.loadFailed);
  clock->advance(HostManagerVm::kFirstRetryMs);
  settle(50);
  EXPECT_EQ(callsTo(u"/remotes"_s).size(), before + 1) << "the second wait is twice the first";
  clock->advance(HostManagerVm::kFirstRetryMs);
  ASSERT_TRUE(vn::test::waitUntil([&] { return vm.loaded; }));
  settle(50);
  EXPECT_FALSE(vm.loadFailed);
  EXPECT_FALSE(frame->failureBar()->isVisible());
  EXPECT_EQ(vm.currentGroupHostList()->size(), 30);
  clock->advance(HostManagerVm::kLastRetryMs);
  settle(50);
  EXPECT_EQ(callsTo(u"/remotes"_s).size(), before + 2) << "no reload after a good one";
  vn::toolkit::installTimeSource(nullptr);
}

}  // namespace
}  // namespace device_list_standin_test
