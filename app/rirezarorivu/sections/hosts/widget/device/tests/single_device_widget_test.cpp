// The single-host view through its real widgets: the width rule and the ad slots, what a host
// shows, the extended-display tile, the switcher, the more menu, the preview and the grid.

#include <QtCore/QCborMap>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <cmath>
#include <deque>

#include "ad/ad_engine.h"
#include "host_account_source.h"
#include "poweron_icon_widget.h"
#include "wakeup_device_item.h"
#include "ad/general_ad_widget.h"
#include "device_last_image_plusw_widget.h"
#include "device_last_remote_image_widget.h"
#include "device_single_widget.h"
#include "icon/pexa_icon_data.h"
#include "kit/kit_theme.h"
#include "pop_menu/pexa_pop_menu.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "single_device_ad_widget.h"
#include "single_device_desktop_online_widget.h"
#include "single_device_destop_offline_widget.h"
#include "single_device_fixture.h"
#include "single_device_header_widget.h"
#include "single_device_icon_button.h"
#include "single_device_more_icon_widget.h"
#include "single_device_plugs_widget.h"
#include "single_device_tile.h"
#include "switch_single_device_widget.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/pexa_smart_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;

namespace single_device_test {
namespace {

// Records every position asked for, in order, and answers with a title made from it, so a test can
// see both how often an ad was fetched and which slot received which one.
class CountingAdTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool) override {
    calls << position;
    co_return AdvertisementInfo{.advertisementId = 1, .title = u"ad-"_s + position};
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }
  QStringList calls;
};

// Reads the titles of the open menu row by row until row() gives null, and returns an empty list
// if no menu is open. A row without a text widget yields an empty string, so the positions in the
// list still match the row numbers.
QStringList menuTitles() {
  QStringList titles;
  PexaPopMenu* menu = PexaPopMenuMgr::instance().menu();
  if (menu == nullptr) return titles;
  for (int i = 0;; ++i) {
    QWidget* row = menu->row(i);
    if (row == nullptr) {
      // The link to the list is not one of the menu's rows, so it is looked up by name and added
      // as a marker. It is reported only after ten or more ordinary titles: eleven hosts give ten
      // titles and the marker, eleven entries in all.
      if (menu->findChild<QWidget*>(u"viewMoreDevicesRow"_s) != nullptr && i < 20 &&
          titles.size() == i && titles.size() >= 10) {
        titles << u"<viewMoreDevices>"_s;
      }
      break;
    }
    auto* text = row->findChild<PexaSmartTooltipText*>();
    titles << (text ? text->options().text : QString());
  }
  return titles;
}

// Holds the view under test and records its three callbacks. A test prepares hosts, features and
// hooks first and calls make() last, since the view reads them while it is built.
class DeviceSingleWidgetTest : public SingleDeviceTest {
 protected:
  void TearDown() override {
    // The order matters: the menu goes first because its rows act on the view, then the view while
    // the hooks and view models it uses still exist, and the base class clears those last.
    PexaPopMenuMgr::removeEntry();
    view.reset();
    AdDataTool::install(nullptr);
    SingleDeviceTest::TearDown();
  }
  DeviceSingleWidget& make(int width, bool sidePanel = false) {
    // Replaces a view from an earlier make(); the new one is constructed before the old one is
    // destroyed, so both exist for a moment. Tests that watch the hooks for removal reset the view
    // first.
    view = std::make_unique<DeviceSingleWidget>(devices, &vm,
                                                DeviceSingleWidget::Inputs{
                                                    .switchAction = [this](const std::shared_ptr<VNHost>& host) {
                                                      // A null host is recorded as "none" rather than
                                                      // dereferenced.
                                                      switched << (host ? host->remoteId() : u"none"_s);
                                                    },
                                                    .refreshAction = [this] { ++refreshes; },
                                                    .detailsAction = [this](const std::shared_ptr<VNHost>& host) {
                                                      details << host->remoteId();
                                                    },
                                                    .appListAction = {},
                                                    .sidePanelOpen = sidePanel},
                                                root());
    view->resize(width, 900);
    view->show();
    // Building may be queued on the event loop, so the header, preview and grid can be read only
    // after these passes.
    settle();
    return *view;
  }
  // One online Windows host, loaded, shown in the single form.
  std::shared_ptr<VNHost> oneHost(bool online = true, const QString& os = u"windows"_s) {
    auto host = put(accountHost(u"11"_s, u"studio"_s, online, os));
    // Loaded is set before the list is told of the change, so the view never takes the host for a
    // list still on its way.
    vm.loaded = true;
    listChanged();
    return host;
  }
  // `count` hosts, the newest with the highest number.
  void hosts(int count) {
    // The age falls as the number grows: for three hosts, "host 1" is 2 hours old and "host 3" is
    // 0, so newest first reads 3, 2, 1.
    for (int i = 1; i <= count; ++i) put(accountHost(QString::number(i), u"host "_s + QString::number(i), true,
                                                     u"windows"_s, count - i));
    vm.loaded = true;
    listChanged();
  }

  std::unique_ptr<DeviceSingleWidget> view;
  QStringList switched;
  QStringList details;
  int refreshes = 0;
};

// The width is a double so that a not-a-number width can be one of the cases.
struct WidthCase {
  double width;
  bool sidePanel;
  int column;
};

TEST(DeviceSingleWidthRule, ColumnFollowsTheOfferedWidthAndTheSidePanel) {
  // Without the side panel, 256 is kept for the two ad sides and the rest is held between 200 and
  // 532: 788 - 256 = 532, 700 - 256 = 444, 456 - 256 = 200, and 300 would give 44 but stays at
  // 200. With the panel nothing is set aside and the limits are 200 and 490, so 400 stays 400. NAN
  // falls back to the full 532.
  const WidthCase cases[] = {{1000, false, 532}, {788, false, 532}, {700, false, 444}, {456, false, 200},
                             {300, false, 200},  {1000, true, 490}, {490, true, 490},  {400, true, 400},
                             {120, true, 200},   {NAN, false, 532}};
  for (const WidthCase& c : cases) {
    EXPECT_EQ(DeviceSingleWidget::columnWidth(c.width, c.sidePanel), c.column) << c.width << " side " << c.sidePanel;
  }
  EXPECT_EQ(DeviceSingleWidget::fixedContentWidth(false), 532);
  EXPECT_EQ(DeviceSingleWidget::fixedContentWidth(true), 490);
}

TEST_F(DeviceSingleWidgetTest, ColumnWidthAdSlotsAndTheFixedGridWidth) {
  features = {item(PluginItemType::camera, u"Camera"_s), item(PluginItemType::file, u"Files"_s)};
  oneHost();
  DeviceSingleWidget& single = make(1000);
  ASSERT_NE(single.column(), nullptr);
  EXPECT_EQ(single.column()->width(), 532);
  ASSERT_NE(single.leftAd(), nullptr);
  ASSERT_NE(single.rightAd(), nullptr);
  EXPECT_EQ(single.leftAd()->positionKey(), u"VN_UIKIT_SIGLE-DEVICE_LEFT"_s);
  EXPECT_EQ(single.rightAd()->positionKey(), u"VN_UIKIT_SIGLE-DEVICE_RIGHT"_s);
  // The 82 from the top and the 15 towards the column are margins of the slot's layout; the outer
  // side has none, so left and right mirror each other.
  EXPECT_EQ(single.leftAd()->layout()->contentsMargins(), QMargins(0, 82, 15, 0));
  EXPECT_EQ(single.rightAd()->layout()->contentsMargins(), QMargins(15, 82, 0, 0));
  EXPECT_LE(single.leftAd()->adView()->maximumWidth(), 112);
  EXPECT_EQ(single.grid()->width(), 532);

  view->resize(700, 900);
  settle();
  EXPECT_EQ(single.column()->width(), 444);
  // The column shrinks to 444 but the grid takes its width from fixedContentWidth(), which depends
  // on the side panel alone.
  EXPECT_EQ(single.grid()->width(), 532) << "the grid keeps its width";
  view->resize(300, 900);
  settle();
  EXPECT_EQ(single.column()->width(), 200);

  // Opening the panel changes both rules at once: the grid goes from 532 to 490, and the ad slots
  // are removed and not just hidden, so their getters give null.
  single.setSidePanelOpen(true);
  view->resize(1000, 900);
  settle();
  EXPECT_EQ(single.column()->width(), 490);
  EXPECT_EQ(single.leftAd(), nullptr);
  EXPECT_EQ(single.rightAd(), nullptr);
  EXPECT_EQ(single.grid()->width(), 490);
}

TEST_F(DeviceSingleWidgetTest, AnAdShownOnceIsNotFetchedAgainWhenTheViewIsRebuilt) {
  auto tool = std::make_shared<CountingAdTool>();
  // Installed before the view is made, because the slots ask for their ads as they are built.
  AdDataTool::install(tool);
  oneHost();
  DeviceSingleWidget& single = make(1000);
  settle();
  EXPECT_EQ(tool->calls, (QStringList{u"VN_UIKIT_SIGLE-DEVICE_LEFT"_s, u"VN_UIKIT_SIGLE-DEVICE_RIGHT"_s}));
  // The fetched ad is kept in the device list's view model and not in the slot, which is what lets
  // it survive the slot being destroyed.
  ASSERT_TRUE(devices.getCacheAdInfo(u"VN_UIKIT_SIGLE-DEVICE_LEFT"_s));
  EXPECT_EQ(devices.getCacheAdInfo(u"VN_UIKIT_SIGLE-DEVICE_LEFT"_s)->title, u"ad-VN_UIKIT_SIGLE-DEVICE_LEFT"_s);

  single.rebuild();
  // Opening the panel destroys both slots and closing it makes new ones, so together with
  // rebuild() the slots are made afresh more than once with the same two calls recorded.
  single.setSidePanelOpen(true);
  single.setSidePanelOpen(false);
  settle();
  EXPECT_EQ(tool->calls.size(), 2) << "both keys are cached";
  ASSERT_NE(single.leftAd(), nullptr);
  // The new slot must show the cached ad, not merely skip the request.
  ASSERT_TRUE(single.leftAd()->adView()->currentAd());
  EXPECT_EQ(single.leftAd()->adView()->currentAd()->title, u"ad-VN_UIKIT_SIGLE-DEVICE_LEFT"_s);
}

TEST_F(DeviceSingleWidgetTest, NoHostShowsNothingUntilLoadedThenTheEmptyHostOffline) {
  // A feature and an app-list hook are supplied on purpose: the empty host must show neither grid
  // nor app list even though both would have something to show.
  features = {item(PluginItemType::camera, u"Camera"_s)};
  SingleDeviceServices::hooks().appList = [](QWidget* parent, const std::shared_ptr<VNHost>&, bool,
                                             std::function<void()>, int) { return new QWidget(parent); };
  DeviceSingleWidget& single = make(1000);
  // While the list is empty and not loaded the view builds no column at all, so an unfinished load
  // isn't shown as an offline host.
  EXPECT_EQ(single.header(), nullptr);
  EXPECT_EQ(single.column(), nullptr);

  vm.loaded = true;
  // Setting the flag is a plain assignment; the view that already exists is rebuilt after this
  // call, without the test calling rebuild().
  vm.setWakeupStatus();
  settle();
  ASSERT_NE(single.header(), nullptr);
  ASSERT_NE(single.preview(), nullptr);
  auto* card = qobject_cast<DeviceLastImagePluswWidget*>(single.preview());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isShown());
  // With no host at all, the view takes an empty one that counts as offline, so the card is
  // visible with the offline panel.
  EXPECT_FALSE(card->image()->isOnlineStyle());
  EXPECT_NE(qobject_cast<SingleDeviceDestopOfflineWidget*>(card->tilesLayer()), nullptr);
  EXPECT_EQ(single.grid(), nullptr);
  EXPECT_EQ(single.appList(), nullptr);
  EXPECT_EQ(single.cablePanel(), nullptr);
}

TEST_F(DeviceSingleWidgetTest, AnOnlineW7HostShowsTheWideCablePanel24Below) {
  auto host = put(accountHost(u"70"_s, u"w7 box"_s, true, u"pexaw7"_s));
  vm.loaded = true;
  listChanged();
  // The list is declared in the test and captured by reference; the hook is used by the view
  // later, including by rebuild(), so it must stay alive to the end of the test.
  QStringList built;
  SingleDeviceServices::hooks().cablePanel = [&built](QWidget* parent, const std::shared_ptr<VNHost>& shown) {
    built << shown->remoteId();
    auto* panel = new QWidget(parent);
    panel->setFixedHeight(60);
    return panel;
  };
  DeviceSingleWidget& single = make(1000);
  ASSERT_NE(single.cablePanel(), nullptr);
  EXPECT_EQ(built, QStringList{u"70"_s});
  // The panel lies below the app list if there is one and below the preview otherwise, so the gap
  // is measured from whichever is last.
  QWidget* above = single.appList() != nullptr ? single.appList() : single.preview();
  EXPECT_EQ(single.cablePanel()->y() - (above->geometry().bottom() + 1), 24);

  // The state is changed inside the shared host without any notice, so the view has to be rebuilt
  // by hand to see it.
  host->state->state = false;
  single.rebuild();
  EXPECT_EQ(single.cablePanel(), nullptr) << "offline";
}

// Follows the merging of the grid's items: control and watch are dropped because they belong to
// the preview, and the extendScreen entry from the feature list gives way to the one from the
// extendScreenItem hook. Of four features two remain, camera and the hook's item.
TEST_F(DeviceSingleWidgetTest, TheExtendedDisplayItemReplacesTheListedOneOnlyForAHostWithARemoteId) {
  features = {item(PluginItemType::camera, u"Camera"_s), item(PluginItemType::extendScreen, u"old"_s),
              item(PluginItemType::control, u"dropped"_s), item(PluginItemType::watch, u"dropped"_s)};
  SingleDeviceServices::hooks().extendScreenItem = [](const VNHost&) {
    return item(PluginItemType::extendScreen, u"Extended display"_s);
  };
  oneHost();
  DeviceSingleWidget& single = make(1000);
  ASSERT_EQ(single.gridItems().size(), 2);
  EXPECT_EQ(single.gridItems().at(0).type, PluginItemType::camera);
  EXPECT_EQ(single.gridItems().at(1).title, u"Extended display"_s);

  features = {item(PluginItemType::camera, u"Camera"_s)};
  single.rebuild();
  ASSERT_EQ(single.gridItems().size(), 2);
  // With no listed entry to replace, the hook's item goes to the end.
  EXPECT_EQ(single.gridItems().at(1).title, u"Extended display"_s) << "appended";

  // Without a host the view shows the empty one, whose remote id is empty, so only the camera
  // stays in the grid.
  mgr.clearData();
  listChanged();
  single.rebuild();
  EXPECT_EQ(single.gridItems().size(), 1) << "the empty host gets no extended-display item";
}

// Traces the tile's two directions. While the host is extending, a tap asks for confirmation and
// only the confirm callback stops it. Otherwise a tap awaits prepareExtendScreen, and only a true
// answer leads on to checkExtendScreenForApi with the fastcode.
TEST_F(DeviceSingleWidgetTest, TheExtendedDisplayTileStopsOnlyAfterConfirmingAndStartsOnlyWhenPrepared) {
  features = {item(PluginItemType::extendScreen, u"Extended display"_s)};
  auto host = oneHost();
  QStringList calls;
  std::function<void()> confirm;
  auto& hooks = SingleDeviceServices::hooks();
  hooks.showExtendScreenStopConfirm = [&](QWidget*, bool dismissOnTapOutside, std::function<void()> onConfirm) {
    calls << (dismissOnTapOutside ? u"confirm dismissible"_s : u"confirm modal"_s);
    // The callback is kept instead of run, so the test can look at the state between the question
    // and the answer.
    confirm = std::move(onConfirm);
  };
  hooks.extendScreenStop = [&] { calls << u"stop"_s; };
  bool prepared = false;
  hooks.prepareExtendScreen = [&](QWidget*, std::shared_ptr<VNHost> shown) -> QCoro::Task<bool> {
    calls << u"prepare "_s + shown->remoteId();
    co_return prepared;
  };
  hooks.checkExtendScreenForApi = [&](QWidget*, std::shared_ptr<VNHost> shown, QString fastcode) -> QCoro::Task<> {
    calls << u"check "_s + shown->remoteId() + u' ' + fastcode;
    co_return;
  };
  hooks.fastcode = [] { return u"123456789"_s; };
  QStringList registered;
  hooks.setStateForExtendScreen = [&](const QString& type, auto) { registered << type; };

  // Set before make(), as the tile chooses its action from the host's state.
  host->extendScreenNow = true;
  DeviceSingleWidget& single = make(1000);
  EXPECT_EQ(registered, QStringList{u"singleDevice"_s});
  auto* grid = qobject_cast<SingleDevicePlugsWidget*>(single.grid());
  ASSERT_NE(grid, nullptr);
  // The tracked value for stopping has a third part, and it is recorded at the tap, before the
  // confirmation.
  click(grid->tiles().at(0));
  EXPECT_EQ(tracks, QStringList{u"导航_设备|设备列表_副屏|结束"_s});
  EXPECT_EQ(calls, QStringList{u"confirm modal"_s}) << "cancelling leaves it running";
  ASSERT_TRUE(confirm);
  confirm();
  EXPECT_EQ(calls.last(), u"stop"_s);

  calls.clear();
  tracks.clear();
  host->extendScreenNow = false;
  single.rebuild();
  // rebuild() makes a new grid, so the earlier pointer must not be used any more and is fetched
  // again.
  grid = qobject_cast<SingleDevicePlugsWidget*>(single.grid());
  click(grid->tiles().at(0));
  // The start path is a coroutine, so the event loop is given a turn before the calls are
  // compared.
  settle();
  EXPECT_EQ(tracks, QStringList{u"导航_设备|设备列表_副屏"_s});
  EXPECT_EQ(calls, QStringList{u"prepare 11"_s}) << "no check after a failed prepare";
  // Registered once by make() and once by rebuild().
  EXPECT_EQ(registered.size(), 2) << "the hook is registered again";

  prepared = true;
  click(grid->tiles().at(0));
  settle();
  // The list still holds the first, refused attempt; the second adds its prepare and then the
  // check with the host's id and the fastcode.
  EXPECT_EQ(calls, (QStringList{u"prepare 11"_s, u"prepare 11"_s, u"check 11 123456789"_s}));

  EXPECT_FALSE(single.extendScreenLoading()->isVisible());
  host->extendScreenStarting = true;
  single.rebuild();
  EXPECT_TRUE(single.extendScreenLoading()->isVisible());
  EXPECT_EQ(single.extendScreenLoading()->text(), u"Starting extended display..."_s);
  // The overlay must cover the whole view, so nothing beneath it can be tapped while the screen
  // starts.
  EXPECT_EQ(single.extendScreenLoading()->geometry(), single.rect());
}

// With two hosts a tap goes straight to the other one and no menu opens; with one host there is
// nothing to switch to and the button is null.
TEST_F(DeviceSingleWidgetTest, TheSwitcherAlternatesTwoHostsAndHidesForOne) {
  hosts(2);
  DeviceSingleWidget& single = make(1000);
  SingleDeviceIconButton* button = single.header()->switcher()->button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->size(), QSize(32, 32));
  EXPECT_EQ(button->options().glyph, 59119);
  EXPECT_EQ(button->options().glyphSize, 22);
  EXPECT_EQ(button->tooltip()->options().message, u"Switch Device"_s);
  EXPECT_EQ(button->tooltip()->options().waitMs, 200);

  // Which of the two is shown first isn't assumed. The test remembers it and checks that two taps
  // lead away from it and back.
  const QString first = devices.singleHostRemoteId();
  click(button);
  settle();
  const QString second = devices.singleHostRemoteId();
  EXPECT_NE(second, first);
  EXPECT_EQ(PexaPopMenuMgr::instance().menu(), nullptr);
  // Fetched anew, since the switch rebuilds the header and the old button pointer may no longer be
  // valid.
  click(single.header()->switcher()->button());
  settle();
  EXPECT_EQ(devices.singleHostRemoteId(), first);
  EXPECT_EQ(tracks, (QStringList{u"设备_设备详情|切换设备"_s, u"设备_设备详情|切换设备"_s}));
  EXPECT_EQ(switched, (QStringList{second, first}));

  mgr.clearData();
  put(accountHost(u"9"_s, u"alone"_s));
  // Clearing and adding act on the cache only; the view learns of them through this call.
  listChanged();
  settle();
  EXPECT_EQ(single.header()->switcher()->button(), nullptr);
}

TEST_F(DeviceSingleWidgetTest, ThreeToTenHostsOpenANewestFirstMenuAndElevenAddTheListLink) {
  LogLines log;
  hosts(3);
  DeviceSingleWidget& single = make(1000);
  click(single.header()->switcher()->button());
  // The menu opens by way of the kit's manual clock, so it is moved by 0 to run what is due now,
  // without letting any time pass.
  advance(0);
  settle();
  ASSERT_NE(PexaPopMenuMgr::instance().menu(), nullptr);
  EXPECT_EQ(menuTitles(), (QStringList{u"host 3"_s, u"host 2"_s, u"host 1"_s}));
  EXPECT_EQ(PexaPopMenuMgr::instance().menu()->width(), 220);
  // Row 1 is the second newest, "host 2", whose remote id is "2".
  click(PexaPopMenuMgr::instance().menu()->row(1));
  settle();
  EXPECT_EQ(devices.singleHostRemoteId(), u"2"_s);
  EXPECT_EQ(switched, QStringList{u"2"_s});

  mgr.clearData();
  // Eleven hosts are one more than the menu lists, so it shows host 11 down to host 2 and the
  // oldest is reached only through the link.
  hosts(11);
  settle();
  click(single.header()->switcher()->button());
  advance(0);
  settle();
  const QStringList titles = menuTitles();
  ASSERT_EQ(titles.size(), 11);
  EXPECT_EQ(titles.first(), u"host 11"_s);
  EXPECT_EQ(titles.at(9), u"host 2"_s);
  EXPECT_EQ(titles.last(), u"<viewMoreDevices>"_s);
  QWidget* more = PexaPopMenuMgr::instance().menu()->findChild<QWidget*>(u"viewMoreDevicesRow"_s);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->height(), 32);
  // Clicks near the left edge at half of the row's height of 32, so the whole row has to react and
  // not just its text.
  click(more, QPoint(4, 16));
  settle();
  EXPECT_EQ(log.count(u"[switch_single_device_widget] [_onTapMoreDevice]"_s), 1);
  EXPECT_EQ(log.count(u"[switch_single_device_widget] [_onTapMoreDevice] removeEntry mounted true"_s), 1);
  // Following the link has three effects that must all be seen: the list form is shown, the
  // preference is stored as true, and the menu is closed.
  EXPECT_EQ(devices.listShowType(), DeviceListShowType::list);
  EXPECT_EQ(services->listStyle, std::optional<bool>(true));
  EXPECT_EQ(PexaPopMenuMgr::instance().menu(), nullptr);
}

struct WakeupCase {
  const char* os;
  bool online;
  bool shown;
};

// The rule needs both conditions, so the table varies each one: an offline Windows host and online
// hosts of three other systems all give false.
TEST_F(DeviceSingleWidgetTest, TheWakeupIconOnlyForAnOnlineWindowsHost) {
  const WakeupCase cases[] = {{"windows", true, true}, {"windows", false, false}, {"linux", true, false},
                              {"macos", true, false},  {"pexakvm", true, false}};
  for (const WakeupCase& c : cases) {
    auto host = accountHost(u"5"_s, u"h"_s, c.online, QString::fromLatin1(c.os));
    EXPECT_EQ(SingleDeviceHeaderWidget::showWakeup(*host), c.shown) << c.os << ' ' << c.online;
  }
  oneHost();
  EXPECT_NE(make(1000).header()->wakeupIcon(), nullptr);
}

TEST_F(DeviceSingleWidgetTest, TheMoreMenuRefreshesShowsDetailsAndOpensTheAddPageOnItsTab) {
  hosts(2);
  DeviceSingleWidget& single = make(1000);
  // Moves switchIndex to 1 first. Otherwise it would already be 0, and the reset by the Refresh
  // row below would prove nothing.
  click(single.header()->switcher()->button());
  settle();
  ASSERT_EQ(devices.switchIndex(), 1);
  const QString shown = devices.singleHostRemoteId();

  SingleDeviceMoreIconWidget* more = single.header()->moreIcon();
  EXPECT_EQ(more->button()->options().glyph, 59225);
  EXPECT_EQ(more->button()->options().glyphSize, 16);
  EXPECT_EQ(more->button()->tooltip()->options().message, u"More"_s);
  // Opens the menu and picks one row; each choice closes it, so every call starts with a fresh
  // menu. The titles are compared only for row 0, as they are the same each time. An ASSERT in a
  // lambda leaves the lambda only, and the test goes on.
  const auto choose = [this, more](int row) {
    click(more->button());
    advance(0);
    settle();
    ASSERT_NE(PexaPopMenuMgr::instance().menu(), nullptr);
    if (row == 0) {
      EXPECT_EQ(menuTitles(),
                (QStringList{u"Refresh"_s, u"Device details"_s, u"Add PC Device"_s, u"Add Mobile Device"_s}));
    }
    click(PexaPopMenuMgr::instance().menu()->row(row));
    settle();
  };
  choose(0);
  // Refresh returns to the first host as well as calling the refresh action.
  EXPECT_EQ(devices.switchIndex(), 0);
  EXPECT_EQ(refreshes, 1);
  choose(1);
  // The details action gets the host that was shown before the refresh, so resetting the index
  // alone does not change the shown host.
  EXPECT_EQ(details, QStringList{shown});
  choose(2);
  choose(3);
  // Both add rows open the same page with the same two tabs; only the index of the chosen tab
  // differs.
  EXPECT_EQ(pages, (QStringList{u"/addDevice pcDevice,mobileDevice tab 0"_s,
                                u"/addDevice pcDevice,mobileDevice tab 1"_s}));
}

// A host whose last picture is an asset, so it loads without the network.
std::shared_ptr<VNHost> pictured(std::shared_ptr<VNHost> host) {
  // Writes the asset's path where a host keeps the address of its background, and changes the
  // given host in place. A view built earlier needs a rebuild to pick it up.
  host->extend = QCborMap{{u"background"_s, QString::fromLatin1(DeviceLastRemoteImageWidget::kPlaceholderAsset)}};
  return host;
}

TEST_F(DeviceSingleWidgetTest, ThePreviewBlursAnOnlinePictureUntilATileIsHoveredAndDimsTheOthers) {
  // The picture is added before the view is built, so the first card already has it.
  auto host = pictured(oneHost());
  DeviceSingleWidget& single = make(1000);
  auto* card = qobject_cast<DeviceLastImagePluswWidget*>(single.preview());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->card()->height(), 240);
  EXPECT_EQ(card->card()->y(), 24);
  DeviceLastRemoteImageWidget* image = card->image();
  EXPECT_TRUE(image->hasBackgroundImage());
  EXPECT_NE(image->picture(), nullptr);
  // At rest the picture is blurred under a thin veil; hovering a tile sharpens it and dims the
  // other tile, and leaving undoes both. The state passes from the tile through the card to the
  // image, so all three are checked at each step.
  EXPECT_TRUE(image->isBlurred());
  EXPECT_DOUBLE_EQ(image->veilOpacity(), 0.12);
  EXPECT_DOUBLE_EQ(image->pictureOpacity(), 1.0);

  auto* online = qobject_cast<SingleDeviceDesktopOnlineWidget*>(card->tilesLayer());
  ASSERT_NE(online, nullptr);
  ASSERT_EQ(online->tiles().size(), 2);
  hover(online->tiles().at(0));
  EXPECT_TRUE(card->hovered());
  EXPECT_FALSE(image->isBlurred());
  EXPECT_FALSE(qobject_cast<SingleDeviceTile*>(online->tiles().at(0))->dimmed());
  EXPECT_TRUE(qobject_cast<SingleDeviceTile*>(online->tiles().at(1))->dimmed());
  unhover(online->tiles().at(0));
  EXPECT_FALSE(card->hovered());
  EXPECT_TRUE(image->isBlurred());
  EXPECT_FALSE(qobject_cast<SingleDeviceTile*>(online->tiles().at(1))->dimmed());
}

TEST_F(DeviceSingleWidgetTest, OfflinePicturesGoGreyHiddenWallpaperLoadsNothingAndPartnerHostsLookOnline) {
  auto offline = pictured(accountHost(u"3"_s, u"off"_s, false));
  DeviceLastRemoteImageWidget grey(offline, true, false, root());
  // An offline picture has lost its colour and is fainter (0.6 against 1.0), and its veil is
  // denser (0.16 against 0.12).
  EXPECT_TRUE(grey.isGrayImage());
  EXPECT_DOUBLE_EQ(grey.pictureOpacity(), 0.6);
  EXPECT_DOUBLE_EQ(grey.veilOpacity(), 0.16);

  // The second flag hides the wallpaper. The host still has a background, yet no picture is
  // requested, and with nothing to cover there is no veil or blur either.
  DeviceLastRemoteImageWidget hidden(offline, true, true, root());
  EXPECT_FALSE(hidden.hasBackgroundImage());
  EXPECT_EQ(hidden.picture(), nullptr) << "no picture request";
  EXPECT_FALSE(hidden.isBlurred());
  EXPECT_DOUBLE_EQ(hidden.veilOpacity(), 0);
  // These widgets are in no layout, so they need a size before their pixels can be examined.
  hidden.resize(200, 100);
  EXPECT_TRUE(shows(&hidden, DeviceLastRemoteImageWidget::kOfflineFrom, 40)) << "the grey gradient";

  auto partner = accountHost(u"4"_s, u"partner"_s, false);
  // The host's own state stays offline. Having an fcStateInfo is what makes it look online here,
  // even though that record is the same offline state.
  partner->fcStateInfo = partner->state;
  DeviceLastRemoteImageWidget blue(partner, true, false, root());
  blue.resize(200, 100);
  EXPECT_TRUE(blue.isOnlineStyle());
  EXPECT_TRUE(shows(&blue, vn::kit::theme(&blue).primaryPressed.rgba(), 40)) << "the blue gradient";
  DeviceLastImagePluswWidget partnerCard(partner, {PluginItemType::control, PluginItemType::watch}, 240, false, 24,
                                         root());
  EXPECT_NE(qobject_cast<SingleDeviceDesktopOnlineWidget*>(partnerCard.tilesLayer()), nullptr);

  std::function<void()> wallpaperChanged;
  SingleDeviceServices::hooks().watchHideDesktopWallpaper = [&wallpaperChanged](std::function<void()> changed) {
    wallpaperChanged = std::move(changed);
    // The returned pointer stands for the subscription; the watcher holds it, and its content has
    // no meaning.
    return std::make_shared<int>(0);
  };
  hideWallpaper = true;
  auto host = pictured(oneHost());
  auto* card = qobject_cast<DeviceLastImagePluswWidget*>(make(1000).preview());
  EXPECT_EQ(card->image()->picture(), nullptr);

  // The setting turned off later: the card's picture layer is built again with the picture.
  hideWallpaper = false;
  ASSERT_TRUE(wallpaperChanged);
  // Only the callback is run, with no notice from the device list, and `card` is still used
  // afterwards: the card replaces its picture layer itself and is not replaced. Hence
  // card->image() is asked for again instead of keeping an old image pointer.
  wallpaperChanged();
  settle();
  EXPECT_NE(card->image()->picture(), nullptr);
  EXPECT_TRUE(card->image()->isBlurred());
  EXPECT_NE(qobject_cast<SingleDeviceDesktopOnlineWidget*>(card->tilesLayer()), nullptr);
}

TEST_F(DeviceSingleWidgetTest, AConnectedHostShowsTheTakeoverBarAndAnOnlineHostWithoutItemsNoCard) {
  QStringList bars;
  SingleDeviceServices::hooks().takeoverBar = [&bars](QWidget* parent, const std::shared_ptr<VNHost>& host) {
    bars << host->remoteId();
    return new QWidget(parent);
  };
  auto host = oneHost();
  // Changed on the shared host before the view is made, because the card decides about the
  // takeover layer while it is built.
  host->isConnected = true;
  auto* card = qobject_cast<DeviceLastImagePluswWidget*>(make(1000).preview());
  EXPECT_NE(card->takeoverLayer(), nullptr);
  EXPECT_EQ(bars, QStringList{u"11"_s});

  SingleDeviceServices::hooks().pluginList = [](const VNHost&, bool) { return QList<PluginItemModel>{}; };
  // With no item for an online host the card takes no room at all: its height is 0, including the
  // 24 of space above.
  DeviceLastImagePluswWidget empty(host, {PluginItemType::control, PluginItemType::watch}, 240, false, 24, root());
  EXPECT_FALSE(empty.isShown());
  EXPECT_EQ(empty.height(), 0);
}

// The limit is counted from the accepted tap and includes the full second: at 1000 ms the second
// tap is still dropped, at 1001 ms the next one goes through. A dropped tap leaves one log line
// and is neither connected nor tracked.
TEST_F(DeviceSingleWidgetTest, TwoDesktopTapsWithinASecondOpenOneSession) {
  LogLines log;
  auto host = oneHost();
  auto* card = qobject_cast<DeviceLastImagePluswWidget*>(make(1000).preview());
  auto* online = qobject_cast<SingleDeviceDesktopOnlineWidget*>(card->tilesLayer());
  ASSERT_NE(online, nullptr);
  QWidget* desktop = online->tiles().at(0);
  click(desktop);
  advance(1000);
  click(desktop);
  EXPECT_EQ(connects, QStringList{u"PluginItemType.control 11"_s});
  EXPECT_EQ(log.count(u"[createSubWindow] not clickable"_s), 1);
  EXPECT_EQ(tracks, QStringList{u"导航_设备|设备列表_远程桌面"_s});
  advance(1);
  click(online->tiles().at(1));
  EXPECT_EQ(connects.last(), u"PluginItemType.watch 11"_s);
  EXPECT_EQ(tracks.last(), u"导航_设备|设备列表_桌面观看"_s);
}

// The view makes the card anew on every device-list notice and host switch; the tap guard and the
// hover of the card outlive those rebuilds.
TEST_F(DeviceSingleWidgetTest, TheTapGuardAndTheHoverOutliveRebuildsAndHostSwitches) {
  LogLines log;
  hosts(2);
  DeviceSingleWidget& single = make(1000);
  showRoot();
  // Walks down from the view on every call, since each rebuild destroys the tile that was there.
  // Gives null if the preview holds no online layer or no tile.
  const auto desktopTile = [&single] {
    auto* card = qobject_cast<DeviceLastImagePluswWidget*>(single.preview());
    auto* online = card ? qobject_cast<SingleDeviceDesktopOnlineWidget*>(card->tilesLayer()) : nullptr;
    return online ? online->tiles().value(0) : nullptr;
  };
  ASSERT_NE(desktopTile(), nullptr);
  const QString first = single.selector()->showSingleHost->remoteId();
  click(desktopTile());
  ASSERT_EQ(connects.size(), 1);

  // Emits the notice by itself, so the card is rebuilt though no host has changed.
  Q_EMIT devices.changed();
  settle();
  ASSERT_NE(desktopTile(), nullptr);
  // The clock since the accepted tap runs 500, then 500 + 400 = 900, then 900 + 200 = 1100 ms. The
  // taps at 500 and 900 are dropped, also on the other host's card, and the one at 1100 is
  // accepted. Dropped taps don't restart the second, or the last one would fail too.
  advance(500);
  click(desktopTile());
  EXPECT_EQ(connects.size(), 1) << "a tap on the rebuilt card within the second is dropped";

  // The switcher shows the other host; the card's guard is not reset by the switch.
  click(single.header()->switcher()->button());
  settle();
  ASSERT_NE(single.selector()->showSingleHost->remoteId(), first);
  advance(400);
  click(desktopTile());
  EXPECT_EQ(connects.size(), 1);
  EXPECT_EQ(log.count(u"[createSubWindow] not clickable"_s), 2);
  advance(200);
  click(desktopTile());
  EXPECT_EQ(connects.size(), 2) << "a second after the accepted tap";

  // The pointer rests on the desktop tile while the card is made anew: it stays sharp.
  pictured(single.selector()->showSingleHost);
  // The rebuild brings the picture in, as blurring can only be judged on a card that has one.
  Q_EMIT devices.changed();
  settle();
  // Moves the pointer itself instead of sending a hover event to one tile, because the tile is
  // about to be replaced and the new one has to find the pointer resting over it.
  QTest::mouseMove(desktopTile(), desktopTile()->rect().center());
  auto* card = qobject_cast<DeviceLastImagePluswWidget*>(single.preview());
  ASSERT_TRUE(card->hovered());
  Q_EMIT devices.changed();
  settle();
  // The card from before the notice is gone, so the pointer is refreshed before it is asked.
  card = qobject_cast<DeviceLastImagePluswWidget*>(single.preview());
  EXPECT_TRUE(card->hovered());
  EXPECT_FALSE(card->image()->isBlurred());
  // Once the pointer has gone, a new card is blurred again.
  QTest::mouseMove(root(), QPoint(2, 2));
  Q_EMIT devices.changed();
  settle();
  card = qobject_cast<DeviceLastImagePluswWidget*>(single.preview());
  EXPECT_FALSE(card->hovered());
  EXPECT_TRUE(card->image()->isBlurred());
}

// The tips are listed in the order in which they appear from top to bottom.
struct OfflineCase {
  const char* os;
  QStringList tips;
};

TEST_F(DeviceSingleWidgetTest, OfflineTipsBySystem) {
  // The two smart devices share a pair of tips about cable and network, the computers a single one
  // about power and login.
  const OfflineCase cases[] = {{"pexakvm", {u"Smart device offline"_s, u"Check cable and network"_s}},
                               {"pexaw7", {u"Smart device offline"_s, u"Check cable and network"_s}},
                               {"windows", {u"Device offline, power on and login"_s}},
                               {"linux", {u"Device offline, power on and login"_s}}};
  for (const OfflineCase& c : cases) {
    SingleDeviceDestopOfflineWidget panel(accountHost(u"8"_s, u"o"_s, false, QString::fromLatin1(c.os)), root());
    QStringList shown;
    for (auto* line : panel.findChildren<QLabel*>(u"offlineTip"_s)) shown << line->text();
    EXPECT_EQ(shown, c.tips) << c.os;
    // No hardware source is installed here, so no power-on control takes the place of the tips.
    EXPECT_EQ(panel.powerOn(), nullptr);
  }
}

// Knows hardware for the remote id "8" alone and gives null for any other, which is the answer for
// a host with nothing bound.
class BoundHardware final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override { co_return true; }
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override {
    return remoteId == u"8"_s ? std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(
                                    QCborMap{{u"device_id"_s, 7}, {u"isenable"_s, true}, {u"sn"_s, u"S7"_s}}))
                              : nullptr;
  }
};

TEST_F(DeviceSingleWidgetTest, BoundHardwareShowsThePowerOnControlInItsTextFormInsteadOfTheTips) {
  host_sources::setHardwareSource(std::make_shared<BoundHardware>());
  SingleDeviceDestopOfflineWidget panel(accountHost(u"8"_s, u"o"_s, false), root());
  // Taken back as soon as the panel is built, since the source is shared by the whole process and
  // a later test must not see it. The checks below still hold, so the panel has read what it needs
  // in its constructor.
  host_sources::setHardwareSource(nullptr);
  auto* power = qobject_cast<PoweronIconWidget*>(panel.powerOn());
  ASSERT_NE(power, nullptr);
  EXPECT_FALSE(power->options().isIconOnly);
  EXPECT_EQ(power->options().iconSize, 26);
  EXPECT_EQ(power->options().color, QColor(Qt::white));
  EXPECT_TRUE(panel.findChildren<QLabel*>(u"offlineTip"_s).isEmpty());
}

TEST_F(DeviceSingleWidgetTest, EveryNoticeOfTheDeviceListMakesANewSelectorRecordAndBuild) {
  oneHost();
  DeviceSingleWidget& single = make(1000);
  // Holding the old record keeps it alive, so the comparison below can't be fooled by a new one
  // placed at the same memory.
  const auto first = single.selector();
  const int builds = single.builds();
  Q_EMIT devices.changed();
  Q_EMIT devices.changed();
  settle();
  // A notice only marks the view for building and the build runs on the event loop, so several
  // notices before settle() cost one build.
  EXPECT_EQ(single.builds(), builds + 1) << "two notices in one turn build once";
  EXPECT_NE(single.selector(), first);
  EXPECT_EQ(single.selector()->showSingleHost->remoteId(), u"11"_s);

  // Destroyed before the new hooks are set, so that its own clearing isn't recorded among those of
  // the second view.
  view.reset();
  int hooked = 0;
  std::function<void(std::function<void()>)> hook;
  SingleDeviceServices::hooks().setStateForExtendScreen = [&hook](const QString&, auto given) { hook = given; };
  QStringList cleared;
  SingleDeviceServices::hooks().clearStateForExtendScreen = [&cleared](const QString& type) { cleared << type; };
  DeviceSingleWidget& again = make(1000);
  ASSERT_TRUE(hook);
  const int before = again.builds();
  // The registered function takes a change to carry out, runs it once and rebuilds the view
  // afterwards, like a state setter.
  hook([&hooked] { ++hooked; });
  settle();
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(again.builds(), before + 1);
  // Destroying the view must take the registration back under the same key, or the hook would
  // later call into a view that is gone.
  view.reset();
  EXPECT_EQ(cleared, QStringList{u"singleDevice"_s}) << "removed with the view";
}

struct ShapeCase {
  int count;
  double width;
  int columns;
  double ratio;
};

TEST(SingleDevicePlugsShape, ColumnsAndRatios) {
  // With two to five tiles they share one row: a tile is (width - 15 * (count - 1)) / count wide
  // and 64 high, so three at 532 give (532 - 30) / 3 / 64 = 2.6146 and five give 472 / 5 / 64 =
  // 1.475. One tile, or more than five, uses five columns and the set ratio 1.46, so a lone tile
  // isn't stretched over the row.
  const ShapeCase cases[] = {{1, 532, 5, 1.46},  {2, 532, 2, (532 - 15) / 2.0 / 64}, {3, 532, 3, 2.6145833333333335},
                             {5, 532, 5, 1.475}, {6, 532, 5, 1.46},                   {11, 490, 5, 1.46},
                             {4, 490, 4, (490 - 45) / 4.0 / 64}};
  for (const ShapeCase& c : cases) {
    const SingleDevicePlugsWidget::Shape shape = SingleDevicePlugsWidget::shape(c.count, c.width);
    EXPECT_EQ(shape.columns, c.columns) << c.count;
    EXPECT_NEAR(shape.ratio, c.ratio, 1e-9) << c.count;
  }
  // No tiles means no columns, so a caller must not divide by this number.
  EXPECT_EQ(SingleDevicePlugsWidget::shape(0, 532).columns, 0);
}

TEST_F(DeviceSingleWidgetTest, TheGridLaysOutItsTilesWithTheirGaps) {
  auto host = oneHost();
  const auto grid = [&](int count) {
    QList<PluginItemModel> items;
    for (int i = 0; i < count; ++i) items << item(PluginItemType::file, u"F"_s + QString::number(i));
    auto widget = std::make_unique<SingleDevicePlugsWidget>(host, items, nullptr, false, 532, root());
    widget->show();
    widget->adjustSize();
    settle();
    return widget;
  };
  auto three = grid(3);
  EXPECT_EQ(three->tiles().at(0)->height(), 64);
  // right() is the last column inside the tile, so one more is subtracted to get the true gap of
  // 15.
  EXPECT_EQ(three->tiles().at(1)->x() - three->tiles().at(0)->geometry().right() - 1, 15);
  auto one = grid(1);
  // A single tile is as wide as one of five: 532 minus four gaps of 15 is 472, a fifth of it 94.4,
  // cut to 94.
  EXPECT_EQ(one->tiles().at(0)->width(), static_cast<int>((532 - 60) / 5.0));
  auto six = grid(6);
  // The sixth tile opens the second row, so it lines up with the first one; the gap between rows
  // is 8, smaller than the 15 between columns.
  EXPECT_EQ(six->tiles().at(5)->x(), six->tiles().at(0)->x());
  EXPECT_EQ(six->tiles().at(5)->y() - six->tiles().at(0)->geometry().bottom() - 1, 8);
}

TEST_F(DeviceSingleWidgetTest, PortForwardOpensItsSettingsWithoutConnectingAndTheCameraConnects) {
  QStringList settings;
  SingleDeviceServices::hooks().showPortForwardSettings = [&settings](QWidget*, const PluginItemModel& model,
                                                                      const std::shared_ptr<VNHost>& host) {
    settings << toString(model.type) + u' ' + host->remoteId();
  };
  features = {item(PluginItemType::portforward, u"Port forwarding"_s), item(PluginItemType::camera, u"Camera"_s)};
  oneHost();
  DeviceSingleWidget& single = make(1000);
  auto* grid = qobject_cast<SingleDevicePlugsWidget*>(single.grid());
  ASSERT_NE(grid, nullptr);
  click(grid->tiles().at(0));
  EXPECT_EQ(settings, QStringList{u"PluginItemType.portforward 11"_s});
  // The connect hook is called for port forwarding as well, but with a gate that opens the
  // settings and answers false. The settings entry and the " gated" mark therefore come from the
  // same tap.
  EXPECT_EQ(connects, QStringList{u"PluginItemType.portforward 11 gated"_s});
  EXPECT_EQ(tracks, QStringList{u"导航_设备|设备列表_端口映射"_s});
  click(grid->tiles().at(1));
  // The camera's entry has no " gated" mark: its gate, if it has one, let the connection through.
  EXPECT_EQ(connects.last(), u"PluginItemType.camera 11"_s);
  EXPECT_EQ(tracks.last(), u"导航_设备|设备列表_远程摄像头"_s);
}

}  // namespace
}  // namespace single_device_test
