// The device list frame: header buttons per entry, the empty state and the paging bar, driven
// through its real widgets against a host list view model.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "device_list_column_widget.h"
#include "device_list_filter_widget.h"
#include "device_list_pager.h"
#include "device_list_services_recorder.h"
#include "device_list_show_type_icon_widget.h"
#include "device_list_style_widget.h"
#include "device_list_test_hosts.h"
#include "device_list_widget.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "input/pexa_input.h"
#include "kit/kit_text.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "popup_menu/pexa_popup_menu.h"
#include "stack_page/pexa_empty_widget.h"
#include "tooltip/kit_hover_tooltip.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace device_list_frame_test {
namespace {

using device_list_test::makeHost;
using device_list_test::RecordingServices;

class DeviceListFrameTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(1280, 800);
    showRoot();
    DeviceListServices::install(services);
    vm.loaded = true;
  }
  void TearDown() override {
    PexaPopupMenu::dismissAllOverlays();
    frame.reset();
    DeviceListServices::install(nullptr);
    KitTest::TearDown();
  }

  void show(int count, GroupItemType type = GroupItemType::all) {
    HostList hosts;
    for (int i = 0; i < count; ++i) hosts << makeHost(QString::number(1000 + i));
    GroupItemModel item;
    item.groupItemType = type;
    item.hostList = hosts;
    vm.setCurrentGroupItem(item);
    vm.setCurrentGroupHostList(hosts);
    vm.updateShowHostList();
  }
  DeviceListWidget::Options options(GroupItemType type = GroupItemType::all) {
    DeviceListWidget::Options o;
    o.columns = {DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate};
    o.title = u"All Devices"_s;
    o.groupIsEmpty = !vm.currentGroupHostList() || vm.currentGroupHostList()->isEmpty();
    o.isHistory = type == GroupItemType::history;
    o.isFastcode = type == GroupItemType::fastcode;
    o.onRefresh = [this] { ++refreshes; };
    return o;
  }
  DeviceListWidget& make(DeviceListWidget::Options o) {
    frame = std::make_unique<DeviceListWidget>(vm, std::move(o), root());
    frame->resize(1100, 700);
    frame->show();
    QApplication::processEvents();
    return *frame;
  }
  DeviceListWidget& make(GroupItemType type = GroupItemType::all) { return make(options(type)); }
  bool pagerShown() { return frame->pager()->isVisibleTo(frame.get()); }
  static bool shownIn(QWidget* w, QWidget* top) { return w && w->isVisibleTo(top); }

  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  std::unique_ptr<DeviceListWidget> frame;
  int refreshes = 0;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(DeviceListFrameTest, BeforeTheFirstLoadTheFrameIsBlank) {
  vm.loaded = false;
  show(30);
  DeviceListWidget& f = make();
  EXPECT_FALSE(f.content()->isVisibleTo(&f));
  vm.loaded = true;
  vm.updateShowHostList();
  EXPECT_TRUE(f.content()->isVisibleTo(&f));
}

TEST_F(DeviceListFrameTest, ThePagingBarShowsFromTwentyHosts) {
  show(19);
  make();
  EXPECT_FALSE(pagerShown());
  show(20);
  EXPECT_TRUE(pagerShown());
  DeviceListPager* pager = frame->pager();
  EXPECT_EQ(pager->pageNumberBox()->accessibleName(), u"1"_s);
  EXPECT_EQ(pager->pageCountLabel()->text(), u"/  1"_s);
  EXPECT_EQ(pager->pageSizeText(), u"20 /page"_s);
  EXPECT_EQ(pager->pageSizeLabel()->size(), QSize(65, 32));
}

TEST_F(DeviceListFrameTest, AnotherPageSizeMovesAPageBeyondTheCountToTheLast) {
  show(120);
  vm.setCurrentPage(6);
  make();
  DeviceListPager* pager = frame->pager();
  EXPECT_EQ(pager->pageCountLabel()->text(), u"/  6"_s);
  click(pager->pageSizeLabel());
  QApplication::processEvents();
  QWidget* menu = pager->pageSizeMenu()->menuPanel();
  ASSERT_NE(menu, nullptr);
  QStringList labels;
  for (int size : DeviceListPager::kPageSizes) {
    QWidget* item = menu->findChild<QWidget*>(u"pageSize_"_s + QString::number(size));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->size(), QSize(95, 40));
    labels << QString::number(size) + u"/page"_s;
  }
  EXPECT_EQ(labels.first(), u"20/page"_s);
  click(menu->findChild<QWidget*>(u"pageSize_200"_s));
  QApplication::processEvents();
  EXPECT_EQ(vm.pageSize(), 200);
  EXPECT_EQ(vm.currentPage(), 1);
  EXPECT_EQ(pager->pageCountLabel()->text(), u"/  1"_s);
  EXPECT_FALSE(pager->pageSizeMenu()->isShown()) << "choosing closes the menu";
}

TEST_F(DeviceListFrameTest, ThePageFieldTakesOnlyAsManyDigitsAsTheCountAndKeepsThePageOnBadInput) {
  show(120);
  vm.setCurrentPage(3);
  make();
  DeviceListPager* pager = frame->pager();
  click(pager->pageNumberBox());
  EXPECT_TRUE(vm.showCurTF());
  PexaInput* field = pager->pageNumberField();
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(field->options().maxLength, std::optional<int>(1));
  EXPECT_EQ(field->text(), u"3"_s);

  struct Case {
    QString typed;
    int page;
  };
  for (const Case& c : {Case{u"9"_s, 3}, Case{QString(), 3}, Case{u"0"_s, 3}, Case{u"5"_s, 5}}) {
    SCOPED_TRACE(c.typed.toStdString());
    if (!vm.showCurTF()) click(pager->pageNumberBox());
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    if (!c.typed.isEmpty()) QTest::keyClicks(field->lineEdit(), c.typed + u'7');
    pager->finishEditing();
    EXPECT_EQ(vm.currentPage(), c.page);
    EXPECT_FALSE(vm.showCurTF());
    EXPECT_FALSE(vm.pageNumberTFHover());
  }
}

TEST_F(DeviceListFrameTest, RecentAndPartnerIdEntriesLeaveOutTheirButtons) {
  show(30, GroupItemType::history);
  DeviceListWidget& recent = make(GroupItemType::history);
  EXPECT_FALSE(pagerShown());
  EXPECT_FALSE(shownIn(recent.filterButton(), &recent));
  EXPECT_FALSE(shownIn(recent.showTypeButton(), &recent));
  EXPECT_TRUE(shownIn(recent.columnButton(), &recent));
  ASSERT_NE(recent.table(), nullptr);
  EXPECT_EQ(recent.table()->options().bottomInset, 5);

  show(30, GroupItemType::fastcode);
  DeviceListWidget& partner = make(GroupItemType::fastcode);
  EXPECT_FALSE(shownIn(partner.filterButton(), &partner));
  EXPECT_FALSE(shownIn(partner.columnButton(), &partner));
  EXPECT_FALSE(shownIn(partner.showTypeButton(), &partner));
  EXPECT_TRUE(shownIn(partner.refreshButton(), &partner));

  show(30);
  DeviceListWidget& all = make();
  for (QWidget* button : QList<QWidget*>{all.refreshButton(), all.filterButton(), all.columnButton(),
                                        all.showTypeButton()}) {
    EXPECT_TRUE(shownIn(button, &all));
  }
  EXPECT_EQ(all.table()->options().bottomInset, 0);
}

TEST_F(DeviceListFrameTest, AnEmptySubGroupShowsTheEmptyStateWithTheHelpLinkAndNoRefresh) {
  show(0);
  DeviceListWidget::Options o = options();
  o.subGroupShown = true;
  DeviceListWidget& f = make(o);
  EXPECT_FALSE(shownIn(f.refreshButton(), &f));
  ASSERT_NE(f.emptyState(), nullptr);
  EXPECT_EQ(f.table(), nullptr);
  auto* message = qobject_cast<vn::kit::KitText*>(f.emptyState()->message());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->options().text, u"No devices in this group"_s);
  click(f.emptyState()->button());
  EXPECT_EQ(services->helpOpened, 1);
}

TEST_F(DeviceListFrameTest, TheRefreshButtonRunsThePagesHandlerOnceAndTipsAfterHalfASecond) {
  show(5);
  DeviceListWidget& f = make();
  PexaIconButton* refresh = f.refreshButton();
  EXPECT_EQ(refresh->sizeHint(), QSize(32, 32));
  auto* tip = refresh->findChild<vn::kit::KitHoverTooltip*>();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->options().waitMs, 500);
  click(refresh);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(DeviceListFrameTest, PreviousAndNextStopAtTheEnds) {
  show(45);
  make();
  DeviceListPager* pager = frame->pager();
  click(pager->previousButton());
  EXPECT_EQ(vm.currentPage(), 1);
  click(pager->nextButton());
  click(pager->nextButton());
  click(pager->nextButton());
  EXPECT_EQ(vm.currentPage(), 3);
  EXPECT_EQ(frame->table()->hosts().size(), 5);
  click(pager->previousButton());
  EXPECT_EQ(vm.currentPage(), 2);
}

TEST_F(DeviceListFrameTest, ResetClearsTheFiltersAndGoesToTheFirstPage) {
  show(45);
  DeviceListFilters online;
  online.isOnline = false;
  vm.setFilters(online);
  EXPECT_EQ(vm.showHostList().size(), 0);
  make();
  frame->resetFilters();
  EXPECT_EQ(vm.filters(), DeviceListFilters{});
  EXPECT_EQ(vm.currentPage(), 1);
  EXPECT_EQ(vm.showHostList().size(), 45);
}

}  // namespace
}  // namespace device_list_frame_test
