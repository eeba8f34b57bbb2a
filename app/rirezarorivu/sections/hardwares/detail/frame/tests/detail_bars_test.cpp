// The shared bars of the detail pages through their real widgets: the underline's geometry, the
// tab bar's taps, the light-off notice in both forms, the settings button's firmware dot and the
// sensor banner's rules (hidden, connected, closed with and without a serial number).

#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include "await_task.h"
#include "detail_bars.h"
#include "hardware_detail_view_model.h"
#include "hardware_firmware_upgrade_view_model.h"
#include "hardware_item_utils.h"
#include "hardware_runtime_cache.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "notice/pexa_notice.h"
#include "plug_records.h"
#include "preference_store_fixture.h"
#include "safe_shared_preferences_utils.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Checks the bars by building real widgets under the test root, sending them clicks and reading
// the effects from geometry accessors, the tab controller, counters raised in callbacks and stored
// preferences. The underline case needs no widget and tests the painter's arithmetic alone.
// DetailBarsTest holds an English localization scope around its cases. SensorBannerTest adds a
// preference store in a temporary folder and a view model with two attach services that do
// nothing, so readings change when a case sets them. The banners of one case share the closed and
// opened records, whose counts run on from banner to banner.
TEST(FixedWidthUnderline, WidthLiftAndNarrowBoxes) {
  const FixedWidthUnderlinePainter painter(Qt::black, 2);
  // The line is at most 24 wide and centred: a box starting at 10 and 60 wide gives 10 + (60 - 24)
  // / 2 = 28. Its top is the bottom edge less 3, so 47 - 3 = 44, whatever the width. The empty box
  // shows that this offset is not clamped: 0 - 3 = -3.
  const struct {
    QRectF box;
    QRectF line;
  } cases[] = {
      {QRectF(10, 0, 60, 47), QRectF(28, 44, 24, 2)},  // rows 3 to 1 above the bottom edge
      {QRectF(0, 0, 20, 47), QRectF(0, 44, 20, 2)},    // narrower than 24: as wide as the box
      {QRectF(5, 0, 0, 47), QRectF(5, 44, 0, 2)},      // no width: nothing to see
      {QRectF(0, 0, 0, 0), QRectF(0, -3, 0, 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(painter.underlineRect(c.box), c.line) << c.box.width();
}

class DetailBarsTest : public vn::kit::test::KitTest {
 protected:
  // As a member the scope is in force before a test body builds its first widget and stays so
  // until the body has ended.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(DetailBarsTest, TheTabBarSelectsByTapAndSharesTheWidthInFullWidth) {
  DetailTabController controller(4);
  auto* bar = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::fullWidth, &controller,
                                        {u"Details"_s, u"count down"_s, u"timing"_s, u"electric log"_s}, root());
  bar->setGeometry(0, 0, 296, bar->sizeHint().height());
  showRoot();
  EXPECT_EQ(bar->height(), 48);
  // Four equal shares of 296 are 74 wide each, so column 2 runs from 148 to 222 and its centre is
  // 185.
  EXPECT_NEAR(bar->labelBox(2).center().x(), 296.0 * 2.5 / 4, 0.5) << "each tab centred in its share";
  // 296 * 0.6 is cut to 177, which lies inside column 2 (148 to 222).
  click(bar, QPoint(int(296 * 0.6), 20));
  EXPECT_EQ(controller.index(), 2);
  EXPECT_EQ(bar->underlineRect().width(), 24);
  EXPECT_NEAR(bar->underlineRect().center().x(), bar->labelBox(2).center().x(), 0.01);
  EXPECT_NE(bar->labelColor(2), bar->labelColor(0)) << "selected and unselected differ";

  DetailTabController inset(2);
  auto* start = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::inset, &inset, {u"A"_s, u"Bb"_s}, root());
  // Placed at 60 to stay clear of the first bar, which is 48 high.
  start->setGeometry(0, 60, 296, 48);
  EXPECT_EQ(start->labelBox(0).left(), 16) << "starts at the padding";
  // The tap point comes from labelBox, since in the inset layout a tab's place depends on the
  // label widths and so on the font.
  click(start, start->labelBox(1).center().toPoint());
  EXPECT_EQ(inset.index(), 1);
  // With two tabs the last valid index is 1, so 9 must not get through to the bar.
  inset.setIndex(9);
  EXPECT_EQ(inset.index(), 1) << "clamped";

  // The painted labels are named for assistive tools by boxes over them, which follow a resize and
  // leave the taps to the bar.
  const auto names = [](const DetailUnderlineTabBar* of) {
    // The boxes are looked up afresh on each call, so the checks after the resize see the present
    // ones. findChildren lists direct children in the order they were added, which the loop below
    // takes as the tab order.
    QList<QWidget*> found = of->findChildren<QWidget*>(u"detailTabName"_s);
    return found;
  };
  // The loop below indexes this list up to 3, so a wrong count has to stop the test here.
  ASSERT_EQ(names(bar).size(), 4);
  bar->setGeometry(0, 0, 400, bar->sizeHint().height());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(names(bar)[i]->accessibleName(), bar->tabs()[i]);
    // A label box may have fractional edges while a widget sits on whole pixels; toAlignedRect
    // grows outwards, so edges at 10.3 and 50.6 become 10 and 51.
    EXPECT_EQ(names(bar)[i]->geometry(), bar->labelBox(i).toAlignedRect()) << i;
  }
  // Tab 2 is still selected at this point, so the tap has to pass the naming box and reach the bar
  // to change the index.
  click(bar, bar->labelBox(0).center().toPoint());
  EXPECT_EQ(controller.index(), 0) << "a tap on a named label still selects";
}

// A PDU's four tabs in the 296-wide side panel: an equal share is narrower than "Temp/Humidity",
// so the columns follow the labels; no label is cut, the columns still fill the bar and a tap
// anywhere in a column selects its tab.
TEST_F(DetailBarsTest, ALongLabelAmongFourFullWidthTabsIsNotCut) {
  DetailTabController controller(4);
  const QStringList labels{u"Details"_s, u"electric"_s, u"Temp/Humidity"_s, u"Log query"_s};
  auto* bar = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::fullWidth, &controller, labels, root());
  // On a wide bar every label has room: its box is the whole text.
  bar->setGeometry(0, 0, 1000, bar->sizeHint().height());
  // The uncut widths are measured first and serve as the yardstick once the bar has been narrowed.
  QList<double> whole;
  for (int i = 0; i < 4; ++i) whole << bar->labelBox(i).width();
  // An equal share is 296 / 4 = 74. If the font made the longest label narrower than that, equal
  // columns would pass the checks below too and the case would prove nothing.
  ASSERT_GT(whole[2], 296.0 / 4) << "the case needs a label wider than an equal share";
  bar->setGeometry(0, 0, 296, bar->sizeHint().height());
  showRoot();
  double lastRight = 0;
  for (int i = 0; i < 4; ++i) {
    const QRectF box = bar->labelBox(i);
    EXPECT_NEAR(box.width(), whole[i], 0.01) << labels[i].toStdString() << " is cut";
    // lastRight starts at 0, so the first round also checks that the first label does not begin
    // left of the bar.
    EXPECT_GE(box.left(), lastRight) << "labels overlap at " << i;
    lastRight = box.right();
  }
  EXPECT_LE(lastRight, 296.0);
  const QRectF temp = bar->labelBox(2);
  // Two pixels right of the label is outside its text box but must still belong to column 2, not
  // to column 3.
  click(bar, QPoint(int(temp.right()) + 2, 20));
  EXPECT_EQ(controller.index(), 2) << "the column reaches past the label";
  // 295 is the last pixel of a 296-wide bar and 1 is next to the first: the outer columns have to
  // reach the edges without a dead margin.
  click(bar, QPoint(295, 20));
  EXPECT_EQ(controller.index(), 3);
  click(bar, QPoint(1, 20));
  EXPECT_EQ(controller.index(), 0);
  EXPECT_NEAR(bar->underlineRect().center().x(), bar->labelBox(0).center().x(), 0.01);

  // Short labels keep equal shares.
  DetailTabController two(2);
  auto* even = new DetailUnderlineTabBar(DetailUnderlineTabBarLayout::fullWidth, &two, {u"Details"_s, u"electric"_s},
                                         root());
  even->setGeometry(0, 60, 296, even->sizeHint().height());
  // Two shares are 148 wide each, so column 1 runs from 148 to 296 and its centre is 222.
  EXPECT_NEAR(even->labelBox(1).center().x(), 296.0 * 0.75, 0.5);
}

TEST_F(DetailBarsTest, TheLightOffNoticeRunsItsActionInBothForms) {
  int taps = 0;
  // The flag picks the form: true builds the compact badge, false the banner around a PexaNotice.
  // Both callbacks raise the same counter, so the expected totals run on from 1 to 2.
  auto* badge = new LedSwitchCloseNotcieWidget([&] { ++taps; }, true, root());
  auto* banner = new LedSwitchCloseNotcieWidget([&] { ++taps; }, false, root());
  badge->move(0, 0);
  banner->setGeometry(0, 40, 296, 60);
  showRoot();
  EXPECT_TRUE(shows(badge, LedSwitchCloseNotcieWidget::kWarningOrange, 40)) << "the warning glyph";
  // Two pixels from the left edge the tap misses the glyph and the text, so the body as a whole
  // has to take it.
  click(badge->body(), QPoint(2, badge->body()->height() / 2));
  EXPECT_EQ(taps, 1) << "its empty parts too";
  auto* notice = qobject_cast<PexaNotice*>(banner->body());
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->closeButton(), nullptr);
  QWidget* goSee = banner->findChild<QWidget*>(u"ledGoSee"_s);
  ASSERT_NE(goSee, nullptr);
  // In the banner form the action is reached through the inner widget named ledGoSee, so the click
  // goes there and not to the body.
  click(goSee);
  EXPECT_EQ(taps, 2);
  // Both forms paint their texts and carry them as their names.
  EXPECT_EQ(badge->body()->accessibleName(), u"指示灯已关闭"_s);
  // The expected names are Chinese although the fixture's scope is English.
  EXPECT_EQ(notice->accessibleName(), u"指示灯已关闭"_s);
  EXPECT_EQ(goSee->accessibleName(), u"去查看"_s);
}

TEST_F(DetailBarsTest, TheSettingButtonDotFollowsTheHostsFirmwareModel) {
  auto device = std::make_shared<WakeupDeviceItem>();
  device->sn = u"H3PRO0000001"_s;
  auto* host = new QWidget(root());
  // The button is handed no pointer to the model; the two share only the host. The model is put
  // there first, before the button is built.
  auto* model = new HardwareFirmwareUpgradeViewModel(host);
  int taps = 0;
  auto* button = new HardwareDetailNavSettingBtn(device, [&] { ++taps; }, host);
  EXPECT_FALSE(button->showsDot());
  // Writing the cache field sends no signal, so the dot stays as it was until notifyListeners
  // makes the button read the cache again.
  HardwareRuntimeCache::of(device)->hasActionableUpgrade = true;
  EXPECT_FALSE(button->showsDot()) << "only on the model's notification";
  model->notifyListeners();
  EXPECT_TRUE(button->showsDot());
  showRoot();
  click(button->button());
  EXPECT_EQ(taps, 1);

  auto bare = std::make_shared<WakeupDeviceItem>();
  // The upgrade flag is set here so that the missing serial number alone decides the result.
  HardwareRuntimeCache::of(bare)->hasActionableUpgrade = true;
  EXPECT_FALSE(HardwareDetailNavSettingBtn::dotFor(bare)) << "no serial number, no dot";
}

class SensorBannerTest : public DetailBarsTest {
 protected:
  // The store is opened on the temporary folder before the view model is made, so preferences
  // written by a case land in that folder. A failed ASSERT leaves SetUp at once, before store and
  // detail are set.
  void SetUp() override {
    DetailBarsTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    store.emplace(folder.path());
    HardwareDetailViewModel::Services services;
    // Empty functions take the place of the attach services, so building the view model starts no
    // work on a device.
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  // Released in the reverse order of SetUp: the view model, then the store, then the base fixture.
  void TearDown() override {
    detail.reset();
    store.reset();
    DetailBarsTest::TearDown();
  }
  // The key is a fixed prefix plus the serial number, so an empty number leaves the bare prefix,
  // which the last test looks up. The callbacks write to the fixture's records, and root() takes
  // the banner as its child.
  PowerboardTempHumWarningBanner* banner(const QString& sn, bool visible) {
    return new PowerboardTempHumWarningBanner({.sn = sn,
                                               .visible = visible,
                                               .isConnected = HardwareItemUtils::isTemperatureHumidityConnected,
                                               .prefKey = u"pdu_close_temperature_humidity_sensor_tip_"_s + sn,
                                               .onClosed = [this] { ++closed; },
                                               .detail = detail.get(),
                                               .openHelp = [this](const QUrl& url) { opened << url; }},
                                              root());
  }
  static PlugElectricInfo readings(const QString& temperature, const QString& humidity) {
    PlugElectricInfo info;
    info.temperature = temperature;
    info.humidity = humidity;
    return info;
  }

  QTemporaryDir folder;
  std::optional<vn::test::PreferenceStoreScope> store;
  std::unique_ptr<HardwareDetailViewModel> detail;
  int closed = 0;
  QList<QUrl> opened;
};

TEST_F(SensorBannerTest, WarnsUntilBothReadingsArriveAndNeverWhenHidden) {
  // The two banners differ in the visible flag alone, so any difference in what they show comes
  // from it.
  auto* hidden = banner(u"J9PR00007003"_s, false);
  auto* shown = banner(u"J9PR00007003"_s, true);
  EXPECT_FALSE(hidden->showsWarning()) << "hidden even with nothing read";
  EXPECT_TRUE(shown->showsWarning()) << "nothing read yet";
  detail->setSelectedHardwareElectricInfo(readings(u"24.5"_s, u"--"_s));
  EXPECT_TRUE(shown->showsWarning()) << "a humidity of -- is not connected";
  // Blanks around a number do not spoil the reading, whereas the text of one blank further down
  // counts as no reading at all.
  detail->setSelectedHardwareElectricInfo(readings(u"24.5"_s, u" 40 "_s));
  EXPECT_FALSE(shown->showsWarning());
  // A banner without a warning gives up its height, so the page keeps no gap for it.
  EXPECT_EQ(shown->height(), 0);
  // The warning has to come back when a reading is lost; the first connected state does not settle
  // it for good.
  detail->setSelectedHardwareElectricInfo(readings(u" "_s, u"40"_s));
  EXPECT_TRUE(shown->showsWarning());
  EXPECT_FALSE(hidden->showsWarning());
}

TEST_F(SensorBannerTest, ATapOpensTheHelpAndTheCloseIsRememberedPerSerialNumber) {
  auto* shown = banner(u"J9PR00007003"_s, true);
  shown->setGeometry(0, 0, 296, 60);
  showRoot();
  ASSERT_NE(shown->notice(), nullptr);
  click(shown->notice(), QPoint(20, shown->notice()->height() / 2));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first(), PowerboardTempHumWarningBanner::helpUrl());
  EXPECT_FALSE(opened.first().isEmpty()) << "the help address is an installation setting";
  click(shown->notice()->closeButton());
  // The close is waited for, not checked at once, and the preference is read only after onClosed
  // has run.
  ASSERT_TRUE(vn::test::waitUntil([this] { return closed == 1; }));
  // The close button sits on the notice that opens the help, so the count shows that its click is
  // not taken as a tap on the notice too.
  EXPECT_EQ(opened.size(), 1) << "the close glyph opens nothing";
  const QVariant stored =
      awaitTask(SafeSharedPreferencesUtils::getData(u"pdu_close_temperature_humidity_sensor_tip_J9PR00007003"_s));
  EXPECT_TRUE(stored.toBool());

  auto* bare = banner(QString(), true);
  bare->setGeometry(0, 80, 296, 60);
  // The root is already visible, and Qt keeps a child added to a visible parent hidden until it is
  // shown.
  bare->show();
  click(bare->notice()->closeButton());
  ASSERT_TRUE(vn::test::waitUntil([this] { return closed == 2; })) << "closed without storing";
  // An invalid QVariant means that nothing is stored under the key. Storing here would make one
  // shared entry for all devices without a serial number.
  EXPECT_FALSE(awaitTask(SafeSharedPreferencesUtils::getData(u"pdu_close_temperature_humidity_sensor_tip_"_s)).isValid());
}

}  // namespace
