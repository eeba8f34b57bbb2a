// The device page driven through its real widgets: the group column over a cache with groups,
// group picks, the refresh button, side panels, route requests from other pages and the group
// column's settings.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include "app_account.h"
#include "device_list_services_recorder.h"
#include "device_list_view_model.h"
#include "device_list_widget.h"
#include "device_edit_widget.h"
#include "device_page_open.h"
#include "device_widget.h"
#include "group_list_widget.h"
#include "group_view_model.h"
#include "host_detail_widget.h"
#include "host_list_requests.h"
#include "host_request.h"
#include "host_list_fixture.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "mixin_group_manage.h"
#include "plugins_widget.h"
#include "popup_menu/pexa_popup_menu.h"
#include "vn_host_group.h"
#include "stretch_layout_divider_line.h"
#include "vn_host_mgr.h"
#include "wait_until.h"

#include <qcoro/qcorosignal.h>

using namespace Qt::Literals::StringLiterals;

namespace device_widget_test {
namespace {

// Answers the page's questions from plain fields that a test sets, and notes what the page sends,
// stores and logs.
class PageServices final : public DeviceWidgetServices {
 public:
  bool isSignedIn() override { return signedIn; }
  QCoro::Task<bool> hostListShowGroup() override { co_return showGroup; }
  // An unset width comes back as an empty optional, which is the case of an account that has no
  // stored column width.
  QCoro::Task<std::optional<double>> hostListGroupNavWidth() override {
    std::optional<double> copy = width;
    co_return copy;
  }
  // Written to a field of its own and not to width, so a test can tell what the page stored from
  // what it was given.
  void setHostListGroupNavWidth(double value) override { stored = value; }
  // All method names are kept in order, but only the data of the last message.
  void sendMessageToMain(const QString& method, const QVariantMap& data) override {
    messages << method;
    lastData = data;
  }
  void info(const QString& line) override { lines << line; }
  bool advertMessage() override { return adverts; }

  bool signedIn = false;
  bool showGroup = true;
  std::optional<double> width;
  std::optional<double> stored;
  QStringList messages;
  QVariantMap lastData;
  QStringList lines;
  bool adverts = false;
};

class MenuUi final : public GroupManageUi {
 public:
  bool isPersonal() override { return personal; }
  void toast(const QString& text) override { toasts << text; }
  // The entries are noted and the callback is dropped, so no entry is ever chosen and the groups
  // stay as they are.
  void showMenu(QWidget*, QPoint, QStringList entries, std::function<void(int)>) override { menus << entries; }
  bool personal = true;
  QStringList toasts;
  QList<QStringList> menus;
};

class DeviceWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(1280, 800);
    showRoot();
    // The stored choice of columns, as names separated by commas.
    services->stored = u"memo,operate"_s;
    DeviceListServices::install(services);
    DeviceWidgetServices::install(page);
    GroupManageUi::install(menuUi);
    QCborArray remotes;
    // Hosts h0 to h5 and the entry "-1" for this PC make seven, which matches the total sent with
    // them.
    for (int i = 0; i < 6; ++i) {
      remotes.append(hostlist_test::hostJson({u"h%1"_s.arg(i), u"host %1"_s.arg(i)}));
    }
    remotes.append(hostlist_test::hostJson({u"-1"_s, u"this pc"_s}));
    mgr._handleRemotes(QCborMap{{u"remotes"_s, remotes}, {u"total"_s, 7}});
    // Ops (10) holds h0 and h1 and has the sub-group Night shift (20) with h1. Sales and Shelf
    // both hold h2 and have no children; they differ in depth, 1 and 0. Hosts h3 to h5 are in no
    // group.
    mgr._handleGroups(hostlist_test::cbor(R"({"tags":[
        {"tag_id":"10","parent_id":"","order_id":1,"name":"Ops","remote_ids":["h0","h1"],"remote_num":2,"depth":1},
        {"tag_id":"12","parent_id":"","order_id":2,"name":"Sales","remote_ids":["h2"],"remote_num":1,"depth":1},
        {"tag_id":"14","parent_id":"","order_id":3,"name":"Shelf","remote_ids":["h2"],"remote_num":1,"depth":0},
        {"tag_id":"20","parent_id":"10","name":"Night shift","remote_ids":["h1"],"remote_num":1,"depth":2}]})"));
    // The group tree is built from the cache first, then the entries of the column, then the host
    // list of the current entry, each step using the one before.
    groups.getRootGroupListData();
    // Marks the list as already there. Tests that want to see a load set this back to false before
    // they call make().
    vm.loaded = true;
    vm.updateGroupListData();
    vm.updateCurrentGroupHostList(GroupItemType::all);
    devices.setListShowType(DeviceListShowType::list);
  }
  void TearDown() override {
    PexaPopupMenu::dismissAllOverlays();
    widget.reset();
    DeviceListServices::install(nullptr);
    DeviceWidgetServices::install(nullptr);
    GroupManageUi::install(nullptr);
    KitTest::TearDown();
  }
  // The page is built over data that is already in the cache, so a field that should shape its
  // start has to be set before this call.
  DeviceWidget& make() {
    widget = std::make_unique<DeviceWidget>(vm, devices, groups, mgr, root());
    widget->resize(1280, 800);
    widget->show();
    settle();
    return *widget;
  }
  // Several short rounds are run, because handling one event can post another or start a zero
  // timer, which a single pass could miss.
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
      QTest::qWait(1);
    }
  }
  // Reads the label texts from the widgets themselves, so the tests compare what the column shows
  // and not what the view model holds.
  QStringList headerNames() const {
    QStringList names;
    for (auto* header : widget->groupList()->headers()) names << header->nameLabel()->text();
    return names;
  }
  QStringList rowNames() const {
    QStringList names;
    for (auto* row : widget->groupList()->rows()) names << row->nameLabel()->text();
    return names;
  }
  // Gives null when the column has no entry of this type.
  GroupSliverHeaderItem* header(GroupItemType type) const {
    for (auto* item : widget->groupList()->headers()) {
      if (item->entry().groupItemType == type) return item;
    }
    return nullptr;
  }

  // The tests compare visible texts, so the language is fixed to English for the life of the
  // fixture.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<device_list_test::RecordingServices> services = std::make_shared<device_list_test::RecordingServices>();
  std::shared_ptr<PageServices> page = std::make_shared<PageServices>();
  std::shared_ptr<MenuUi> menuUi = std::make_shared<MenuUi>();
  // The manager, the groups, the view model and the list model refer to one another in this order.
  // The page comes last, so it is the first to go even if TearDown did not reset it.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  DeviceListViewModel devices{mgr, &vm};
  std::unique_ptr<DeviceWidget> widget;
};

TEST_F(DeviceWidgetTest, TheColumnListsTheEntriesAndAllDevicesOpensItsGroups) {
  make();
  ASSERT_NE(widget->groupList(), nullptr);
  ASSERT_NE(widget->deviceList(), nullptr);
  EXPECT_EQ(headerNames(), (QStringList{u"Recent"_s, u"All Devices"_s, u"ID Device"_s}));
  EXPECT_TRUE(rowNames().isEmpty()) << "entries start collapsed";
  // All Devices is already the current entry, so the click opens its groups and the title of the
  // list stays the same.
  QTest::mouseClick(header(GroupItemType::all), Qt::LeftButton);
  settle();
  EXPECT_TRUE(rowNames().contains(u"Ops"_s));
  EXPECT_TRUE(rowNames().contains(u"Sales"_s));
  EXPECT_EQ(widget->deviceList()->titleLabel()->text(), u"All Devices"_s);
}

TEST_F(DeviceWidgetTest, PickingAGroupShowsItsHostsAndASubGroupOpensUnderIt) {
  make();
  QTest::mouseClick(header(GroupItemType::all), Qt::LeftButton);
  settle();
  GroupListItem* ops = nullptr;
  for (auto* row : widget->groupList()->rows()) {
    if (row->nameLabel()->text() == u"Ops"_s) ops = row;
  }
  // Without this check a missing row would lead to a click on a null widget.
  ASSERT_NE(ops, nullptr);
  QTest::mouseClick(ops, Qt::LeftButton);
  settle();
  EXPECT_EQ(vm.selectedTagId(), u"10"_s);
  ASSERT_TRUE(vm.currentGroupHostList());
  // The two hosts are h0 and h1; h1 is also in the sub-group Night shift.
  EXPECT_EQ(hostlist_test::idsOf(*vm.currentGroupHostList()).size(), 2);
  EXPECT_TRUE(rowNames().contains(u"Night shift"_s)) << "the open group shows its sub-groups";
  // The header of the current entry returns to its top level while a sub-group is open.
  QTest::mouseClick(header(GroupItemType::all), Qt::LeftButton);
  settle();
  EXPECT_TRUE(vm.selectedTagId().isEmpty());
}

TEST_F(DeviceWidgetTest, ADepthZeroGroupShowsItsArrowAlwaysAndTakesNoClick) {
  make();
  QTest::mouseClick(header(GroupItemType::all), Qt::LeftButton);
  settle();
  // The row is looked up anew at each use, so a check after a click reads the rows as they are
  // then and holds no pointer from before it.
  const auto row = [this](const QString& name) -> GroupListItem* {
    for (auto* item : widget->groupList()->rows()) {
      if (item->nameLabel()->text() == name) return item;
    }
    return nullptr;
  };
  ASSERT_NE(row(u"Shelf"_s), nullptr);
  ASSERT_NE(row(u"Sales"_s), nullptr);
  EXPECT_EQ(row(u"Shelf"_s)->arrowLabel()->text(), u"▸"_s) << "no children, still an arrow";
  EXPECT_TRUE(row(u"Sales"_s)->arrowLabel()->text().isEmpty()) << "a childless group of depth 1 has none";
  EXPECT_EQ(row(u"Ops"_s)->arrowLabel()->text(), u"▸"_s);

  QTest::mouseClick(row(u"Shelf"_s), Qt::LeftButton);
  settle();
  // Shelf has a tag of its own, 14, so an empty tag shows that the click was not taken as a pick.
  EXPECT_TRUE(vm.selectedTagId().isEmpty()) << "the click went nowhere";
  EXPECT_EQ(widget->deviceList()->titleLabel()->text(), u"All Devices"_s);

  QTest::mouseClick(row(u"Ops"_s), Qt::LeftButton);
  settle();
  EXPECT_EQ(vm.selectedTagId(), u"10"_s) << "groups with a depth open as before";
  // The arrow turns from ▸ to ▾ once the group is open.
  EXPECT_EQ(row(u"Ops"_s)->arrowLabel()->text(), u"▾"_s);
}

TEST_F(DeviceWidgetTest, RightClicksOpenTheManageMenuOnlyWhereGroupsAreManaged) {
  make();
  QTest::mouseClick(header(GroupItemType::history), Qt::RightButton);
  QTest::mouseClick(header(GroupItemType::fastcode), Qt::RightButton);
  EXPECT_TRUE(menuUi->menus.isEmpty()) << "Recent and ID Device open nothing";
  QTest::mouseClick(header(GroupItemType::all), Qt::RightButton);
  // The size is asserted before last() is read, as last() on an empty list is not allowed.
  ASSERT_EQ(menuUi->menus.size(), 1);
  EXPECT_EQ(menuUi->menus.last(), QStringList{u"Add Group"_s});
  QTest::mouseClick(header(GroupItemType::all), Qt::LeftButton);
  settle();
  for (auto* row : widget->groupList()->rows()) {
    if (row->nameLabel()->text() == u"Ops"_s) QTest::mouseClick(row, Qt::RightButton);
  }
  // The second menu also proves that the loop found the Ops row; a missing row would leave the
  // count at 1.
  ASSERT_EQ(menuUi->menus.size(), 2);
  EXPECT_EQ(menuUi->menus.last().first(), u"Rename"_s);
  // Ops is the first group by order_id, so it has a group below it to change places with.
  EXPECT_TRUE(menuUi->menus.last().contains(u"Move Down"_s));
  EXPECT_TRUE(menuUi->menus.last().contains(u"Del"_s));
  // The account kind is asked at the time of the click, so switching it takes effect without
  // building the page again.
  menuUi->personal = false;
  QTest::mouseClick(header(GroupItemType::all), Qt::RightButton);
  EXPECT_EQ(menuUi->menus.size(), 2) << "business accounts get no menu";
}

TEST_F(DeviceWidgetTest, RefreshTracksAndRaisesBothNotices) {
  make();
  QTest::mouseClick(widget->deviceList()->refreshButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(services->tracks.contains(u"导航_设备|设备列表_刷新"_s));
  // One click asks both lists to refresh: the device list and the cable list have separate
  // notices.
  EXPECT_TRUE(devices.deviceListRefreshNotice());
  EXPECT_TRUE(devices.cableListRefreshNotice());
}

TEST_F(DeviceWidgetTest, AGroupPickWithAPanelOpenKeepsThePanelWithItsPlaceholder) {
  make();
  const auto host = mgr.hostGroupGetHost(u"h3"_s);
  ASSERT_TRUE(host);
  // The detail panel takes its host from the second-tap host, so this is set before the panel is
  // opened.
  vm.setCurrentSecondTapHost(host);
  widget->showListExpandInfo(DrawerNames::hostDetail);
  settle();
  EXPECT_TRUE(widget->sidePanel()->isVisible());
  EXPECT_EQ(widget->sidePanel()->width(), DeviceWidget::kPanelWidth);
  EXPECT_TRUE(services->tracks.contains(u"导航_设备|设备列表_设备详情"_s));
  // Picking Recent drops the host but not the panel: the drawer changes from hostDetail to
  // hostPlugs, and with no host to show it holds the placeholder.
  QTest::mouseClick(header(GroupItemType::history), Qt::LeftButton);
  settle();
  EXPECT_EQ(vm.drawerNames(), DrawerNames::hostPlugs);
  EXPECT_FALSE(vm.currentSecondTapHost());
  EXPECT_NE(widget->sidePanel()->findChild<QWidget*>(u"expandEmptyWidget"_s), nullptr);
  auto* close = widget->sidePanel()->findChild<QWidget*>(u"expandEmptyClose"_s);
  ASSERT_NE(close, nullptr);
  // The placeholder has its own close control, which ends the drawer, hides the panel and is
  // tracked.
  QTest::mouseClick(close, Qt::LeftButton);
  settle();
  EXPECT_FALSE(vm.drawerNames());
  EXPECT_FALSE(widget->sidePanel()->isVisible());
  EXPECT_TRUE(services->tracks.contains(u"设备_设备详情|收起"_s));
}

TEST_F(DeviceWidgetTest, TheFeaturesPanelShowsTheSelectedHostAndClosesTheSidePanel) {
  make();
  const auto host = mgr.hostGroupGetHost(u"h3"_s);
  ASSERT_TRUE(host);
  // The feature panel follows the selected host, unlike the detail and edit panels, which follow
  // the second-tap host.
  vm.setSelectedHost(host);
  widget->showListExpandInfo(DrawerNames::hostPlugs);
  settle();
  auto* panel = widget->sidePanel()->findChild<PluginsWidget*>();
  ASSERT_NE(panel, nullptr) << "the feature panel, not a placeholder";
  EXPECT_EQ(panel->options().host, host);
  EXPECT_TRUE(panel->options().showCloseButton);
  EXPECT_EQ(panel->options().panelWidth, 300);
  auto* close = panel->findChild<QWidget*>(u"pluginsClose"_s);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close, Qt::LeftButton);
  settle();
  // Closing clears both the drawer and the selection, so the next change of the list does not
  // bring the panel back.
  EXPECT_FALSE(vm.drawerNames());
  EXPECT_FALSE(vm.selectedHost());
}

// Another host chosen while the features panel is open: the panel of the host before goes, and
// the one that replaces it keeps showing the host last chosen, through the list's next change too.
TEST_F(DeviceWidgetTest, AnotherHostChosenWithTheFeaturesPanelOpenStaysChosenAndShown) {
  make();
  const auto first = mgr.hostGroupGetHost(u"h3"_s);
  const auto second = mgr.hostGroupGetHost(u"h2"_s);
  ASSERT_TRUE(first && second);
  // Reads the title of the panel in view. An outgoing panel can still be a child of the side panel
  // until it is deleted, so hidden ones are passed over. With no visible panel the result is
  // empty, and the comparison with a host name fails without a crash.
  const auto shownTitle = [this]() -> QString {
    PluginsWidget* panel = nullptr;
    for (auto* candidate : widget->sidePanel()->findChildren<PluginsWidget*>()) {
      if (candidate->isVisibleTo(widget->sidePanel())) panel = candidate;
    }
    auto* title = panel ? panel->findChild<QLabel*>(u"pluginsTitle"_s) : nullptr;
    return title ? title->text() : QString();
  };
  // The deferred deletes are sent explicitly so that the outgoing panel's destructor has run
  // before the checks, and a second settle handles what that destruction sets off.
  const auto flush = [] {
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
  };
  vm.setSelectedHost(first);
  widget->showListExpandInfo(DrawerNames::hostPlugs);
  flush();
  EXPECT_EQ(shownTitle(), first->name());

  // The panel starts on h3, goes to h2 and then back to h3, so both rounds are a real change of
  // host.
  for (const auto& chosen : {second, first}) {
    SCOPED_TRACE(chosen->name().toStdString());
    vm.setSelectedHost(chosen);
    flush();
    EXPECT_EQ(vm.selectedHost(), chosen) << "the panel that went took the new choice with it";
    EXPECT_EQ(vm.drawerNames(), DrawerNames::hostPlugs);
    // The list changes on (a loaded detail, a refresh): the panel still shows the chosen host.
    vm.setSelectedTagId(u"tag-"_s + chosen->remoteId());
    flush();
    EXPECT_EQ(vm.selectedHost(), chosen);
    EXPECT_EQ(widget->sidePanel()->findChild<QWidget*>(u"expandEmptyWidget"_s), nullptr) << "an empty box";
    EXPECT_EQ(shownTitle(), chosen->name());
  }

  // The page itself going takes its panel's choice with it.
  widget.reset();
  EXPECT_FALSE(vm.selectedHost());
  EXPECT_FALSE(vm.drawerNames());
}

TEST_F(DeviceWidgetTest, TheEditPanelsHoldTheDeviceEditorAndTheDetailPanelTheHostDetailPanel) {
  make();
  const auto host = mgr.hostGroupGetHost(u"h3"_s);
  ASSERT_TRUE(host);
  vm.setCurrentSecondTapHost(host);
  // The item to edit is set before the panel opens, as the editor is built for it. True picks the
  // name row, false the description row.
  widget->setHostDetailItem(host, true);
  widget->showListExpandInfo(DrawerNames::hostEditName);
  settle();
  auto* editor = widget->sidePanel()->findChild<DeviceEditWidget*>();
  ASSERT_NE(editor, nullptr) << "the placeholder gave way to the editor";
  EXPECT_EQ(editor->options().item->valueType, HostDetailItemValueType::name);
  EXPECT_EQ(editor->text(), host->name());
  EXPECT_EQ(editor->options().maxLength, 30);
  widget->setHostDetailItem(host, false);
  widget->showListExpandInfo(DrawerNames::hostEditMeno);
  settle();
  // The editor is looked up again, as the pointer from the name panel need not be valid once the
  // panel was opened for another row.
  editor = widget->sidePanel()->findChild<DeviceEditWidget*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->options().item->valueType, HostDetailItemValueType::description);
  editor->back();
  settle();
  EXPECT_FALSE(vm.drawerNames()) << "back closes the side panel";

  // The host is set again for the detail panel, since the edit panel was closed in between.
  vm.setCurrentSecondTapHost(host);
  widget->showListExpandInfo(DrawerNames::hostDetail);
  settle();
  auto* panel = widget->sidePanel()->findChild<HostDetailWidget*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->host(), host);
  EXPECT_EQ(panel->tabTitles().value(0), u"Details"_s);
}

TEST_F(DeviceWidgetTest, RouteRequestsForThisPcUnknownHostsAndOtherHosts) {
  make();
  // Pairs the data of a route request with the messages that the page should send to the main
  // window for it.
  struct Case {
    QVariantMap data;
    QStringList messages;
  };
  // In turn: "-1" is this PC, so the page asks for the home page; an unknown host sends the
  // caller's own method name back, here "x"; an unknown host without such a name sends nothing; an
  // empty map sends nothing.
  const QList<Case> cases = {
      {{{u"remoteid"_s, u"-1"_s}}, {u"jumptoHome"_s}},
      {{{u"remoteid"_s, u"nope"_s}, {u"originMethodName"_s, u"x"_s}}, {u"x"_s}},
      {{{u"remoteid"_s, u"nope"_s}}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // Emptied before each case, so every comparison covers the messages of one request only.
    page->messages.clear();
    widget->_handleRemoteDeviceSelection(c.data);
    EXPECT_EQ(page->messages, c.messages);
    EXPECT_FALSE(vm.drawerNames()) << "no panel opens";
  }
  page->messages.clear();
  widget->_handleRemoteDeviceSelection(QVariant(u"remoteid"_s));
  EXPECT_TRUE(page->messages.isEmpty()) << "data that is no map is ignored";
}

// A page on screen when the account changes (built signed out at a start into the device page,
// then signed in automatically) loads the new account's list; a sign-out's reset loads nothing.
TEST_F(DeviceWidgetTest, AnAccountResetLoadsTheListAgainOnlyWhenSignedIn) {
  make();
  const QString loading = u"[DeviceWidget] [accountReset] loading the device list of the new account"_s;
  // The page is still signed out here, so the reset must neither log the line nor start a refresh.
  vm.resetInitFlag();
  settle();
  EXPECT_FALSE(page->lines.contains(loading));
  EXPECT_FALSE(vm.refreshing);
  // Set before the reset, because the page asks whether it is signed in while it handles the
  // reset.
  page->signedIn = true;
  vm.resetInitFlag();
  EXPECT_TRUE(page->lines.contains(loading));
  // Either state will do, as a load may already be over by the time it is looked at.
  EXPECT_TRUE(vn::test::waitUntil([&] { return vm.refreshing || vm.loaded; }, 5000))
      << "no load of the new account's list started";
}

TEST_F(DeviceWidgetTest, EnteringTheRouteLogsTheGroupKindAndPicksTheAskedEntry) {
  make();
  // A request without data names no entry, and the log line then says "default".
  widget->onRouteIn(QVariant());
  EXPECT_TRUE(page->lines.contains(u"[DeviceWidget] [registerInRouteCallback] refreshing device list - groupType: default"_s));
  widget->onRouteIn(DevicePageOpen::groupData(GroupItemType::fastcode));
  settle();
  ASSERT_TRUE(vm.getCurrentGroupItem());
  EXPECT_EQ(vm.getCurrentGroupItem()->groupItemType, GroupItemType::fastcode);
  EXPECT_TRUE(vm.isDevicePage());
  // The view model counts as being on the device page from the route's entry until it is left.
  widget->onRoutePop();
  EXPECT_FALSE(vm.isDevicePage());
}

TEST_F(DeviceWidgetTest, TheGroupColumnFollowsItsSettingsAndTheAdPadding) {
  vm.loaded = false;
  // The settings are given before the page is built, so this column starts out hidden but with a
  // stored width of 300.
  page->showGroup = false;
  page->width = 300;
  make();
  QCoro::Task<> loading = widget->_initShowGroupView();
  settle();
  EXPECT_FALSE(vm.isShowGroup());
  // The width is read even though the column is hidden, so showing it later gives 300 at once, as
  // checked below.
  EXPECT_EQ(vm.groupWidth(), 300.0);
  EXPECT_EQ(widget->shownWidth(), 0) << "hidden column";
  vm.setIsShowGroup(true);
  // The test sets both the services' advert flag and the list's own ad flag before it expects the
  // bottom padding.
  page->adverts = true;
  devices.setIsShowListAd(true);
  settle();
  EXPECT_EQ(widget->shownWidth(), 300);
  EXPECT_EQ(widget->groupList()->bottomPadding(), DeviceWidget::kAdBottomPadding);
}

TEST_F(DeviceWidgetTest, DraggingTheDividerStoresTheColumnWidth) {
  make();
  QWidget* divider = widget->stretchDivider();
  ASSERT_NE(divider, nullptr);
  // The mouse events below go to the native window, so it has to be on screen first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
  QWindow* window = root()->windowHandle();
  // The divider's centre is turned into root coordinates, since the events are sent to the root's
  // window and not to the divider.
  const QPoint start = divider->mapTo(root(), divider->rect().center());
  const int before = static_cast<int>(widget->shownWidth());
  QTest::mousePress(window, Qt::LeftButton, {}, start);
  // Ten moves of 6 pixels each make 60, and the release comes at the same 60, so the column should
  // end up 60 wider than before.
  for (int i = 1; i <= 10; ++i) QTest::mouseMove(window, start + QPoint(6 * i, 0));
  QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(60, 0));
  settle();
  ASSERT_TRUE(page->stored.has_value()) << "the width is stored for the account";
  // Two pixels of tolerance allow for rounding between the pointer position and the width.
  EXPECT_NEAR(*page->stored, before + 60, 2);
  ASSERT_TRUE(vm.groupWidth().has_value());
  // The view model and the stored setting must hold the same width, or the column would change its
  // size at the next start.
  EXPECT_NEAR(*vm.groupWidth(), *page->stored, 0.01);
}

TEST_F(DeviceWidgetTest, ColumnsFromTheStoredChoice) {
  // The stored text has an empty part, a name that is no column and a repeated one. What is left
  // is memo and operate, with the name column in front although the text does not list it.
  services->stored = u"memo,,operate,bogus,memo"_s;
  make();
  QCoro::Task<> computing = widget->_calculateConfigColumnTypeList(false);
  settle();
  EXPECT_EQ(vm.columnTypeList(), (QList<DeviceColumnType>{DeviceColumnType::name, DeviceColumnType::memo,
                                                         DeviceColumnType::operate}));
}

// The account the page follows; signing in notifies as the account manager does.
class SigningAccount final : public AppAccount {
 public:
  LoginState loginState() const override { return state; }
  bool isLoginSuccessState() const override { return state == LoginState::success; }
  // The state changes before the signals go out, so a listener that asks for it sees the success.
  // A second call signals again although the state stays the same, which the test of the loaded
  // list uses.
  void signIn() {
    state = LoginState::success;
    Q_EMIT loginStateModified(state);
    Q_EMIT changed();
  }
  LoginState state = LoginState::logout;
};

// Counts the loads the page starts (each shows the loading overlay).
class CountingLoads final : public HostListServices {
 public:
  // Each load shows the overlay once, so this count stands for the number of loads started.
  void showLoading(QWidget*) override { ++loads; }
  void dismissLoading() override {}
  int loads = 0;
};

// A start of a signed-in user who quit on this page: the page is current before the automatic
// sign-in ends, so no route entry comes. The sign-in loads the list; so does the device tab chosen
// again while it is current. Neither loads a list that is already there.
TEST_F(DeviceWidgetTest, ASignInOnThePageAndTheTabChosenAgainLoadAListThatNeverLoaded) {
  SigningAccount account;
  // The account is a local object installed by pointer, so it has to be taken out again before the
  // test ends.
  AppAccount::install(&account);
  auto loads = std::make_shared<CountingLoads>();
  HostListServices::install(loads);
  vm.loaded = false;
  make();
  settle();
  EXPECT_EQ(loads->loads, 0) << "signed out: nothing to load yet";

  // The page asks its own services whether it is signed in, so this is set before the account
  // sends its signals.
  page->signedIn = true;
  account.signIn();
  ASSERT_TRUE(vn::test::waitUntil([&] { return loads->loads == 1; }));
  EXPECT_TRUE(page->lines.join(u'\n').contains(u"signed in on the device page"_s));
  // The load has to end before the next step, as a refresh still running would blur which call
  // started the second load.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !vm.refreshing; }, 20000));

  // Still not loaded (no back end here): choosing the current tab again asks once more. The
  // failure's own reload is put out of the way.
  vm.loaded = false;
  vm.loadFailed = false;
  widget->onForceRouteIn(QVariant());
  ASSERT_TRUE(vn::test::waitUntil([&] { return loads->loads == 2; }));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !vm.refreshing; }, 20000));
  // Now the list counts as loaded, so neither choosing the tab nor another sign-in signal may
  // raise the count above 2.
  vm.loaded = true;
  vm.loadFailed = false;
  widget->onForceRouteIn(QVariant());
  account.signIn();
  settle();
  EXPECT_EQ(loads->loads, 2) << "a loaded list is not loaded again";

  // The page goes before the services and the account are taken out, as it was built while both
  // were installed.
  widget.reset();
  HostListServices::install(nullptr);
  AppAccount::install(nullptr);
}

// The back end of a refresh for the page: an account of 30 hosts whose recent list names three of
// them. Every read answers at once but the recent list's, which waits until `answerRecents`.
class HeldRecentsBackEnd {
 public:
  static constexpr int kHosts = 30;
  HeldRecentsBackEnd() {
    gate.setSingleShot(true);
    // The sender keeps a pointer to this object, so the destructor clears it and the object must
    // outlive the requests of its test.
    setHostRequestSender([this](std::shared_ptr<BaseRequest> request) { return answer(std::move(request)); });
  }
  ~HeldRecentsBackEnd() { setHostRequestSender({}); }
  // Lets the timer fire once at the next pass of the event loop. Only reads already waiting for it
  // are released; one that comes in later needs another call.
  void answerRecents() { gate.start(0); }
  // Counts the recent-list reads that have arrived. It is not lowered when they are answered.
  int heldRecents = 0;

 private:
  // The request is taken by value, so the coroutine keeps it alive while it is held back.
  QCoro::Task<PHttpResponse> answer(std::shared_ptr<BaseRequest> request) {
    PHttpResponse response;
    response.statusCode = 200;
    // The kind is worked out before the request is moved into the response, and is used again
    // after that move.
    const bool recents = dynamic_cast<RecentRemotesRequest*>(request.get()) != nullptr;
    if (dynamic_cast<RemotesRequest*>(request.get()) != nullptr) {
      QCborArray remotes;
      // One answer holds the whole account, r0 to r29, and gives 30 as the total.
      for (int i = 0; i < kHosts; ++i) remotes.append(hostlist_test::hostJson({u"r%1"_s.arg(i), u"remote %1"_s.arg(i)}));
      response.data = QCborMap{{u"remotes"_s, remotes}, {u"total"_s, kHosts}};
    } else if (recents) {
      QCborArray entries;
      // The recent list names r0 to r2, which are also in the host list. A list of only these
      // three is what a lost reload would leave behind.
      for (int i = 0; i < 3; ++i) {
        entries.append(QCborMap{{u"target"_s, u"r%1"_s.arg(i)},
                                {u"remote"_s, hostlist_test::hostJson({u"r%1"_s.arg(i), u"remote %1"_s.arg(i)})}});
      }
      response.data = QCborMap{{u"recents"_s, entries}};
    } else {
      // Any other read succeeds with an empty map, so it adds nothing and does not fail the load.
      response.data = QCborMap();
    }
    response.request = std::move(request);
    if (recents) {
      // Counted before the wait starts, so a test can tell that a read has arrived while it is
      // still held.
      ++heldRecents;
      co_await qCoro(&gate, &QTimer::timeout);
    }
    co_return response;
  }
  QTimer gate;
};

// Counts the loads the page starts and keeps this PC's own entry out of the list.
class CountingListLoads final : public HostListServices {
 public:
  // The test compares the host count with exactly 30, so no entry from outside the back end may be
  // added.
  bool showUnattendedFeature() override { return false; }
  void showLoading(QWidget*) override { ++loads; }
  void dismissLoading() override {}
  int loads = 0;
};

// A start of a signed-in user who quit on this page: the sign-in turning successful starts the
// list's load, and the account reset that follows it drops what the load has brought so far. The
// reset loads the list again although the first load is still running; both ending leaves the
// whole account listed, not only the hosts the first load's last answer held.
TEST_F(DeviceWidgetTest, AnAccountResetDuringTheSignInsLoadLoadsTheWholeListAgain) {
  // Declared first, so it is destroyed last and is still there while the page and its loads end.
  HeldRecentsBackEnd backEnd;
  SigningAccount account;
  AppAccount::install(&account);
  auto loads = std::make_shared<CountingListLoads>();
  HostListServices::install(loads);
  // The seven hosts of the fixture are removed, so the hosts counted below come from the back end
  // alone.
  mgr.clearData();
  vm.loaded = false;
  make();
  page->signedIn = true;
  account.signIn();
  // From here the first load is stuck at its last read: the 30 hosts are in, and the refresh has
  // not ended.
  ASSERT_TRUE(vn::test::waitUntil([&] { return backEnd.heldRecents == 1; }));
  ASSERT_EQ(mgr.remoteHosts().size(), HeldRecentsBackEnd::kHosts) << "the host pages came in";
  ASSERT_TRUE(vm.refreshing);

  vm.resetInitFlag();
  // The result is kept and checked only later, so that the held reads are released and the loads
  // can end even when the reload did not start.
  const bool reloaded = vn::test::waitUntil([&] { return loads->loads == 2; }, 3000);
  backEnd.answerRecents();
  // The last condition asks that every load started has also reached its recent-list read, so the
  // end of the first load alone does not pass for the end of both.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !vm.refreshing && vm.loaded && backEnd.heldRecents == loads->loads; }, 5000));
  settle();
  EXPECT_TRUE(reloaded) << "the reset's reload was dropped while the first load ran";
  EXPECT_EQ(mgr.remoteHosts().size(), HeldRecentsBackEnd::kHosts);
  ASSERT_TRUE(vm.currentGroupHostList());
  // The manager's hosts and the list on the page are checked apart, as the page could still show a
  // shorter list than the manager holds.
  EXPECT_EQ(vm.currentGroupHostList()->size(), HeldRecentsBackEnd::kHosts) << "All Devices lists the whole account";

  // The page is destroyed first, while the account and the load counter are still installed and
  // alive.
  widget.reset();
  HostListServices::install(nullptr);
  AppAccount::install(nullptr);
}

}  // namespace
}  // namespace device_widget_test
