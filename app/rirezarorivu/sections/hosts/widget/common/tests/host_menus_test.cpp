// The host menu's items for each kind of host and group entry, its placement at the tap and how
// it closes, and the history record menu; outside reach goes to a recorder.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "device_list_host_secondtap_menus_widget.h"
#include "fastcode_tap_menus_widget.h"
#include "host_second_tap_menu_mgr.h"
#include "menu_row_p.h"
#include "overlay_test_support.h"
#include "root_dialog_fixture.h"
#include "row_services_recorder.h"

namespace {

using Type = DeviceListSecondtapMenuType;

class HostMenusTest : public RootDialogFixture {
 public:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HostRowActionServices::install(services);
    account.source->mapEntry = u"55"_s;
  }
  void TearDown() override {
    HostSecondTapMenuMgr::dismiss();
    vn::kit::test::flushDeletes();
    HostRowActionServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  static GroupItemModel entry(GroupItemType type) {
    GroupItemModel model;
    model.groupItemType = type;
    return model;
  }
  std::unique_ptr<DeviceListHostSecondtapMenusWidget> menuFor(std::shared_ptr<VNHost> host, GroupItemType type) {
    DeviceListHostSecondtapMenusWidget::Options options;
    options.context = delegate->context();
    options.group = entry(type);
    options.host = std::move(host);
    auto menu = std::make_unique<DeviceListHostSecondtapMenusWidget>(std::move(options));
    menu->adjustSize();
    return menu;
  }
  void open(std::shared_ptr<VNHost> host, QPoint at) {
    HostSecondTapMenuOptions options;
    options.context = delegate->context();
    options.globalPosition = root()->mapToGlobal(at);
    options.group = entry(GroupItemType::all);
    options.host = std::move(host);
    options.onDismiss = [this] { events << u"dismiss"_s; };
    options.onItemSelected = [this](const std::shared_ptr<VNHost>&, const DeviceListSecondtapMenuItemModel& item) {
      events << u"selected "_s + item.title;
    };
    HostSecondTapMenuMgr::showMenus(std::move(options));
    QApplication::processEvents();
  }
  DeviceListHostSecondtapMenusWidget* shownMenu() const {
    QWidget* surface = HostSecondTapMenuMgr::menuWidget();
    return surface != nullptr ? surface->findChild<DeviceListHostSecondtapMenusWidget*>() : nullptr;
  }
  HostMenuRow* shownRow(const QString& title) const {
    for (HostMenuRow* row : shownMenu()->findChildren<HostMenuRow*>()) {
      if (row->title() == title) return row;
    }
    return nullptr;
  }

  host_test::AccountScope account;
  std::shared_ptr<RecordingRowServices> services = std::make_shared<RecordingRowServices>();
  QStringList events;
};

TEST_F(HostMenusTest, EachHostGetsTheItemsOfItsKindAndEntryInMenuOrder) {
  const auto flashPc = rowtest::accountHost(u"80"_s, u"windows"_s, 0x8000);
  const auto grantedPhone = rowtest::accountHost(u"78"_s, u"android"_s);
  grantedPhone->isMobGranted = true;
  struct Row {
    const char* name;
    std::shared_ptr<VNHost> host;
    GroupItemType entry;
    QStringList titles;
    std::function<void(RecordingRowServices&)> setup;
  };
  const QList<Row> rows = {
      {"this PC bound, all devices", rowtest::accountHost(u"55"_s), GroupItemType::all,
       {u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s, u"Unbind this device"_s}},
      {"this PC without group management", rowtest::accountHost(u"55"_s), GroupItemType::all,
       {u"Edit device name"_s, u"Edit note"_s, u"Device details"_s, u"Unbind this device"_s},
       [](RecordingRowServices& s) { s.groupManage = false; }},
      {"partner ID in recent, not in the list", rowtest::partnerHost(u"123456789"_s), GroupItemType::history,
       {u"Add ID Device"_s, u"Remove from recent"_s}},
      {"partner ID in recent, in the list", rowtest::partnerHost(u"123456789"_s), GroupItemType::history,
       {u"Edit note"_s, u"Remove from recent"_s}, [](RecordingRowServices& s) { s.fastcodeList = {u"k123456789"_s}; }},
      {"partner ID in ID Device", rowtest::partnerHost(u"123456789"_s), GroupItemType::fastcode,
       {u"Edit note"_s, u"Delete device"_s}},
      {"phone not granted", rowtest::accountHost(u"77"_s, u"android"_s), GroupItemType::all,
       {u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s, u"Grant remote"_s,
        u"Delete device"_s}},
      {"phone granted", grantedPhone, GroupItemType::all,
       {u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s, u"Revoke"_s,
        u"Delete device"_s}},
      {"PC that takes flash transfers", flashPc, GroupItemType::all,
       {u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s, u"Delete device"_s,
        u"Set as Quick-Send Device"_s}},
      {"the flash-transfer PC", flashPc, GroupItemType::all,
       {u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s, u"Delete device"_s,
        u"Cancel Quick-Send Device"_s},
       [](RecordingRowServices& s) { s.flashId = u"80"_s; }},
      {"a PC in recent", flashPc, GroupItemType::history,
       {u"Edit device name"_s, u"Edit note"_s, u"Move to Group"_s, u"Device details"_s, u"Remove from recent"_s,
        u"Delete device"_s}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    *services = RecordingRowServices();
    if (row.setup) row.setup(*services);
    auto menu = menuFor(row.host, row.entry);
    EXPECT_EQ(menu->visibleTitles(), row.titles);
  }
}

TEST_F(HostMenusTest, TheUnbindItemTakesNoRoomUnlessBoundWithARealRemoteIdAndFollowsTheConfiguration) {
  auto bound = menuFor(rowtest::accountHost(u"55"_s), GroupItemType::all);
  const int fullHeight = bound->sizeHint().height();
  for (int i = 0; i < bound->items().size(); ++i) {
    EXPECT_EQ(bound->row(i)->height(), DeviceListHostSecondtapMenusWidget::kItemHeight);
  }
  EXPECT_GE(bound->width(), DeviceListHostSecondtapMenusWidget::kMinWidth);
  EXPECT_LE(bound->width(), DeviceListHostSecondtapMenusWidget::kMaxWidth);

  services->bound = false;
  auto unbound = menuFor(rowtest::accountHost(u"55"_s), GroupItemType::all);
  EXPECT_FALSE(unbound->visibleTitles().contains(u"Unbind this device"_s));
  EXPECT_EQ(unbound->sizeHint().height(), fullHeight - DeviceListHostSecondtapMenusWidget::kItemHeight);

  services->bound = true;
  services->ownRemoteId = u"-1"_s;
  auto placeholder = menuFor(rowtest::accountHost(u"55"_s), GroupItemType::all);
  EXPECT_FALSE(placeholder->visibleTitles().contains(u"Unbind this device"_s));
  services->ownRemoteId = u"55"_s;
  ASSERT_TRUE(services->configChanged);
  services->configChanged();
  EXPECT_TRUE(placeholder->visibleTitles().contains(u"Unbind this device"_s)) << "rebuilt on a configuration change";
}

TEST_F(HostMenusTest, PlacementTurnsUpwardsAndLeftNearTheEdges) {
  struct Row {
    QPoint tap;
    bool upwards;
    bool left;
    QPoint anchor;
  };
  const QSize window(1280, 800);
  const QList<Row> rows = {{{100, 100}, false, false, {100, 100}},
                           {{1180, 700}, true, true, {1040, 700}},
                           {{1140, 520}, false, false, {1140, 520}},
                           {{1141, 521}, true, true, {1001, 521}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tap.x());
    const HostSecondTapMenuMgr::Placement placed = HostSecondTapMenuMgr::place(window, row.tap);
    EXPECT_EQ(placed.upwards, row.upwards);
    EXPECT_EQ(placed.openToLeft, row.left);
    EXPECT_EQ(placed.anchor, row.anchor);
  }
}

TEST_F(HostMenusTest, TheOverlayMenuOpensAtThePointerAndBesideItNearTheCorner) {
  const auto self = rowtest::accountHost(u"55"_s);
  const QSize window = root()->size();
  open(self, {100, 100});
  ASSERT_NE(shownMenu(), nullptr);
  EXPECT_EQ(HostSecondTapMenuMgr::menuWidget()->geometry().topLeft(), QPoint(100, 100));

  open(self, {window.width() - 100, window.height() - 100});
  ASSERT_NE(shownMenu(), nullptr);
  const QRect shown = HostSecondTapMenuMgr::menuWidget()->geometry();
  EXPECT_EQ(shown.left(), window.width() - 100 - 140);
  EXPECT_EQ(shown.bottom() + 1, window.height() - 100) << "bottom edge 100 above the window's bottom";
  EXPECT_TRUE(services->calls.contains(u"closeGroupPopMenu"_s));

  // The left-opening flag reaches the group chooser, and choosing it keeps the menu open.
  click(shownRow(u"Move to Group"_s));
  QApplication::processEvents();
  EXPECT_TRUE(HostSecondTapMenuMgr::isShowing());
  EXPECT_TRUE(services->calls.contains(u"moveHostToGroup 55 left anchored"_s));
  EXPECT_EQ(events, QStringList{u"selected Move to Group"_s});
}

TEST_F(HostMenusTest, ATapOutsideDismissesAndAnyOtherItemClosesTheMenu) {
  const auto self = rowtest::accountHost(u"55"_s);
  open(self, {100, 100});
  click(root(), QPoint(900, 600));
  QApplication::processEvents();
  EXPECT_FALSE(HostSecondTapMenuMgr::isShowing());
  EXPECT_EQ(events, QStringList{u"dismiss"_s});

  for (const QString& title : {u"Edit device name"_s, u"Edit note"_s, u"Device details"_s}) {
    SCOPED_TRACE(title.toStdString());
    events.clear();
    open(self, {100, 100});
    click(shownRow(title));
    QApplication::processEvents();
    EXPECT_FALSE(HostSecondTapMenuMgr::isShowing());
    EXPECT_EQ(events, QStringList{u"selected "_s + title});
  }
  EXPECT_EQ(services->tracks,
            (QStringList{u"设备_右键|修改设备名"_s, u"设备_右键|修改备注"_s, u"设备_右键|设备详情"_s}));
}

TEST_F(HostMenusTest, RecentAndAddIdItemsRemoveTheRecordOrOpenTheAddPage) {
  auto menu = menuFor(rowtest::partnerHost(u"123456789"_s), GroupItemType::history);
  ASSERT_EQ(menu->items().size(), 2);
  click(menu->row(0));
  click(menu->row(1));
  QApplication::processEvents();
  EXPECT_EQ(services->calls,
            (QStringList{u"openAddFastcodePage 123456789"_s, u"removeHistoryDevice k123456789 fastcode"_s}));
  EXPECT_EQ(services->tracks, (QStringList{u"设备_右键|添加识别码"_s, u"设备_右键|从最近移出"_s}));
}

TEST_F(HostMenusTest, TheHistoryMenuLeavesOutTheListItemOnItsFlagAndRunsCallbacksBeforeTheTap) {
  QStringList taps;
  FastcodeTapMenusWidget full({.record = {u"123456789"_s, QString(), 1}, .hideAddList = false, .onTap = {}});
  EXPECT_EQ(full.items().size(), 5);
  FastcodeTapMenusWidget menu({.record = {u"123456789"_s, QString(), 1},
                               .hideAddList = true,
                               .onTap = [&](const FastcodeTapMenuItemModel& item) {
                                 taps << item.title + u" after "_s + QString::number(services->calls.size());
                               }});
  ASSERT_EQ(menu.items().size(), 4);
  QStringList titles;
  for (const FastcodeTapMenuItemModel& item : menu.items()) titles << item.title;
  EXPECT_EQ(titles, (QStringList{u"Remote Desktop"_s, u"Remote file"_s, u"Add desktop shortcut"_s, u"Delete record"_s}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.row(i)->height(), FastcodeTapMenusWidget::kItemHeight);
  ASSERT_NE(menu.divider(), nullptr);
  menu.row(0)->tap();
  menu.row(2)->tap();
  menu.row(3)->tap();
  EXPECT_EQ(services->calls, (QStringList{u"createDesktopShortcut 123456789 '' 1"_s, u"removeFastcodeHistroy 123456789"_s}));
  EXPECT_EQ(taps, (QStringList{u"Remote Desktop after 0"_s, u"Add desktop shortcut after 1"_s, u"Delete record after 2"_s}));
}

}  // namespace
