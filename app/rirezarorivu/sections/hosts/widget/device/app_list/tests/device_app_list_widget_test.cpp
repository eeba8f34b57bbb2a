// The quick-app strip through its real widgets: what it asks, what it shows for each kind of host,
// its taps, the first-use guide and the single-host view's form.

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "app_item_widget.h"
#include "device_app_list_widget.h"
#include "device_app_second_tap_widget.h"
#include "quick_app_actions.h"
#include "quick_apps_fixture.h"
#include "shared_preferences_utils.h"
#include "single_device_applist_widget.h"
#include "tooltip/pexa_simple_tooltip.h"
#include "await_task.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace quick_apps_test {
namespace {

// The single-host view's strip and the feature panel's.
DeviceAppListWidget::Options singleView(std::shared_ptr<VNHost> host) {
  // Mirrors what SingleDeviceApplistWidget::apply passes for a view 800 wide: 800 - 20 gives the
  // tip width of 780.
  return {.host = std::move(host), .crossAxisCount = 8, .padding = {16, 0, 16, 0}, .margin = {0, 24, 0, 0},
          .itemCount = 8, .showAllMock = true, .tipWidth = 780};
}
DeviceAppListWidget::Options featurePanel(std::shared_ptr<VNHost> host) {
  // Four cells with one kept for "more" leave three apps, and showAllMock is left at its default,
  // so the placeholders are cut to three as well.
  return {.host = std::move(host), .crossAxisCount = 4, .margin = {0, 8, 0, 0}, .itemCount = 4, .tipWidth = 248};
}

QStringList names(const QList<VNHostQuickApp>& apps) {
  QStringList shown;
  // A missing name turns into "(none)", so a failed comparison tells it from an empty one.
  for (const VNHostQuickApp& app : apps) shown << app.appName.value_or(u"(none)"_s);
  return shown;
}

// Cells lie at different depths, directly in the frame when dimmed and inside a second-tap wrapper
// otherwise; the recursive search finds both.
QList<AppItemWidget*> cells(const QWidget& strip) { return strip.findChildren<AppItemWidget*>(); }

class DeviceAppListWidgetTest : public QuickAppsTest {};

// Takes one strip through a Linux host, a macOS host and an older Windows client, none of which
// may cause an app request.
TEST_F(DeviceAppListWidgetTest, OnlyWindowsHostsOfTheMergedAppVersionAreAsked) {
  const auto linux = appHost(id(1), u"linux"_s);
  const auto mac = appHost(id(2), u"macos"_s);
  const auto older = appHost(id(3), u"windows"_s, 0x200);
  DeviceAppListWidget strip(featurePanel(linux), root.get());
  strip.setHost(mac);
  strip.setHost(older);
  EXPECT_TRUE(strip.isNoNeedRequestData());
  // A wrong request might go out only from the event loop, so it gets time to appear before the
  // counts are read. Summing them is enough, as one request for any of the three would make the
  // total differ from 0.
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(1)) + appCalls(id(2)) + appCalls(id(3)), 0);
  strip.setHost(mac);
  EXPECT_EQ(strip.frame(), nullptr) << "a macOS host without apps draws nothing";
}

// Follows the request count for one remote id: 1 after the first host object, still 1 when the
// same object is set again, 2 after a new object with that id.
TEST_F(DeviceAppListWidgetTest, TheStripAsksForcedForEveryOtherHostObject) {
  scriptApps(id(4), {u"Editor"_s, u"Terminal"_s});
  const auto host = appHost(id(4));
  DeviceAppListWidget strip(featurePanel(host), root.get());
  EXPECT_TRUE(vn::test::waitUntil([&] { return !strip.host()->quickAppList().isEmpty(); }));
  EXPECT_EQ(appCalls(id(4)), 1);
  EXPECT_EQ(names(strip.shownApps()), (QStringList{u"Editor"_s, u"Terminal"_s}));
  EXPECT_EQ(cells(strip).size(), 2);

  strip.setHost(host);
  // Proving that nothing is sent has no signal to wait for, hence a fixed pause.
  QTest::qWait(50);
  EXPECT_EQ(appCalls(id(4)), 1) << "the same object";
  // The spy is in place before setHost, so even an immediate answer is recorded.
  QSignalSpy shown(&strip, &AppListPanel::appsShown);
  strip.setHost(appHost(id(4)));
  EXPECT_TRUE(shown.wait(5000));
  EXPECT_EQ(appCalls(id(4)), 2) << "another object of the id, forced though loaded";
}

// Each table row describes one kind of host with the app names, dimming and tip expected for it.
// Fields left out at the end of a row take their defaults, so the later rows expect an undimmed
// strip without a tip.
TEST_F(DeviceAppListWidgetTest, WhatTheStripShowsForEachKindOfHost) {
  QStringList twelve;
  // Twelve apps overfill both forms: eight cells show seven plus "more", four cells show three
  // plus "more".
  for (int i = 1; i <= 12; ++i) twelve << u"App%1"_s.arg(i);
  const QStringList mocks{u"app_name_1"_s, u"app_name_2"_s, u"app_name_3"_s, u"app_name_4"_s,
                          u"app_name_5"_s, u"app_name_6"_s, u"app_name_7"_s};
  const QString support = u"Open all remote apps directly on this device for perfect collaboration (requires "
                          "Personal Edition v16.0.1+ & Win10+)"_s;
  const QString uploading = u"Fetching app list, please refresh later"_s;
  struct Row {
    const char* name;
    QString platform;
    qint64 status;
    QStringList apps;
    bool single;
    bool shared = false;
    bool lists = true;
    QStringList shown;
    bool dimmed = false;
    QString tip;
  } rows[] = {
      {"an older Windows client, single view", u"windows"_s, 0x200, {}, true, false, true, mocks, true, support},
      {"an older Windows client, feature panel", u"windows"_s, 0x200, {}, false, false, true, mocks.mid(0, 3), true,
       support},
      {"a merging client that reported nothing", u"windows"_s, 0x10000, {}, true, false, true, mocks, true, uploading},
      {"twelve apps, single view", u"windows"_s, 0x10000, twelve, true, false, true, twelve.mid(0, 7)},
      {"twelve apps, feature panel", u"windows"_s, 0x10000, twelve, false, false, true, twelve.mid(0, 3)},
      {"a shared host", u"windows"_s, 0x10000, twelve, true, true, true, {}},
      {"the account hides app lists", u"windows"_s, 0x10000, twelve, true, false, false, {}},
      {"a macOS host with apps on its record", u"macos"_s, 0, {u"Notes"_s}, false, false, true, {u"Notes"_s}},
  };
  int n = 10;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // ++n runs first, so the ids start at 11 and each row gets a host of its own.
    const auto host = appHost(id(++n), row.platform, row.status);
    putApps(*host, row.apps);
    if (row.shared) host->ownerId = u"someone else"_s;
    // Assigned in every pass, so the one row that hides the lists does not affect the next.
    showLists = row.lists;
    // The strip comes last: apps, owner and account setting must be in place when it first decides
    // what to draw.
    DeviceAppListWidget strip(row.single ? singleView(host) : featurePanel(host), root.get());
    EXPECT_EQ(names(strip.shownApps()), row.shown);
    EXPECT_EQ(strip.isDimmed(), row.dimmed);
    EXPECT_EQ(strip.tipText(), row.tip);
    if (row.shown.isEmpty()) {
      EXPECT_EQ(strip.frame(), nullptr);
      EXPECT_TRUE(cells(strip).isEmpty());
      // Nothing shown means no frame, and the checks below need one.
      continue;
    }
    ASSERT_NE(strip.frame(), nullptr);
    EXPECT_EQ(cells(strip).size(), row.shown.size());
    EXPECT_NE(strip.moreButton(), nullptr);
    EXPECT_DOUBLE_EQ(strip.frameOpacity(), row.dimmed ? 0.4 : 1.0);
    for (AppItemWidget* cell : cells(strip)) {
      // Placeholders use the bundled icons and sit directly in the frame, so they have no
      // right-click menu; real apps are inside the wrapper that provides it.
      EXPECT_EQ(cell->icon()->objectName(), row.dimmed ? u"assetAppIcon"_s : u"defaultAppIcon"_s);
      EXPECT_EQ(cell->parentWidget()->objectName(),
                row.dimmed ? u"appStripFrame"_s : u"DeviceAppSecondTapWidget"_s);
    }
    const auto* tip = strip.findChild<PexaSimpleTooltip*>();
    // The tooltip widget exists only around a dimmed strip, where it explains the placeholders.
    EXPECT_EQ(tip != nullptr, row.dimmed);
  }
}

// Covers two ways a strip goes dead: placeholders for an older client, then a real app under the
// disabled option. In both, neither a cell nor "more" may react.
TEST_F(DeviceAppListWidgetTest, ADimmedOrDisabledStripTakesNoTapsAndTellsWhyOnHover) {
  showRoot();
  const auto older = appHost(id(21), u"windows"_s, 0x200);
  bool more = false;
  auto options = singleView(older);
  options.onMore = [&more] { more = true; };
  auto* strip = new DeviceAppListWidget(options, root.get());
  strip->resize(800, 120);
  strip->show();
  ASSERT_EQ(cells(*strip).size(), 7);
  QTest::mouseClick(cells(*strip).first(), Qt::LeftButton);
  QTest::mouseClick(strip->moreButton(), Qt::LeftButton);
  EXPECT_FALSE(more);
  // An empty call list also rules out tracking, since a tap that got through would have been
  // recorded there.
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();

  auto* tip = strip->findChild<PexaSimpleTooltip*>();
  ASSERT_NE(tip, nullptr);
  // The enter event is sent by hand, so the test does not depend on where the real pointer is. The
  // bubble need not appear at once, so the next step waits for it.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(tip, &enter);
  EXPECT_TRUE(vn::test::waitUntil([&] { return tip->bubble() != nullptr; }));

  const auto host = appHost(id(22));
  putApps(*host, {u"Figma"_s});
  auto disabled = featurePanel(host);
  disabled.disabled = true;
  disabled.onMore = [&more] { more = true; };
  strip->setOptions(disabled);
  // isDimmed speaks of placeholders only. This app is real, so it is false, yet the disabled
  // option gives the same 0.4 opacity.
  EXPECT_FALSE(strip->isDimmed());
  EXPECT_DOUBLE_EQ(strip->frameOpacity(), 0.4);
  QTest::mouseClick(cells(*strip).first(), Qt::LeftButton);
  QTest::mouseClick(strip->moreButton(), Qt::LeftButton);
  EXPECT_FALSE(more);
  EXPECT_TRUE(calls.isEmpty()) << calls.join(u'\n').toStdString();
}

// Three clicks on one cell: the first brings up the guide, which is declined, the second opens the
// app directly, and the third is refused by the start limit.
TEST_F(DeviceAppListWidgetTest, TheFirstOpeningShowsTheGuideOnceAndTheNextOpensTheApp) {
  showRoot();
  const auto host = appHost(id(31));
  putApps(*host, {u"Figma"_s});
  std::optional<bool> answer = false;
  AppListMixin::deviceAppsGuideDialogHook() = [&](QWidget*) -> QCoro::Task<std::optional<bool>> {
    // Reading the flag while the guide is open shows that it is stored before the answer comes, so
    // a declined guide counts as shown too.
    const QVariant stored = co_await SharedPreferencesUtils::getData(u"app_merge_use_guide"_s, false);
    calls << (stored.toBool() ? u"guide stored=true"_s : u"guide stored=false"_s);
    co_return answer;
  };
  auto* strip = new DeviceAppListWidget(featurePanel(host), root.get());
  strip->show();
  const auto click = [&] {
    // Starting from an empty list lets each click be compared on its own.
    calls.clear();
    QTest::mouseClick(cells(*strip).first(), Qt::LeftButton);
    QTest::qWait(20);
  };
  click();
  EXPECT_TRUE(vn::test::waitUntil([&] { return calls.size() >= 3; }));
  EXPECT_EQ(calls, (QStringList{u"track 导航_设备 设备列表_超级桌面_单击打开应用"_s, u"guide stored=true"_s,
                                u"track 导航_设备 设备列表_超级桌面_首次体验 取消"_s}));

  // The whole order of a successful start: track the tap, prepare the helper, check the limit,
  // connect with the app's key, close the route.
  const QStringList opened{u"track 导航_设备 设备列表_超级桌面_单击打开应用"_s, u"init"_s, u"check "_s + id(31),
                           u"connect desktop "_s + id(31) + u" seamlessPath \"k_Figma\""_s, u"pop"_s};
  click();
  EXPECT_TRUE(vn::test::waitUntil([&] { return calls.size() >= 5; }));
  EXPECT_EQ(calls, opened) << "the guide never shows again";

  // The refusal comes from the check itself, so the first three entries remain and neither connect
  // nor pop follows.
  allowStart = false;
  click();
  EXPECT_TRUE(vn::test::waitUntil([&] { return calls.size() >= 3; }));
  EXPECT_EQ(calls, opened.mid(0, 3)) << "the start limit ends it";
}

TEST_F(DeviceAppListWidgetTest, AConfirmedGuideOpensTheAppAndAnAppWithoutKeyHasAnEmptyPath) {
  showRoot();
  const auto host = appHost(id(32));
  // The element has a name and no app_key, so the record has no key; the connection must still be
  // made, with an empty path.
  host->_updateHostQuickApps(QCborArray{QCborMap{{u"app_name"_s, u"Keyless"_s}}});
  AppListMixin::deviceAppsGuideDialogHook() = [](QWidget*) -> QCoro::Task<std::optional<bool>> { co_return true; };
  auto* strip = new DeviceAppListWidget(featurePanel(host), root.get());
  strip->show();
  QTest::mouseClick(cells(*strip).first(), Qt::LeftButton);
  EXPECT_TRUE(vn::test::waitUntil([&] { return calls.size() >= 6; }));
  // The guide's own event comes last, after the app was opened and the route closed.
  EXPECT_EQ(calls, (QStringList{u"track 导航_设备 设备列表_超级桌面_单击打开应用"_s, u"init"_s, u"check "_s + id(32),
                                u"connect desktop "_s + id(32) + u" seamlessPath \"\""_s, u"pop"_s,
                                u"track 导航_设备 设备列表_超级桌面_首次体验 去体验"_s}));
}

// Clicks "more" once while blocked and once after unblocking, and expects only the second click to
// reach the owner.
TEST_F(DeviceAppListWidgetTest, TheSingleViewStripBlocksThePointerWhileBlocked) {
  showRoot();
  const auto host = appHost(id(41));
  putApps(*host, {u"Figma"_s, u"Mail"_s});
  std::shared_ptr<VNHost> asked;
  SingleDeviceApplistWidget::Options options{
      .host = host, .blocked = true, .onMore = [&asked](std::shared_ptr<VNHost> h) { asked = std::move(h); },
      .width = 800};
  auto* view = new SingleDeviceApplistWidget(options, root.get());
  view->resize(800, 140);
  view->show();
  QTest::qWait(20);
  DeviceAppListWidget* strip = view->appList();
  EXPECT_EQ(strip->options().crossAxisCount, 8);
  EXPECT_EQ(strip->options().itemCount, 8);
  // 800 from the options less 20.
  EXPECT_EQ(strip->options().tipWidth, 780);
  EXPECT_EQ(strip->options().margin, QMargins(0, 24, 0, 0));
  ASSERT_NE(view->blocker(), nullptr);
  EXPECT_EQ(view->blocker()->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_DOUBLE_EQ(strip->frameOpacity(), 0.4);
  const QPoint more = strip->moreButton()->mapTo(view, strip->moreButton()->rect().center());
  // childAt finds the widget that really lies at the button's centre, which is the cover while
  // blocked, so the click goes where a user's would. Sending it to the button itself would bypass
  // the cover.
  QTest::mouseClick(view->childAt(more), Qt::LeftButton, {}, view->childAt(more)->mapFrom(view, more));
  EXPECT_EQ(asked, nullptr);

  options.blocked = false;
  // The strip pointer stays good, because apply hands the same widget new options. The "more"
  // button is asked for again below, as the strip may have rebuilt its contents.
  view->setOptions(options);
  EXPECT_EQ(view->blocker(), nullptr);
  EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseClick(strip->moreButton(), Qt::LeftButton);
  EXPECT_EQ(asked, host);
  // A single entry for the whole test shows that the blocked click was not tracked either.
  EXPECT_EQ(calls, QStringList{u"track 设备_设备详情 更多应用"_s});
}

// In the second row the backslash and the star give one dash each. The six characters after z give
// six more, and the dash that joins the app's name makes seven before "Mail". The last row shows
// that a missing app name leaves the joining dash at the end.
TEST_F(DeviceAppListWidgetTest, ShortcutNamesReplaceTheCharactersFilesCannotHold) {
  struct Row {
    QString name;
    QString remark;
    std::optional<QString> app;
    QString expected;
  } rows[] = {
      {u"a/b:c"_s, {}, u"Figma"_s, u"a-b-c-Figma"_s},
      {u"ignored"_s, u"x\\y*z?\"<>[]"_s, u"Mail"_s, u"x-y-z-------Mail"_s},
      {u"plain"_s, {}, std::nullopt, u"plain-"_s},
  };
  for (const Row& row : rows) {
    auto host = appHost(id(51));
    QCborMap info{{u"name"_s, row.name}};
    // Written only when the row has a remark, so the other rows fall back to the host's name;
    // "ignored" must not turn up in the second row's result.
    if (!row.remark.isEmpty()) info.insert(u"description"_s, row.remark);
    host->info = info;
    VNHostQuickApp app;
    app.appName = row.app;
    EXPECT_EQ(quick_app_actions::shortcutName(*host, app), row.expected);
  }
}

}  // namespace
}  // namespace quick_apps_test
