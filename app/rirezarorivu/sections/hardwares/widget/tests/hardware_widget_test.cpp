// The hardware page driven through its real widgets over the engine's manager holding a list.

#include <QtCore/QSet>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <deque>

#include "ad/ad_engine.h"
#include "ad/general_ad_widget.h"
#include "app_localizations.h"
#include "await_task.h"
#include "hardware_ad_view_model.h"
#include "hardware_bind_host_list_widget.h"
#include "hardware_card_item_widget.h"
#include "hardware_column_type.h"
#include "hardware_detail_view_model.h"
#include "hardware_detail_widget.h"
#include "hardware_detil_widget.h"
#include "hardware_goto_utils.h"
#include "hardware_grid_style_widget.h"
#include "hardware_list_style_widget.h"
#include "hardware_list_widget.h"
#include "hardware_test_data.h"
#include "hardware_view_model.h"
#include "hardware_widget.h"
#include "hardware_list_top_ad_widget.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "platform_brightness.h"
#include "theme_utils.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "vn_rc_config.h"
#include "test_log_capture.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::waitUntil;

namespace {

// Keeps the default services but empties two hooks, so selecting a device in a test attaches
// neither outlet status nor a sensor.
HardwareDetailViewModel::Services quietServices() {
  HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
  services.attachOutletStatus = nullptr;
  services.attachSensor = nullptr;
  return services;
}

// Reads the names from the cards in the grid's own order, so a comparison checks the sorting as
// well as the content.
QStringList cardNames(HardwareGridStyleWidget* grid) {
  QStringList names;
  for (HardwareCardItemWidget* card : grid->cards()) names << card->data()->name;
  return names;
}

// The manager is a process-wide singleton, so whatever a test puts into it must be taken out again
// in TearDown(). A test that needs other devices replaces manager.wakeupDevices before it calls
// open().
class HardwareWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.wakeupDevices = hardware_test::demoDevices();
    hardware_test::seedHosts();
    // As after a sign-in: the all tab.
    list.changeInit();
  }
  void TearDown() override {
    // The page goes first because its widgets work on the view models and the manager's records.
    // The reset then leaves the manager with no list at all, which is a different state from a
    // loaded list that is empty.
    page.reset();
    manager.wakeupDevices.reset();
  }
  // May run twice in one test to stand for a newly opened page, with page.reset() before the
  // second call. The theme and hardware pointers belong to the page, so they dangle between that
  // reset and the next open().
  void open() {
    page = std::make_unique<QWidget>();
    theme = new PexaTheme(page.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light,
                          true, &brightness);
    hardware = new HardwareWidget(list, detail, &ads, page.get());
    page->resize(1100, 700);
    hardware->resize(1100, 700);
    page->show();
    // The devices were assigned to the field without a notification, so this call announces them
    // once the widgets are there to hear it.
    manager._notifyListenersHardwaresChanged();
  }
  HardwareListWidget* area() const { return hardware->listArea(); }
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  // Pins the language, since many checks compare whole English sentences.
  LocalizationScope english{vn::l10n::Locale(u"en")};
  VNHardwareMgr& manager = VNHardwareMgr::share();
  // Plays the account's saved show type: empty means nothing saved yet, true the grid and false
  // the table. It lives in the fixture, so it outlasts a page that is closed and opened again.
  std::optional<bool> stored;
  QList<bool> writes;
  // Both callbacks finish without suspending and use stored and writes through this. Those two
  // fields are declared earlier and therefore outlive the view model.
  HardwareViewModel list{manager,
                         {[this]() -> QCoro::Task<std::optional<bool>> { co_return stored; },
                          [this](bool grid) -> QCoro::Task<> {
                            stored = grid;
                            writes << grid;
                            co_return;
                          }}};
  HardwareDetailViewModel detail{manager, quietServices()};
  HardwareAdViewModel ads;
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  // Declared after the view models and the brightness source, so the page is destroyed before them
  // even without the explicit reset.
  std::unique_ptr<QWidget> page;
  PexaTheme* theme = nullptr;
  HardwareWidget* hardware = nullptr;
};

TEST_F(HardwareWidgetTest, TheGridListsEnabledDevicesFirstUnderTheAllTitle) {
  open();
  ASSERT_TRUE(waitUntil([this] { return area()->grid() != nullptr; }));
  EXPECT_EQ(page->findChild<QLabel*>(u"hardwareToolbarTitle"_s)->text(), u"All Hardware"_s);
  // Of the six demo records the four of type 5 are shown. The first three follow pinyin order,
  // with ji before shu, after the Latin name. The store socket (men) would fall between those two
  // by name, but comes last because it is disabled.
  EXPECT_EQ(cardNames(area()->grid()), (QStringList{u"Office power strip 办公室排插"_s, u"机房 PDU A1"_s,
                                                     u"书房插座 Study socket"_s, u"门店插座 Store socket"_s}));
  EXPECT_EQ(area()->grid()->cards().last()->badgeText(), ::l10n().offline());
  EXPECT_EQ(area()->grid()->cards().first()->badgeText(), ::l10n().online());
  // The count comes from the record's remote_ids: the study socket at index 2 lists one id, the
  // PDU at index 1 lists none.
  EXPECT_EQ(area()->grid()->cards()[2]->hostText(), u"Hosts bound: 1"_s);
  EXPECT_EQ(area()->grid()->cards()[1]->hostText(), u"No bound device"_s);
  // Four cards fit on one page, so the bar exists but stays hidden.
  EXPECT_FALSE(area()->pageBar()->isVisible());

  // Index 2 of the type list is the box tab, which takes in types 7 and 8 alike. The grid is
  // checked at once, without waiting.
  list.setSelectedHardwareType(list.typeList()[2]);
  EXPECT_EQ(cardNames(area()->grid()), (QStringList{u"V4Uzi"_s, u"W2"_s}));
}

TEST_F(HardwareWidgetTest, TheToggleSwitchesToTheTableAndStoresItForTheAccount) {
  open();
  ASSERT_TRUE(waitUntil([this] { return area()->grid() != nullptr; }));
  // Calls the handler directly instead of clicking the toggle. The swap is synchronous, and just
  // one of grid and table exists at a time, hence the null check on the grid.
  area()->_handleListShowTypeChange();
  ASSERT_NE(area()->table(), nullptr);
  EXPECT_EQ(area()->grid(), nullptr);
  // One write, and false stands for the table.
  EXPECT_EQ(writes, QList<bool>{false});
  const QMap<HardwareColumnType, int> widths = area()->table()->columnWidthMap();
  EXPECT_EQ(HardwareColumnTypes::getColumnName(HardwareColumnType::description, ::l10n()), u"Remark"_s);
  EXPECT_EQ(HardwareColumnTypes::getColumnName(HardwareColumnType::hostCount, ::l10n()), u"Bound devices"_s);
  // Record 2, the PDU, has no description in its JSON, and a missing value is shown as a dash.
  EXPECT_EQ(WakeupDeviceItemExtension::getHardwareDetailItemString(*manager.wakeupDevices->at(2),
                                                                   HardwareColumnType::description),
            u"-"_s);
  EXPECT_EQ(area()->table()->rows().size(), 4);

  // A new page over the stored value shows the table at once.
  page.reset();
  open();
  // The stored choice is read through a coroutine after the page is built, so the table is waited
  // for.
  ASSERT_TRUE(waitUntil([this] { return area()->table() != nullptr; }));
}

TEST_F(HardwareWidgetTest, ColumnWidthsFillTheRowOrKeepTheirBase) {
  int base = 0;
  for (const HardwareColumnType column : HardwareColumnTypes::all()) base += HardwareColumnTypes::baseWidth(column);
  // Below the base sum the columns keep their base widths and the total stays at base. Above it
  // the total must match to the pixel: with base + 1 or base + 101 the extra does not divide
  // evenly, so the remainder must land in some column. The host count column never takes a share.
  for (const int available : {base - 100, base, base + 1, base + 101, 1333}) {
    const QMap<HardwareColumnType, int> widths = HardwareColumnTypes::calculateHardwareListWidth(available);
    int sum = 0;
    for (const int width : widths) sum += width;
    EXPECT_EQ(sum, std::max(available, base)) << available;
    EXPECT_EQ(widths.value(HardwareColumnType::hostCount), HardwareColumnTypes::baseWidth(HardwareColumnType::hostCount));
  }
  struct Case {
    int width;
    int columns;
  };
  // The values agree with 300 a card plus 16: 2 * 300 + 16 = 616 and 3 * 300 + 16 = 916. At 315 a
  // single card fits, and a width of 100, too narrow for even one, still gives one column and not
  // zero.
  for (const Case& c : {Case{616, 2}, Case{315, 1}, Case{100, 1}, Case{916, 3}}) {
    EXPECT_EQ(HardwareGridStyleWidget::columnsFor(c.width), c.columns) << c.width;
  }
}

// The count of cards across is read from the grid's own width: its scroll bar, always shown, must
// not cost a card just above each step.
TEST_F(HardwareWidgetTest, TheGridShowsAsManyCardsAcrossAsItsWidthAllows) {
  struct Case {
    int width;
    int across;
  };
  // 615 is a single pixel below the step to two cards, so a grid that took its scroll bar off the
  // width would already fail at 616.
  for (const Case& c : {Case{616, 2}, Case{615, 1}, Case{916, 3}, Case{315, 1}}) {
    QWidget themed;
    // The theme is attached to the parent before the grid is made, so the grid finds it there.
    // Both are owned by themed and go with it at the end of each case.
    new PexaTheme(&themed, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    auto* grid = new HardwareGridStyleWidget(hardware_test::plugs(6), [](const std::shared_ptr<WakeupDeviceItem>&) {},
                                             nullptr, &themed);
    themed.resize(c.width, 400);
    grid->resize(c.width, 400);
    themed.show();
    // Card positions mean something only after the window is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&themed));
    // Cards in one column share their x, so the number of distinct values is the number of cards
    // across. Six plugs fill two rows even at three across.
    QSet<int> columns;
    for (HardwareCardItemWidget* card : grid->cards()) {
      columns.insert(card->x());
      // Every card lies inside what the grid shows beside its scroll bar.
      EXPECT_LE(card->geometry().right(), grid->viewport()->width()) << c.width;
    }
    EXPECT_EQ(columns.size(), c.across) << c.width;
  }
}

// Page counts round up: 21 devices at 20 a page make 2 pages, and at 50 a page make 1.
TEST_F(HardwareWidgetTest, ThePageBarShowsAboveTwentyDevicesAndFollowsThePageSize) {
  manager.wakeupDevices = hardware_test::plugs(21);
  open();
  ASSERT_TRUE(waitUntil([this] { return area()->pageBar() != nullptr; }));
  EXPECT_TRUE(area()->pageBar()->isVisible());
  EXPECT_EQ(area()->pageText(), u"1 / 2"_s);
  area()->nextPage();
  EXPECT_EQ(area()->pageText(), u"2 / 2"_s);
  // A further step on the last page stays there instead of running past the end.
  area()->nextPage();
  EXPECT_EQ(area()->pageText(), u"2 / 2"_s);
  area()->choosePageSize(50);
  EXPECT_EQ(area()->pageText(), u"1 / 1"_s);
  // Back to 20 a page, which the next two steps rely on.
  area()->choosePageSize(20);

  // Exactly 20 devices still fill a single page, so this is the largest count that hides the bar.
  manager.wakeupDevices = hardware_test::plugs(20);
  manager._notifyListenersHardwaresChanged();
  EXPECT_FALSE(area()->pageBar()->isVisible());

  manager.wakeupDevices = hardware_test::plugs(45);
  manager._notifyListenersHardwaresChanged();
  // 45 devices at 20 a page make 3 pages. At 50 a page only one is left, so the current page must
  // come back from 3 to 1 or the view would point past the end.
  list.setHardwareCurrentPage(3);
  area()->choosePageSize(50);
  EXPECT_EQ(list.hardwareCurrentPage(), 1);
}

// Goes the whole way by mouse: a click on a card selects the device, the selection opens the
// detail panel, and a second click on the same card clears it again.
TEST_F(HardwareWidgetTest, SelectingTheBoxShowsItsBoundHostAndTheSlidingInformation) {
  open();
  list.setSelectedHardwareType(list.typeList()[2]);
  ASSERT_TRUE(waitUntil([this] { return area()->grid() != nullptr && !area()->grid()->cards().isEmpty(); }));
  // The first box is the V4Uzi, the enabled one, and it is the record that carries bound host ids.
  HardwareCardItemWidget* box = area()->grid()->cards().first();
  click(box);
  ASSERT_NE(hardware->detailHost(), nullptr);
  EXPECT_EQ(hardware->detailHost()->pageKind(), HardwareDetilWidget::PageKind::bindHostList);
  auto* hosts = qobject_cast<HardwareBindHostListWidget*>(hardware->detailHost()->page());
  ASSERT_NE(hosts, nullptr);
  // The record names a host the host list does not hold; only the known one shows.
  EXPECT_EQ(hosts->shownHostNames(), QStringList{u"Render node 261"_s});
  EXPECT_TRUE(box->isSelected());

  hosts->showDetailPanel();
  // The information panel slides in, and 1.0 is its fully open position, so the rows are read
  // after the animation.
  ASSERT_TRUE(waitUntil([hosts] { return hosts->slideValue() == 1.0; }));
  const auto rows = hosts->detailPanel()->shownRows();
  ASSERT_EQ(rows.size(), 6);
  // The record's service_type 0 is a real value shown as "Exclusive", not treated as missing.
  EXPECT_EQ(rows[5], (QPair<QString, QString>{u"Service Type"_s, u"Exclusive"_s}));
  EXPECT_EQ(rows[1].second, u"-"_s);

  // Tapping the selected card again closes the panel.
  click(area()->grid()->cards().first());
  QCoreApplication::processEvents();
  EXPECT_EQ(detail.selectedHardware(), nullptr);
  // The selection is already empty here, but the panel may leave a little later, so its removal is
  // waited for.
  ASSERT_TRUE(waitUntil([this] { return hardware->detailHost() == nullptr; }));
}

// Selects through the view model without a click, so the choice of page is tested apart from the
// cards. detailHost() is read anew after each selection because a device of another kind gets
// another panel.
TEST_F(HardwareWidgetTest, SocketsAndStripsShowTheirPagesAndOtherTypesNothing) {
  open();
  detail.setSelectedHardware(manager.wakeupDevices->at(1));
  ASSERT_NE(hardware->detailHost(), nullptr);
  EXPECT_EQ(hardware->detailHost()->pageKind(), HardwareDetilWidget::PageKind::socket);
  EXPECT_EQ(hardware->detailHost()->page()->objectName(), u"socketDetail"_s) << "the socket page itself";
  EXPECT_EQ(hardware->detailHost()->findChild<QLabel*>(u"hardwarePlaceholderPage"_s), nullptr);
  EXPECT_NE(hardware->detailHost()->firmwareUpgradeViewModel(), nullptr);
  detail.setSelectedHardware(manager.wakeupDevices->at(3));
  EXPECT_EQ(hardware->detailHost()->pageKind(), HardwareDetilWidget::PageKind::powerboard);
  EXPECT_EQ(hardware->detailHost()->page()->objectName(), u"powerboardDetail"_s) << "the power-strip page itself";
  // pageKindFor() is static and judges the record alone, so these records need not be in the
  // manager's list.
  const auto odd = hardware_test::record(R"({"device_id":1,"type":1,"name":"odd"})");
  EXPECT_EQ(HardwareDetilWidget::pageKindFor(*odd), HardwareDetilWidget::PageKind::none);
  // A type-5 record without the power-strip flag is a socket whatever its model.
  const auto multi = hardware_test::record(R"({"device_id":2,"type":5,"model":"J5Pro","ispowerboard":false})");
  EXPECT_EQ(HardwareDetilWidget::pageKindFor(*multi), HardwareDetilWidget::PageKind::socket);
}

// The side panel is 296 wide beside the list in the usual window and grows with a maximised one
// (to 480), following each resize, whatever device it shows.
TEST_F(HardwareWidgetTest, TheSidePanelGrowsWithTheWindowAndKeepsItsWidthInTheUsualOne) {
  open();
  detail.setSelectedHardware(manager.wakeupDevices->at(1));
  ASSERT_NE(hardware->detailHost(), nullptr);
  struct Case {
    int pageWidth;
    int panelWidth;
  };
  // The widths agree with a quarter of the page held between 296 and 480: 1420 / 4 = 355 and 1800
  // / 4 = 450, while 1100 / 4 = 275 is raised to 296 and 2400 / 4 = 600 is cut to 480. The panel
  // therefore starts to grow above 1184. The 600 case stands last because the check after the loop
  // expects a new panel at the narrow width.
  for (const Case& c :
       {Case{820, 296}, Case{1100, 296}, Case{1420, 355}, Case{1800, 450}, Case{2400, 480}, Case{600, 296}}) {
    SCOPED_TRACE(c.pageWidth);
    page->resize(c.pageWidth, 700);
    hardware->resize(c.pageWidth, 700);
    // Lets the pending layout run before the width is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(hardware->detailHost()->width(), c.panelWidth);
  }
  // Another kind of device gets a new panel, as wide as the page asks.
  detail.setSelectedHardware(manager.wakeupDevices->at(3));
  ASSERT_NE(hardware->detailHost(), nullptr);
  EXPECT_EQ(hardware->detailHost()->pageKind(), HardwareDetilWidget::PageKind::powerboard);
  EXPECT_EQ(hardware->detailHost()->width(), 296);
  hardware->resize(1420, 700);
  QCoreApplication::processEvents();
  EXPECT_EQ(hardware->detailHost()->width(), 355);
}

TEST_F(HardwareWidgetTest, RouteArgumentsSwitchTheTabAndSelectByTheSerialNumber) {
  open();
  // Counts the fallback lines. A number and a name with a trailing space are both refused, so the
  // group must be a string that matches exactly, and a refused one leaves the tab as it was.
  TestLogCapture log;
  hardware->_handlerRouterNavigate(QVariantMap{{u"setCurrentGroup"_s, 5}});
  hardware->_handlerRouterNavigate(QVariantMap{{u"setCurrentGroup"_s, u"box "_s}});
  EXPECT_EQ(list.selectedNavType(), HardwareNavType::all);
  EXPECT_EQ(log.count(u"[hardware_widget] [_handlerRouterNavigate] default"_s), 2);
  // The tab is switched first and the serial number is then looked for among that tab's devices.
  hardware->_handlerRouterNavigate(QVariantMap{{u"setCurrentGroup"_s, u"socket"_s}, {u"sn"_s, u"J5PA00007002"_s}});
  EXPECT_EQ(list.selectedNavType(), HardwareNavType::socket);
  ASSERT_TRUE(detail.selectedHardware());
  EXPECT_EQ(detail.selectedHardware()->sn, u"J5PA00007002"_s);
  // The serial number is kept only until the panel reports its first load, which comes later than
  // the selection.
  EXPECT_TRUE(waitUntil([this] { return !hardware->routeSn(); })) << "the placeholder reported its first load";
  // A serial number outside the tab is ignored.
  hardware->_handlerRouterNavigate(QVariantMap{{u"setCurrentGroup"_s, u"socket"_s}, {u"sn"_s, u"V4UZ00007009"_s}});
  EXPECT_EQ(detail.selectedHardware()->sn, u"J5PA00007002"_s);
}

// The device a route names again, already selected: an offline one raises the toast, an online
// one none.
TEST_F(HardwareWidgetTest, ARouteReselectingAnOfflineDeviceShowsTheInitializingToast) {
  open();
  const std::shared_ptr<WakeupDeviceItem> store = manager.wakeupDevices->at(0);
  ASSERT_EQ(store->sn, u"H4B2A0007004"_s);
  ASSERT_FALSE(store->isEnable);
  // The device is selected before the route arrives, so the route finds nothing to change. That is
  // the case in which the toast has to stand in for a newly opened panel.
  detail.setSelectedHardware(store);
  ASSERT_NE(hardware->detailHost(), nullptr);
  HardwareDetilWidget* shownHost = hardware->detailHost();
  // Clears whatever the selection itself may have raised, so a toast seen below comes from the
  // route.
  BaseToast::dismiss();

  hardware->_handlerRouterNavigate(QVariantMap{{u"setCurrentGroup"_s, u"socket"_s}, {u"sn"_s, u"H4B2A0007004"_s}});
  ASSERT_TRUE(BaseToast::isShowing());
  EXPECT_EQ(BaseToast::toastWidget()->options().message, u"Hardware initializing, please refresh later"_s);
  // With no new panel there is no first load to report, so the serial number stays pending.
  EXPECT_EQ(hardware->routeSn(), std::optional<QString>(u"H4B2A0007004"_s));
  EXPECT_EQ(detail.selectedHardware(), store) << "the selection stays";
  EXPECT_EQ(hardware->detailHost(), shownHost) << "the panel is not opened again";
  BaseToast::dismiss();

  // The same steps with an enabled device: the two halves differ in isEnable, which decides
  // whether a toast appears.
  const std::shared_ptr<WakeupDeviceItem> study = manager.wakeupDevices->at(1);
  detail.setSelectedHardware(study);
  BaseToast::dismiss();
  hardware->_handlerRouterNavigate(QVariantMap{{u"setCurrentGroup"_s, u"socket"_s}, {u"sn"_s, study->sn}});
  EXPECT_FALSE(BaseToast::isShowing());
  EXPECT_EQ(detail.selectedHardware(), study);
}

// The page's background and the divider beside the panel follow a theme switch.
TEST_F(HardwareWidgetTest, APageColourAndTheDividerFollowAThemeSwitch) {
  open();
  // Selecting a device opens the panel, and the divider is there only beside it.
  detail.setSelectedHardware(manager.wakeupDevices->at(5));
  QWidget* divider = hardware->findChild<QWidget*>(u"hardwareDetailDivider"_s);
  ASSERT_NE(divider, nullptr);
  // A hidden or zero-height divider has no pixel to sample, so its layout is waited for.
  ASSERT_TRUE(waitUntil([divider] { return divider->isVisible() && divider->height() > 0; }));
  // Renders the widget anew at each call and reads one pixel, so the checks see what is painted
  // and not just what the theme reports.
  const auto colourAt = [this](QPoint point) { return hardware->grab().toImage().pixelColor(point); };
  // The panel may take another width in the other theme's fonts: the divider moves with it.
  const auto dividerPoint = [divider] { return divider->geometry().center(); };
  // The list area's left inset shows the page itself.
  const QPoint pagePoint(2, hardware->height() - 4);
  const QColor lightPage = hardware->pageColor();
  const QColor lightDivider = PexaThemeFunction::theme(hardware).border2;
  EXPECT_EQ(colourAt(pagePoint), lightPage);
  EXPECT_EQ(colourAt(dividerPoint()), lightDivider);

  theme->setExplicitMode(PexaThemeMode::dark);
  QCoreApplication::processEvents();
  const QColor darkPage = hardware->pageColor();
  const QColor darkDivider = PexaThemeFunction::theme(hardware).border2;
  // If both themes gave the same page colour, the pixel checks below would prove nothing.
  ASSERT_NE(darkPage, lightPage);
  EXPECT_EQ(colourAt(pagePoint), darkPage);
  EXPECT_EQ(colourAt(dividerPoint()), darkDivider);
  // Switching back catches a page that picks up the first change and then keeps the dark colour.
  theme->setExplicitMode(PexaThemeMode::light);
  EXPECT_EQ(colourAt(pagePoint), lightPage);
}

TEST_F(HardwareWidgetTest, ARenamedRecordRedrawsWithoutAReload) {
  open();
  ASSERT_TRUE(waitUntil([this] { return area()->grid() != nullptr; }));
  HardwareCardItemWidget* card = area()->grid()->cards().first();
  // Watches the list view model: a rename has to reach the card without a list-wide change signal.
  QSignalSpy spy(&list, &HardwareViewModel::changed);
  // Writes the name into the record the card shows and then announces that one record. The card
  // pointer must be the same afterwards, which proves that the grid was not rebuilt.
  card->data()->name = u"Renamed strip"_s;
  manager._notifyListenersHardwareDetailChanged(card->data());
  EXPECT_EQ(area()->grid()->cards().first(), card);
  EXPECT_EQ(spy.count(), 0);
  // The painted card names itself to assistive tools by the new name.
  EXPECT_EQ(card->accessibleName(), u"Renamed strip"_s);
}

TEST_F(HardwareWidgetTest, ALoadedEmptyListShowsTheEmptyState) {
  // A list that is present but empty means loaded with nothing in it. The empty state shows for it
  // at once, so no wait is needed.
  manager.wakeupDevices = QList<std::shared_ptr<WakeupDeviceItem>>{};
  open();
  ASSERT_TRUE(area()->isEmptyState());
  QWidget* empty = page->findChild<QWidget*>(u"hardwareEmptyState"_s);
  ASSERT_NE(empty, nullptr);
  QStringList texts;
  // Collects the texts of all labels, so the check does not depend on which label carries the
  // sentence.
  for (QLabel* label : empty->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(u"From power-on to control, seamless remote management"_s));
}

// The engine's ad data tool as a test scripts it, and its view recording what it was made with.
class FakeAdDataTool final : public AdDataTool {
 public:
  // Takes one scripted answer per call, front first, and an empty queue answers with no ad. The
  // call is recorded before the answer is taken, so unanswered requests count too.
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool isTextAd) override {
    calls << u"getAdInfo %1 %2"_s.arg(position, isTextAd ? u"true"_s : u"false"_s);
    std::optional<AdvertisementInfo> answer;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    co_return answer;
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }

  std::deque<std::optional<AdvertisementInfo>> answers;
  QStringList calls;
};

class FakeAdView final : public QWidget {
 public:
  FakeAdView(AdWidget::Options options, QWidget* parent) : QWidget(parent), options(std::move(options)) {}
  // The slot takes its height from this hint. The checks for a height of at least 40 and for the
  // grid moving up by 40 depend on it.
  QSize sizeHint() const override { return {300, 40}; }
  // Runs the callback the ad widget was made with, as a tap on the close icon would. The options
  // must hold one.
  void tapClose() const { options.clickCloseIconCallBack(); }

  AdWidget::Options options;
};

class HardwareAdSlotTest : public HardwareWidgetTest {
 protected:
  // The fakes are installed before a test calls open(), because the page makes its ad view while
  // it is being built.
  void SetUp() override {
    HardwareWidgetTest::SetUp();
    AdDataTool::install(tool);
    AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) { return new FakeAdView(std::move(options), parent); });
    // The advertising-message switch on, as a signed-in user's settings have it by default.
    switchAds(true);
  }
  // The base TearDown() destroys the page while the fakes are still in place. After that the
  // switch, the maker and the tool are put back, as they are global and would reach into later
  // tests.
  void TearDown() override {
    HardwareWidgetTest::TearDown();
    switchAds(false);
    AdWidget::installMaker({});
    AdDataTool::install(nullptr);
  }
  // Feeds the change in through the handler for configuration updates, so listeners are told just
  // as for a change from the engine.
  static void switchAds(bool on) {
    VNRcConfig::share()->callbackRpcVNRcConfigChange(VNRcConfigKeys::advertMessage,
                                                     {{vnRcConfigKeyName(VNRcConfigKeys::advertMessage), on}});
  }
  HardwareListTopAdWidget* slot() const { return area()->findChild<HardwareListTopAdWidget*>(); }
  // Gives null while any stage is missing: no slot, no ad widget in it, or no view made yet. It
  // uses dynamic_cast because FakeAdView has no Q_OBJECT macro, which qobject_cast needs.
  FakeAdView* shownAd() const {
    HardwareListTopAdWidget* top = slot();
    return top && top->adView() ? dynamic_cast<FakeAdView*>(top->adView()->adView()) : nullptr;
  }

  std::shared_ptr<FakeAdDataTool> tool = std::make_shared<FakeAdDataTool>();
};

// Follows one ad through its life: loaded, cached for the next page, closed for this account and
// offered again to the next one. The call count is the main evidence, since a repeated request
// would raise it above 1.
TEST_F(HardwareAdSlotTest, TheTextAdLoadsOnceIsCachedAndOnceClosedTakesNoSpaceUntilTheNextAccount) {
  tool->answers = {AdvertisementInfo{.advertisementId = 1, .title = u"Smart socket offer"_s}};
  open();
  ASSERT_NE(slot(), nullptr);
  ASSERT_TRUE(waitUntil([this] { return shownAd() != nullptr; }));
  EXPECT_EQ(tool->calls, QStringList{u"getAdInfo VN_UIKIT_HARDWARES true"_s});
  EXPECT_EQ(shownAd()->options.info.title, u"Smart socket offer"_s);
  EXPECT_TRUE(shownAd()->options.styleModel.isText());
  EXPECT_EQ(shownAd()->options.styleModel.textStyle.fontSize, 14);
  ASSERT_TRUE(ads.getCacheAdInfo());
  EXPECT_EQ(ads.getCacheAdInfo()->advertisementId, 1);
  ASSERT_TRUE(waitUntil([this] { return slot()->isVisible() && slot()->height() >= 40; }));

  // A new page shows the cached ad without asking the engine again.
  page.reset();
  open();
  ASSERT_TRUE(waitUntil([this] { return shownAd() != nullptr; }));
  // Gives a second request the chance to run before the calls are counted. Without this turn the
  // count could pass too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(shownAd()->options.info.advertisementId, 1);
  EXPECT_EQ(tool->calls.size(), 1);

  // Closed: the slot goes and the grid moves up into its place.
  ASSERT_TRUE(waitUntil([this] { return area()->grid() != nullptr && slot()->height() >= 40; }));
  // Measured in the page's coordinates while the ad is still shown, so the later position can be
  // compared with it. The grid has to rise by at least the 40 of the ad.
  const int gridTop = area()->grid()->mapTo(hardware, QPoint()).y();
  shownAd()->tapClose();
  ASSERT_TRUE(waitUntil([this] { return ads.isAdClosed(); }));
  EXPECT_FALSE(slot()->isVisible());
  EXPECT_EQ(slot()->adView(), nullptr);
  EXPECT_FALSE(ads.getCacheAdInfo());
  ASSERT_TRUE(waitUntil([&] { return area()->grid()->mapTo(hardware, QPoint()).y() <= gridTop - 40; }));
  // Closed for the account's stay: a new page asks for nothing.
  page.reset();
  open();
  QCoreApplication::processEvents();
  EXPECT_FALSE(slot()->isVisible());
  EXPECT_EQ(tool->calls.size(), 1);

  // The next account is offered the ad again; the slot asks at the next sign-in.
  ads.changeInit();
  ASSERT_TRUE(slot()->isVisible());
  ASSERT_NE(slot()->adView(), nullptr);
  tool->answers = {AdvertisementInfo{.advertisementId = 2, .title = u"Box offer"_s}};
  // A notification reaches those subscribed at that moment, so it is sent only after the new ad
  // widget listens.
  ASSERT_TRUE(waitUntil([this] { return slot()->adView()->isSubscribed(); }));
  AdverListenMgr::getInstance().notify(true);
  ASSERT_TRUE(waitUntil([this] { return shownAd() != nullptr; }));
  EXPECT_EQ(shownAd()->options.info.advertisementId, 2);
  EXPECT_EQ(ads.getCacheAdInfo()->advertisementId, 2);
}

// Tells two empty slots apart: one where the engine had no ad, and one where an ad was fetched but
// the user's switch hides it. The second needs no further notification to appear once the switch
// is on.
TEST_F(HardwareAdSlotTest, WithoutAnAdOrWithTheSwitchOffTheSlotShowsNothing) {
  open();
  ASSERT_TRUE(waitUntil([this] { return tool->calls.size() == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(shownAd(), nullptr);
  EXPECT_FALSE(ads.getCacheAdInfo());
  // Without an ad the widget asks for no room, so an open slot leaves no gap above the list.
  EXPECT_EQ(slot()->adView()->sizeHint(), QSize(0, 0));

  // An ad that arrives while the user's advertising switch is off is kept but not shown.
  switchAds(false);
  tool->answers = {AdvertisementInfo{.advertisementId = 3, .title = u"Hidden"_s}};
  AdverListenMgr::getInstance().notify(true);
  ASSERT_TRUE(waitUntil([this] { return tool->calls.size() == 2; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(shownAd(), nullptr);
  switchAds(true);
  ASSERT_TRUE(waitUntil([this] { return shownAd() != nullptr; }));
  EXPECT_EQ(shownAd()->options.info.advertisementId, 3);
}

// An empty serial number leaves the key out entirely, so the receiver can tell "no device named"
// from a name that matches nothing.
TEST(HardwareGotoUtilsTest, RouteArgumentsNameTheSocketTabAndTheSerialNumberWhenGiven) {
  EXPECT_EQ(HardwareGotoUtils::routeArguments(QString()), (QVariantMap{{u"setCurrentGroup"_s, u"socket"_s}}));
  EXPECT_EQ(HardwareGotoUtils::routeArguments(u"S1"_s),
            (QVariantMap{{u"setCurrentGroup"_s, u"socket"_s}, {u"sn"_s, u"S1"_s}}));
}

}  // namespace

namespace {

// A hardware hit of the host search: the device's tab, the page it is on, and the selection.
TEST(HardwareSearchHitTest, TheHitOpensOnItsTabAndPageSelected) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  VNHardwareMgr& manager = VNHardwareMgr::share();
  QList<std::shared_ptr<WakeupDeviceItem>> devices = hardware_test::plugs(45);
  devices << hardware_test::demoDevices();
  manager.wakeupDevices = devices;
  // Both view models are registered under their names because openSearchHit() gets just a window
  // and a device, and the test reads the same instances back through ProviderScope. The show-type
  // store is empty, so nothing is loaded or saved.
  ProviderScope scope({ProviderEntry::of<HardwareViewModel>(u"HardwareViewModel"_s, false,
                                                            [] {
                                                              return std::make_unique<HardwareViewModel>(
                                                                  VNHardwareMgr::share(),
                                                                  HardwareViewModel::ShowTypeStore{});
                                                            }),
                       ProviderEntry::of<HardwareDetailViewModel>(u"HardwareDetailViewModel"_s, false, [] {
                         return std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), quietServices());
                       })});
  auto& list = ProviderScope::read<HardwareViewModel>();
  auto& detail = ProviderScope::read<HardwareDetailViewModel>();
  manager._notifyListenersHardwaresChanged();
  QWidget window;
  window.resize(1200, 800);

  // "Plug 30" sorts 31st of the socket tab: page 2 at 20 a page.
  std::shared_ptr<WakeupDeviceItem> hit;
  for (const auto& item : devices) {
    if (item->name == u"Plug 30"_s) hit = item;
  }
  // Stops here if the plug's name format changed, before a null device is opened.
  ASSERT_TRUE(hit);
  // Waits for the whole coroutine, so tab, page and selection are final when they are checked.
  awaitTask(HardwareGotoUtils::openSearchHit(&window, hit));
  EXPECT_EQ(list.selectedNavType(), HardwareNavType::socket);
  EXPECT_EQ(list.hardwareCurrentPage(), 2);
  EXPECT_EQ(detail.selectedHardware(), hit);

  // A box goes to the box tab; a device of no tab goes to all and keeps the page.
  awaitTask(HardwareGotoUtils::openSearchHit(&window, devices.last()));
  EXPECT_EQ(list.selectedNavType(), HardwareNavType::box);
  // Type 1 belongs to no tab, and the record is not in the manager's list either, yet it becomes
  // the selection.
  const auto odd = hardware_test::record(R"({"device_id":77,"sn":"ODD","type":1})");
  awaitTask(HardwareGotoUtils::openSearchHit(&window, odd));
  EXPECT_EQ(list.selectedNavType(), HardwareNavType::all);
  EXPECT_EQ(detail.selectedHardware(), odd);
  // No fixture cleans up here, so the shared manager is emptied by hand.
  manager.wakeupDevices.reset();
}

}  // namespace
