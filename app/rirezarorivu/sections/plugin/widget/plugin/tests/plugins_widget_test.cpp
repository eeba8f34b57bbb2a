// The feature tiles and the host feature panel, driven through their widgets.
#include <QtCore/QCoreApplication>
#include <QtCore/QVariantAnimation>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

#include "device_app_list_widget.h"
#include "device_tag_widgets.h"
#include "device_wakeup_widget.h"
#include "extend_screen_controlled.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "icon/glyph_icon.h"
#include "mixin_flash_transfer.h"
#include "vn_event_bus.h"
#include "plug_item_widget.h"
#include "plugin_panel_fixture.h"
#include "plugin_view_model_extension.h"
#include "plugins_widget.h"
#include "stack_page/pexa_empty_widget.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;
using namespace plugin_panel_test;
using vn::kit::test::KitTest;

namespace {

// Leaves `tips` unset, and a tile made from such a model has no tooltip.
PluginItemModel item(PluginItemType type, const QString& title, bool disabled = false) {
  PluginItemModel model;
  model.type = type;
  model.title = title;
  model.iconData = 59254;
  model.isDisabled = disabled;
  return model;
}

// Declares every feature supported. The log tile below is made without a check and gets "(Coming
// soon)" added to its label.
const PluginItemModel::FeatureSupportCheck kAll = [](PluginType) { return true; };

class PlugItemTest : public PanelTest {};

// Being disabled shows in three ways: the icon is drawn at alpha 100 instead of 255, the cursor is
// the forbidden one, and a click on the face does not reach `onTap`.
TEST_F(PlugItemTest, ADisabledTileIsDimmedForbiddenAndIgnoresTaps) {
  showRoot();
  int taps = 0;
  auto* tile = new PlugItemWidget({.itemModel = item(PluginItemType::watch, u"Desktop Watch"_s, true),
                                   .onTap = [&taps](const PluginItemModel&) { ++taps; },
                                   .supportCheck = kAll},
                                  root());
  tile->resize(130, 65);
  tile->show();
  EXPECT_TRUE(tile->isDisabledTile());
  EXPECT_EQ(tile->iconAlpha(), 100);
  EXPECT_EQ(tile->face()->cursor().shape(), Qt::ForbiddenCursor);
  click(tile->face());
  EXPECT_EQ(taps, 0);
  // The counterpart shares the counter. Its count of 1 proves that click() does reach a face, so
  // the 0 above comes from the disabled state and not from a click that went nowhere.
  auto* enabled = new PlugItemWidget({.itemModel = item(PluginItemType::watch, u"Desktop Watch"_s),
                                      .onTap = [&taps](const PluginItemModel&) { ++taps; },
                                      .supportCheck = kAll},
                                     root());
  enabled->resize(130, 65);
  enabled->show();
  EXPECT_EQ(enabled->iconAlpha(), 255);
  EXPECT_EQ(enabled->face()->cursor().shape(), Qt::PointingHandCursor);
  click(enabled->face());
  EXPECT_EQ(taps, 1);
}

// `isExtendScreenNow` overrules the model for ordinary tiles: `watch` has isDisabled false and
// still ends up disabled. The extended-screen tile is exempt, so that the session can be ended
// from it, and follows its model's flag in both cases.
TEST_F(PlugItemTest, ServingAsExtendedScreenDisablesEveryOtherTile) {
  PlugItemWidget watch({.itemModel = item(PluginItemType::watch, u"Desktop Watch"_s), .isExtendScreenNow = true,
                        .supportCheck = kAll});
  PlugItemWidget extend({.itemModel = item(PluginItemType::extendScreen, u"End Extended"_s), .isExtendScreenNow = true,
                         .supportCheck = kAll});
  PlugItemWidget extendDisabled({.itemModel = item(PluginItemType::extendScreen, u"Ending"_s, true),
                                 .isExtendScreenNow = true, .supportCheck = kAll});
  EXPECT_TRUE(watch.isDisabledTile());
  EXPECT_FALSE(extend.isDisabledTile());
  EXPECT_TRUE(extendDisabled.isDisabledTile()) << "the extended-screen tile keeps its own state";
}

// Missing support changes the label and nothing else that is tested here: the tap is still
// delivered, unlike on a disabled tile.
TEST_F(PlugItemTest, AnUnsupportedItemSaysComingSoonAndStillTaps) {
  showRoot();
  int taps = 0;
  auto* log = new PlugItemWidget({.itemModel = item(PluginItemType::log, u"Log"_s),
                                  .onTap = [&taps](const PluginItemModel&) { ++taps; }},
                                 root());
  log->resize(130, 65);
  log->show();
  EXPECT_EQ(log->label(), u"Log(Coming soon)"_s);
  click(log->face());
  EXPECT_EQ(taps, 1);
  PlugItemWidget watch({.itemModel = item(PluginItemType::watch, u"Desktop Watch"_s), .supportCheck = kAll});
  EXPECT_EQ(watch.label(), u"Desktop Watch"_s);
  EXPECT_EQ(watch.findChild<QWidget*>(u"plugItemTooltip"_s), nullptr) << "no tips, no tooltip";
  PluginItemModel tipped = item(PluginItemType::extendScreen, u"2nd Monitor"_s, true);
  // The tooltip is a child widget with a fixed object name, so the test can look for it without
  // hovering.
  tipped.tips = u"Requires Win10+ or macOS13+"_s;
  PlugItemWidget withTips({.itemModel = tipped, .supportCheck = kAll});
  EXPECT_NE(withTips.findChild<QWidget*>(u"plugItemTooltip"_s), nullptr);
}

// The taps come at 0, 100 and 400 ms of the test clock. The second falls within the quarter second
// after the first and is dropped; the third is 300 ms after the dropped tap, so it counts
// whichever of the two the lock is measured from.
TEST_F(PlugItemTest, TapsWithinAQuarterSecondCountOnce) {
  showRoot();
  int taps = 0;
  auto* tile = new PlugItemWidget({.itemModel = item(PluginItemType::camera, u"Camera"_s),
                                   .onTap = [&taps](const PluginItemModel& m) {
                                     EXPECT_EQ(m.type, PluginItemType::camera);
                                     ++taps;
                                   },
                                   .supportCheck = kAll},
                                  root());
  tile->resize(130, 65);
  tile->show();
  click(tile->face());
  advance(100);
  click(tile->face());
  EXPECT_EQ(taps, 1) << "100 ms apart";
  advance(300);
  click(tile->face());
  EXPECT_EQ(taps, 2) << "300 ms apart";
}

TEST_F(PlugItemTest, TheDesktopButtonTintsOnHoverAndReportsLeavingWhenBlurred) {
  showRoot();
  QStringList calls;
  const QColor tint = QColor::fromRgba(0xFF2040C0);
  auto* button = new DesktopPlugItemWidget({.itemModel = item(PluginItemType::control, u"Desktop Control"_s),
                                            .onTap = [&calls](const PluginItemModel&) { calls << u"tap"_s; },
                                            .onHoverEnter = [&calls](const PluginItemModel&) { calls << u"enter"_s; },
                                            .onHoverExit = [&calls](const PluginItemModel&) { calls << u"exit"_s; },
                                            .hoverColor = tint},
                                           root());
  button->resize(100, 64);
  button->show();
  hover(button, QPoint(2, 2));
  EXPECT_TRUE(button->isHovered());
  EXPECT_RGB(pixel(button, QPoint(2, 2)), tint.rgb());
  unhover(button);
  EXPECT_FALSE(button->isHovered());
  // Blurring does not silence the button: the second "enter" and "exit" and the final "tap" in the
  // expected list all arrive while it is blurred.
  button->setBlurred(true);
  hover(button, QPoint(2, 2));
  unhover(button);
  EXPECT_TRUE(button->isBlurred());
  click(button);
  EXPECT_EQ(calls, (QStringList{u"enter"_s, u"exit"_s, u"enter"_s, u"exit"_s, u"tap"_s}));
}

// ---- the panel ----

class PluginsPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    showRoot();
    root()->resize(1200, 900);
    // hooks() hands out shared state, and the lambdas below capture this fixture. TearDown
    // therefore has to clear them before the fixture goes away.
    PluginsWidgetServices& hooks = PluginsWidgetServices::hooks();
    hooks.track = [this](const QString& page, const QString& action) { tracks << page + u'|' + action; };
    hooks.openUrl = [this](const QString& url) { opened << url; };
    // Stands in for the connection and records the request. A gate that returns false adds "
    // gated" to the entry instead of suppressing it, so tests can see refused connections as well.
    hooks.pluginItemConnect = [this](QWidget*, std::shared_ptr<VNHost> host, PluginItemModel model,
                                     std::function<bool()> gate) -> QCoro::Task<> {
      // An empty std::function throws when called, so a missing gate has to be caught here and
      // counts as permission.
      const bool go = gate ? gate() : true;
      connects << toString(model.type) + u' ' + host->remoteId() + (go ? u""_s : u" gated"_s);
      co_return;
    };
    hooks.showPortForwardSettings = [this](QWidget*, const PluginItemModel&, const std::shared_ptr<VNHost>& host) {
      dialogs << u"portForward "_s + host->remoteId();
    };
    hooks.loadDetail = [this](std::shared_ptr<VNHost> host) -> QCoro::Task<> {
      loads << host->name();
      co_return;
    };
    hooks.pushPage = [this](QWidget*, QWidget* page, const QString& route) {
      pages << route;
      // No navigator takes the page over in the tests, so the stub deletes it and keeps the route
      // alone.
      delete page;
    };
    // Comes back as the second half of "c7 111222333" in the extended-screen check.
    hooks.fastcode = [] { return u"111222333"_s; };
  }
  void TearDown() override {
    // The panel is owned by this pointer but is also a Qt child of root(). If root() were
    // destroyed first, it would delete the panel and the pointer would delete it again.
    panel.reset();
    PluginsWidgetServices::hooks() = {};
    PanelTest::TearDown();
  }
  // Repeats because handling one event can post another. It does not wait for time to pass, so
  // tests that need an animation to finish use qWaitFor instead.
  static void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }
  // Selects the host in the view model before building the panel, so both agree from the start.
  // The new panel is complete before reset() deletes the previous one, so on a second call the two
  // exist side by side for a moment.
  PluginsWidget* make(std::shared_ptr<VNHost> selected, bool pushed = false, bool close = true) {
    vm.setSelectedHost(selected);
    PluginsWidget::Options options;
    options.host = selected;
    options.showCloseButton = close;
    options.onClose = [this] { ++closes; };
    options.isPushedPage = pushed;
    options.hostManagerVm = &vm;
    panel.reset(new PluginsWidget(std::move(options), root()));
    // The width of 300 is what the slide tests count in: hostDetailLeft() is 300 with the detail
    // out of view and 0 with it fully in.
    panel->setGeometry(0, 0, 300, 860);
    panel->show();
    settle();
    return panel.get();
  }
  // Gives null if no child has this name or if it is of another type than T. Many tests use that
  // to prove that a part is absent.
  template <class T = QWidget>
  T* find(const QString& name) const {
    return panel->findChild<T*>(name);
  }
  QList<PlugItemWidget*> tiles() const { return panel->findChildren<PlugItemWidget*>(); }
  // Gives null when the grid has no tile of this type, so a test that clicks the result needs a
  // host that offers the feature.
  PlugItemWidget* tile(PluginItemType type) const {
    for (PlugItemWidget* t : tiles()) {
      if (t->itemModel().type == type) return t;
    }
    return nullptr;
  }

  // Declared in the order of dependence: `groups` uses `mgr`, `vm` uses both and the panel uses
  // `vm`. Destruction in reverse order keeps the references valid.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  std::unique_ptr<PluginsWidget> panel;
  // Filled by the hooks in call order, so comparing a whole list also proves that no further call
  // was made.
  QStringList tracks, opened, connects, dialogs, loads, pages;
  int closes = 0;
};

TEST_F(PluginsPanelTest, AnOnlineWindowsHostShowsItsBarGridAppsWakeUpAndExtensions) {
  make(host(u"7"_s, u"Office PC"_s, u"windows"_s, every(), true, true));
  auto* title = find<QLabel>(u"pluginsTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), u"Office PC"_s);
  EXPECT_EQ(title->font().pixelSize(), 18);
  auto* details = find(u"pluginsDetails"_s);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->toolTip(), u"Details"_s);
  auto* glyph = find<GlyphIcon>(u"pluginsOsGlyph"_s);
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->paintColor().rgba(), 0xFF00B42Au);
  EXPECT_EQ(find(u"pluginsOffline"_s), nullptr);
  const QList<PlugItemWidget*> grid = tiles();
  // Seven tiles need both the full feature set and the extended-screen bit that the last argument
  // of host() sets.
  ASSERT_EQ(grid.size(), 7);
  EXPECT_EQ(grid.at(0)->y(), grid.at(1)->y()) << "two columns";
  EXPECT_LT(grid.at(0)->x(), grid.at(1)->x());
  // The third tile starts under the first, which proves the wrap after two tiles.
  EXPECT_EQ(grid.at(2)->x(), grid.at(0)->x());
  // Allows one pixel for integer rounding: a tile 131 wide and 65 high gives |131 - 130| = 1 and
  // passes.
  EXPECT_LE(std::abs(grid.at(0)->width() - 2 * grid.at(0)->height()), 1) << "tiles twice as wide as high";
  EXPECT_NE(find<DeviceAppListWidget>(u"pluginsAppList"_s), nullptr);
  EXPECT_NE(find<DeviceWakeupWidget>(u"pluginsWakeup"_s), nullptr);
  auto* heading = find<QLabel>(u"pluginsExtensionsHeading"_s);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text(), u"Extensions"_s);
  EXPECT_EQ(panel->findChildren<QWidget*>(u"extendFunctionItem"_s).size(), 3);
  QTest::mouseClick(find(u"pluginsClose"_s), Qt::LeftButton);
  EXPECT_EQ(closes, 1);
}

TEST_F(PluginsPanelTest, AnOfflineHostWithoutDesktopShowsItsPictureGreyAndOffline) {
  make(host(u"8"_s, u"Cold PC"_s, u"windows"_s, {.file = true}, false));
  auto* picture = find(u"pluginsLastImage"_s);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->height(), 120);
  EXPECT_TRUE(tiles().isEmpty()) << "no grid while offline";
  EXPECT_EQ(find(u"pluginsAppList"_s), nullptr);
  auto* glyph = find<GlyphIcon>(u"pluginsOsGlyph"_s);
  ASSERT_NE(glyph, nullptr);
  // This is the green that the online test requires. The exact offline colour is left open.
  EXPECT_NE(glyph->paintColor().rgba(), 0xFF00B42Au);
  auto* offline = find<DeviceSignWidget>(u"pluginsOffline"_s);
  ASSERT_NE(offline, nullptr);
  EXPECT_EQ(offline->text(), u"Offline"_s);
}

TEST_F(PluginsPanelTest, ThisDeviceAndNoHost) {
  // The id "-1" makes this host the local device. All features are on, yet no tile may appear, so
  // the missing grid below is not due to missing features.
  auto self = host(u"-1"_s, u"This PC"_s, u"windows"_s, every());
  make(self);
  auto* sign = find<DeviceSignWidget>(u"pluginsThisDevice"_s);
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->text(), u"This Device"_s);
  EXPECT_EQ(find(u"pluginsDetails"_s), nullptr);
  EXPECT_TRUE(tiles().isEmpty());

  // The panel is not rebuilt through make(): its options still name the old host, so the empty
  // content shows that it follows the view model's selection.
  vm.setSelectedHost(nullptr);
  settle();
  EXPECT_NE(find(u"pluginsClose"_s), nullptr);
  EXPECT_EQ(find(u"pluginsTitle"_s), nullptr);
  EXPECT_NE(panel->findChild<PexaEmptyWidget*>(), nullptr);

  ExpandEmptyWidget empty([this] { ++closes; });
  auto* emptyGlyph = empty.findChild<GlyphIcon*>(u"expandEmptyGlyph"_s);
  ASSERT_NE(emptyGlyph, nullptr);
  EXPECT_EQ(emptyGlyph->options().icon.codePoint(), 59193);
  EXPECT_EQ(emptyGlyph->options().size, 48);
}

TEST_F(PluginsPanelTest, TapsOpenTheFeatureTheDialogOrTheExtendedScreen) {
  auto win = host(u"7"_s, u"Office PC"_s, u"windows"_s, every(), true, true);
  make(win);
  // This tap leaves an entry in both lists: the connection is requested but its gate refuses, and
  // the settings dialog opens.
  QTest::mouseClick(tile(PluginItemType::portforward)->face(), Qt::LeftButton);
  EXPECT_EQ(dialogs, QStringList{u"portForward 7"_s});
  EXPECT_EQ(connects, QStringList{u"PluginItemType.portforward 7 gated"_s});
  QTest::mouseClick(tile(PluginItemType::camera)->face(), Qt::LeftButton);
  EXPECT_EQ(connects.last(), u"PluginItemType.camera 7"_s);
  EXPECT_TRUE(tracks.contains(u"导航_设备|设备列表_远程摄像头"_s));

  QStringList checks;
  ExtendScreenModel::share().services().checkExtendScreenForApi =
      [&checks](QString client, QString self) -> QCoro::Task<std::optional<ExtendScreenApiInfo>> {
    // Recorded before the first suspension, so the entry exists as soon as the click returns and
    // `checks` is not touched after that.
    checks << client + u' ' + self;
    // Keeps the check pending for the rest of the test, so the start cannot finish and the loading
    // cover is still there to be found.
    co_await vn::toolkit::sleepFor(3'600'000);
    co_return std::nullopt;
  };
  // Emptied so that the count of 2 below comes from this tap alone.
  tracks.clear();
  QTest::mouseClick(tile(PluginItemType::extendScreen)->face(), Qt::LeftButton);
  EXPECT_EQ(checks, QStringList{u"c7 111222333"_s});
  EXPECT_EQ(tracks.count(u"导航_设备|设备列表_副屏"_s), 2) << "once by the start, once as the tile's event";
  settle();
  EXPECT_NE(panel->findChild<ExtendScreenLoading*>(), nullptr) << "the starting host is covered";
  ExtendScreenModel::share().unInit();
  setLocalSupport(true);

  vm.setSelectedHost(nullptr);
  // Calls the handler directly, as for a tap that arrives after the selection is gone. The item is
  // built from `win`, which this test still holds, but the handler goes by the view model and logs
  // that there is no host.
  panel->handleExtendFunctionItemTap(*PluginViewModelExtension::getExtendScreenPluginItemModel(*win, false));
  EXPECT_TRUE(logs.has(u"[extend_screen] current host is null!"_s));
}

TEST_F(PluginsPanelTest, AnExtensionTapWithinTheLockDoesNothing) {
  make(host(u"7"_s, u"Office PC"_s, u"windows"_s, every()));
  const QList<QWidget*> extensions = panel->findChildren<QWidget*>(u"extendFunctionItem"_s);
  ASSERT_EQ(extensions.size(), 3);
  QTest::mouseClick(extensions.at(0), Qt::LeftButton);
  advance(100);
  // A different extension is tapped 100 ms after the first and is dropped too, so the lock is
  // shared by the items and not kept for each one.
  QTest::mouseClick(extensions.at(2), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened.at(0).contains(u"type%3Dlog"_s));
  // The next tap comes 250 ms after the accepted one but just 150 ms after the dropped one. That
  // it works shows that a dropped tap does not start a new quarter second.
  advance(150);
  QTest::mouseClick(extensions.at(2), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened.at(1).contains(u"/TLnScy?userid=42"_s));
}

TEST_F(PluginsPanelTest, TheDetailsSlideInOrArePushed) {
  make(host(u"7"_s, u"Office PC"_s, u"windows"_s, every()));
  EXPECT_EQ(panel->hostDetailLeft(), 300);
  QTest::mouseClick(find(u"pluginsDetails"_s), Qt::LeftButton);
  // The slide runs as a real animation, so the test waits for the end position instead of calling
  // settle().
  EXPECT_TRUE(QTest::qWaitFor([this] { return panel->hostDetailLeft() == 0; }, 5000));
  EXPECT_TRUE(vm.showHostDetailPopup2());
  EXPECT_TRUE(tracks.contains(u"设备_设备详情|更多"_s));
  auto* detail = find(u"pluginsHostDetail"_s);
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_EQ(detail->x(), 0);

  make(host(u"9"_s, u"Pushed PC"_s, u"windows"_s, every()), true);
  EXPECT_TRUE(logs.has(u"[plugins_widget] [loadHostDetail] widget.host.name: Pushed PC"_s));
  // The list holds the pushed host alone, so the side panel above did not load details through
  // this hook, not even when its detail slid in.
  EXPECT_EQ(loads, QStringList{u"Pushed PC"_s});
  EXPECT_EQ(find(u"pluginsHostDetail"_s), nullptr) << "no slide-in in a pushed panel";
  QTest::mouseClick(find(u"pluginsDetails"_s), Qt::LeftButton);
  EXPECT_EQ(pages, QStringList{u"/hostDetailWidget"_s});
}

TEST_F(PluginsPanelTest, TheDetailFlagOfALaterViewModelChangeSlidesTheDetailInOnce) {
  make(host(u"7"_s, u"Office PC"_s, u"windows"_s, every()));
  auto* slide = panel->findChild<QVariantAnimation*>(u"pluginsDetailSlide"_s);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->duration(), 300);
  EXPECT_EQ(panel->hostDetailLeft(), 300);
  // Another panel of the page left the detail open: the shown panel follows the view model.
  vm.setShowHostDetailPopup2(true);
  // Waiting for Running has to come first: the animation is also Stopped before it starts, so the
  // second wait alone could succeed at once.
  EXPECT_TRUE(QTest::qWaitFor([slide] { return slide->state() == QAbstractAnimation::Running; }, 1000));
  EXPECT_TRUE(QTest::qWaitFor([slide] { return slide->state() == QAbstractAnimation::Stopped; }, 5000));
  EXPECT_EQ(panel->hostDetailLeft(), 0);
  // Further changes leave an open detail where it is.
  Q_EMIT vm.changed();
  settle();
  EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(panel->hostDetailLeft(), 0);

  // Without the flag a change moves nothing.
  vm.setShowHostDetailPopup2(false);
  // The flag is cleared before this panel is built, so it starts closed and the change that
  // follows gives it no reason to open.
  make(host(u"8"_s, u"Lab PC"_s, u"windows"_s, every()));
  Q_EMIT vm.changed();
  settle();
  EXPECT_EQ(panel->hostDetailLeft(), 300);
}

TEST_F(PluginsPanelTest, TheDetailSlideEasesOutOnceOnTheWayInAndInOnTheWayOut) {
  make(host(u"7"_s, u"Office PC"_s, u"windows"_s, every()));
  auto* slide = panel->findChild<QVariantAnimation*>(u"pluginsDetailSlide"_s);
  ASSERT_NE(slide, nullptr);
  // Worked through with the rounding: 150 ms forward is 300 x 0.5³ = 37.5, so 38; 60 ms is 300 x
  // 0.8³ = 153.6, so 154. Backward, 150 ms gives 300 x (1 - 0.5³) = 262.5, so 263, and 240 ms
  // gives 300 x (1 - 0.8³) = 146.4, so 146.
  struct Case {
    QAbstractAnimation::Direction direction;
    int ms;
    int left;
  };
  // 300 x (1 - curve(ms / 300)): out-cubic forward, in-cubic back.
  for (const Case& c : {Case{QAbstractAnimation::Forward, 150, 38}, Case{QAbstractAnimation::Forward, 60, 154},
                        Case{QAbstractAnimation::Forward, 300, 0}, Case{QAbstractAnimation::Backward, 150, 263},
                        Case{QAbstractAnimation::Backward, 240, 146}}) {
    slide->stop();
    slide->setDirection(c.direction);
    slide->start();
    // Paused so that real time cannot move the value between setting the time and reading the
    // position.
    slide->pause();
    slide->setCurrentTime(c.ms);
    EXPECT_EQ(panel->hostDetailLeft(), c.left) << c.direction << " at " << c.ms << " ms";
  }
  slide->stop();
}

TEST_F(PluginsPanelTest, DisposingTheSidePanelClearsItsSelectionQuietlyAndAFlashEventRebuilds) {
  make(host(u"7"_s, u"Office PC"_s, u"windows"_s, every()));
  QWidget* before = find(u"pluginsPage"_s);
  VNEventBus::publish(FileFlashTransferHostChangedEvent());
  settle();
  settle();
  EXPECT_NE(find(u"pluginsPage"_s), before) << "rebuilt";
  vm.setDrawerNames(DrawerNames::hostPlugs);
  int notices = 0;
  // Connected after the selection and the drawer name are set, so that just the notices sent while
  // the panel is destroyed are counted.
  QObject::connect(&vm, &HostManagerVm::changed, [&notices] { ++notices; });
  // Destroying the panel resets the selected host and the drawer name in the view model without
  // emitting `changed`.
  panel.reset();
  EXPECT_FALSE(vm.selectedHost());
  EXPECT_FALSE(vm.drawerNames());
  EXPECT_EQ(notices, 0);
}

TEST_F(PluginsPanelTest, ServingAsExtendedScreenShowsOnlyItsStateAndTheEndButton) {
  auto win = host(u"7"_s, u"Office PC"_s, u"windows"_s, every(), true, true);
  // Set before make(), so the panel is built in the serving state from the start.
  win->extendScreenNow = true;
  make(win);
  ASSERT_NE(find(u"pluginsExtendScreenNow"_s), nullptr);
  // findChildren lists siblings in child order, so the indexes below also check the sequence of
  // text, rich text and button.
  const QList<ExtendScreenControlled*> parts = panel->findChildren<ExtendScreenControlled*>();
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts.at(0)->options().type, ExtendScreenControlledType::text);
  EXPECT_EQ(parts.at(1)->options().type, ExtendScreenControlledType::richText);
  EXPECT_EQ(parts.at(2)->options().type, ExtendScreenControlledType::button);
  // The host is online with all features on, so it is the serving state that takes the grid away.
  EXPECT_TRUE(tiles().isEmpty());
  EXPECT_EQ(find(u"pluginsWakeup"_s), nullptr);
}

}  // namespace
