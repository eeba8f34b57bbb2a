/*
 * Creates sub-windows through the shared manager against a fake host and checks what each kind of
 * window is given. A creation turns a key code, a kind and its arguments into JSON start data,
 * sends that to the host, records the window id under the key and then applies the kind's window
 * settings. The tests read these results from the host's list of created windows, its list of
 * operations and the main window's registry. Placement, start data and settings are also checked
 * straight through static functions, with no window made.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>
#include <QtCore/QCborMap>

#include <utility>

#include "await_task.h"
#include "cbor_frame.h"
#include "ub_badge_create_manager.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::toolkit::cborMap;
using vn::toolkit::MonitorPlacement;

namespace {

// A 1920 x 1080 root monitor with a 40 px taskbar at the bottom and a 60 px one at the right;
// the current monitor is a smaller one.
QVariantMap metricsOf(MonitorPlacement monitor) {
  // No dock sizes are given for this monitor, so a placement on it must manage without them.
  if (monitor == MonitorPlacement::current) {
    return {{u"deviceWidth"_s, 1000}, {u"deviceHeight"_s, 800}};
  }
  // The right dock's width is text while the other sizes are integers; the ad's expected frame
  // still subtracts 60, so both forms have to be read.
  return {{u"deviceWidth"_s, 1920}, {u"deviceHeight"_s, 1080}, {u"bottomDockHeight"_s, 40},
          {u"rightDockWidth"_s, u"60"_s}};
}

// The manager is one object shared by the whole process, so whatever a test sets on it would reach
// the next test unless it is reset.
class BadgeCreateManagerTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
    manager().setMetricsProvider(metricsOf);
    // Fixes the pixel ratio and the locale that are written into the start data, which would
    // otherwise vary with the machine.
    manager().setEnvironmentForTest([] { return 2.0; }, [] { return u"en_US"_s; });
  }
  void TearDown() override {
    // Reset comes before the base fixture is torn down, the reverse of the order in SetUp.
    manager().resetForTest();
    WindowMessagingTest::TearDown();
  }
  static UBBadgeCreateManager& manager() { return UBBadgeCreateManager::share(); }
  // Waits for the creation itself and then runs the event loop once, so that operations queued
  // behind it are recorded before the test looks.
  void create(const QString& keyCode, UBRootType type, const QCborMap& arguments = {}) {
    awaitTask(manager().createSubWindow(keyCode, type, arguments));
    QCoreApplication::processEvents();
  }
  // An index past the end gives empty text and so an empty object; a missing window shows up as
  // failed comparisons rather than a crash.
  QJsonObject startDataOf(int index) const {
    return QJsonDocument::fromJson(host.created.value(index).toUtf8()).object();
  }
  QStringList keysOf(int index) const { return startDataOf(index).keys(); }
  // The first operation of that name on the window.
  QCborMap operationArguments(qint64 windowId, const QString& name) const {
    // Later operations of the same name are passed over. With no match the map is empty, and its
    // values read as undefined, which convert to 0 or to empty text.
    for (const auto& op : host.operations) {
      if (op.windowId == windowId && op.operation == name) return op.arguments;
    }
    return {};
  }
};

TEST_F(BadgeCreateManagerTest, RequestWindowStartsHiddenWithItsModelAndSettings) {
  // The arguments hold more than the window takes: clientId and localWinUsername do not reach the
  // start data, while unUsed, which is not given, is written as null.
  create(u"badgeWillConnect_3"_s, UBRootType::willConnect,
         cborMap(u"repeatWindowImpByInner"_s, false, u"clientId"_s, u"c1"_s, u"index"_s, 3,
                 u"clientIdx"_s, 0, u"pluginType"_s, 2, u"nSupport"_s, 1, u"peerName"_s, u"Ann"_s,
                 u"localWinUsername"_s, u"unknown"_s, u"isChangeControl"_s, 0));
  ASSERT_EQ(host.created.size(), 1);
  // The model's keys in its own order, then the options, the ratio, the locale and the theme.
  EXPECT_EQ(QString::fromUtf8(QJsonDocument(startDataOf(0)).toJson(QJsonDocument::Compact)).size(),
            host.created.first().size());
  // Compared as raw text because QJsonObject sorts its keys and would lose the order. windowId is
  // "-1" since the host has given no id yet; the ratio 2 and en_US come from SetUp. The prefix
  // stops before the theme's value, which is left open.
  EXPECT_TRUE(host.created.first().startsWith(
      uR"({"subWindowIsMore":true,"rootType":"willConnect","keyCode":"badgeWillConnect_3","windowId":"-1",)"
      uR"("index":3,"clientIdx":0,"pluginType":2,"nSupport":1,"unUsed":null,"peerName":"Ann","isChangeControl":0,)"
      uR"("windowBackgroundColor":"#17171a","windowContextFullTitleBar":true,"windowInitDragFocus":false,)"
      uR"("devicePixelRatio":2,"currentLocale":"en_US","themeMode":)"_s))
      << host.created.first().toStdString();
  EXPECT_FALSE(startDataOf(0).contains(u"clientId"_s));  // the request window has no such key
  // 0 x 0 at the origin and not shown: the window sizes and shows itself.
  const QCborMap frame = operationArguments(1, u"setFrame"_s);
  EXPECT_EQ(frame.value(u"l"_s).toDouble(), 0);
  EXPECT_EQ(frame.value(u"w"_s).toDouble(), 0);
  EXPECT_FALSE(host.operationNames(1).contains(u"show"_s));
  // The registry holds the id the host gave, not the "-1" written into the start data.
  EXPECT_EQ(AppMainWindowManager::share().entry(u"badgeWillConnect_3"_s)->windowId, u"1"_s);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"badgeWillConnect_3"_s)->rootType, u"willConnect"_s);
  const QStringList names = host.operationNames(1);
  EXPECT_TRUE(names.contains(u"setTitleBarHidden"_s));
  EXPECT_EQ(operationArguments(1, u"setCornerRadius"_s).value(u"radius"_s).toInteger(), 8);
  EXPECT_TRUE(names.contains(u"setAlwaysOnTop"_s));
  // The request window sizes itself later, and no fixed size is asked for it here.
  EXPECT_FALSE(names.contains(u"setResizable"_s));
}

TEST_F(BadgeCreateManagerTest, PlacesEachKindByItsRule) {
  struct Case {
    UBRootType type;
    QRectF frame;
    bool shown;
    QSizeF minSize;
  };
  // Worked through: the ad starts at 1920 - 440 - 60 = 1420 and 1080 - 240 - 40 = 800, the voice
  // window at 1520 and 910. Chat is centred on the 1000 x 800 monitor, (1000 - 600) / 2 = 200 and
  // (800 - 400) / 2 = 200. The control view is centred on the root monitor, 420 and 220, and may
  // shrink below its first size. The message notice keeps 20 px from the top right.
  const QList<Case> cases{
      // taskbar subtracted for the ad, not for a voice window
      {UBRootType::advertising, {1920 - 440 - 60, 1080 - 240 - 40, 440, 240}, true, {440, 240}},
      {UBRootType::badgeVoice, {1920 - 400, 1080 - 170, 400, 170}, true, {400, 170}},
      {UBRootType::badgeMessageNotify, {1920 - 340 - 20, 20, 340, 220}, true, {340, 220}},
      // centred on the current monitor
      {UBRootType::badgeChat, {200, 200, 600, 400}, true, {600, 400}},
      // the request starts at its asking size, at the bottom right, whenever its own placement lands
      {UBRootType::creditApply, {1920 - 400, 1080 - 330, 400, 330}, true, {400, 330}},
      {UBRootType::badgeConnectGroup, {0, 0, 0, 0}, false, {0, 0}},
      {UBRootType::controlView, {420, 220, 1080, 640}, true, {300, 332}},
  };
  for (const Case& c : cases) {
    // The metrics come from the monitor the kind itself chooses, so a wrong choice also fails
    // here, as a wrong frame.
    const auto layout = UBBadgeCreateManager::layoutFor(
        c.type, metricsOf(UBBadgeCreateManager::monitorChoice(c.type)), true, true);
    EXPECT_EQ(layout.frame, c.frame) << UBRootTypes::wireName(c.type).toStdString();
    EXPECT_EQ(layout.isShowAtOnce, c.shown) << UBRootTypes::wireName(c.type).toStdString();
    EXPECT_EQ(layout.minSize, c.minSize) << UBRootTypes::wireName(c.type).toStdString();
  }
  // This kind turns reuse off in its layout, in keeping with the next test, where one key gets two
  // windows.
  EXPECT_FALSE(UBBadgeCreateManager::layoutFor(UBRootType::badgeMessageNotify, {}, true, true)
                   .repeatWindowImpByInner);
  // Missing metrics count as 0.
  EXPECT_EQ(UBBadgeCreateManager::layoutFor(UBRootType::badgeVoice, {}, true, true).frame,
            QRectF(-400, -170, 400, 170));
}

TEST_F(BadgeCreateManagerTest, MessageNoticeIsAlwaysANewWindow) {
  create(u"NotifyMessage"_s, UBRootType::badgeMessageNotify,
         cborMap(u"messageTitle"_s, u"T"_s, u"mesageContent"_s, u"B"_s));
  // Sent without arguments: the fields must then be null in the start data, not left out or
  // carried over from the first notice.
  create(u"NotifyMessage"_s, UBRootType::badgeMessageNotify);
  EXPECT_EQ(host.created.size(), 2);
  EXPECT_EQ(startDataOf(0).value(u"messageTitle"_s).toString(), u"T"_s);
  EXPECT_TRUE(startDataOf(1).value(u"strAction"_s).isNull());
  // Both windows share one key, and the registry keeps the newer id.
  EXPECT_EQ(AppMainWindowManager::share().entry(u"NotifyMessage"_s)->windowId, u"2"_s);
}

TEST_F(BadgeCreateManagerTest, ReuseBringsARegisteredWindowForwardAndAPlaceholderStaysAlone) {
  UbwAdWindowArguments ad;
  ad.picUrl = u"https://ad/p.png"_s;
  ad.trackUrl = u"https://ad/t"_s;
  ad.jumpUrl = u"https://ad/t"_s;
  ad.mediaId = 7;
  // The first call finds no window under the key and creates one; the same call further down finds
  // it registered.
  awaitTask(manager().createAdvertisingSubWindow(ad));
  QCoreApplication::processEvents();
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startDataOf(0);
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"advertising"_s);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"Advertising"_s);
  EXPECT_EQ(start.value(u"picUrl"_s).toString(), u"https://ad/p.png"_s);
  EXPECT_EQ(start.value(u"mediaId"_s).toInt(), 7);
  EXPECT_EQ(operationArguments(1, u"setTitle"_s).value(u"title"_s).toString(), u"Advertising"_s);
  // Cleared so that the list below holds just what the second call asked for.
  host.operations.clear();
  awaitTask(manager().createAdvertisingSubWindow(ad));
  EXPECT_EQ(host.created.size(), 1);
  // The whole list is compared: the existing window is brought out and gets no new frame, title or
  // other setting.
  EXPECT_EQ(host.operationNames(1), QStringList{u"outDock"_s});

  // An entry with id "-1" stands for a window that has no id yet. A further call must neither
  // create a second window nor send operations, as there is no window to receive them.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"badgeAdddBlack_u_c"_s, u"windowId"_s, u"-1"_s));
  host.operations.clear();
  create(u"badgeAdddBlack_u_c"_s, UBRootType::badgeAddBlack);
  EXPECT_EQ(host.created.size(), 1);
  EXPECT_TRUE(host.operations.isEmpty());
}

TEST_F(BadgeCreateManagerTest, EmptyKeyCodeBecomesAFreshUuid) {
  create(QString(), UBRootType::badgeAttention, cborMap(u"repeatWindowImpByInner"_s, false));
  const QString key = startDataOf(0).value(u"keyCode"_s).toString();
  // fromString() gives a null id for badly formed text, so this checks the form of the generated
  // key.
  EXPECT_FALSE(QUuid::fromString(key).isNull()) << key.toStdString();
  EXPECT_EQ(QUuid::fromString(key).version(), QUuid::Random);
  // The key in the window's start data and the key in the registry must be the same one, or the
  // new window could not be found by it.
  ASSERT_TRUE(AppMainWindowManager::share().entry(key));
  EXPECT_EQ(AppMainWindowManager::share().entry(key)->windowId, u"1"_s);
}

TEST_F(BadgeCreateManagerTest, KindsWriteTheirOwnStartKeys) {
  // One set of arguments serves all the kinds below, which shows that each kind takes its own keys
  // from it and fills in what is absent.
  const QCborMap args = cborMap(u"index"_s, 3, u"clientIdx"_s, 0, u"peerName"_s, QCborValue(),
                                u"changeControlVerifyCode"_s, u"246810"_s, u"remindText"_s, u"r"_s);
  const QCborMap cancel =
      UBBadgeCreateManager::startData(u"k"_s, UBRootType::badgeCancelConfirm, args, 1, u"zh"_s);
  // Here the flag is the text "true", while for chat it is a bool. QCborValue compares types too,
  // so neither form can stand in for the other.
  EXPECT_EQ(cancel.value(u"windowNewFullTitleBar"_s), QCborValue(u"true"_s));
  EXPECT_EQ(cancel.value(u"remindText"_s).toString(), u"r"_s);
  const QCborMap chat = UBBadgeCreateManager::startData(u"k"_s, UBRootType::badgeChat, args, 1, u"zh"_s);
  EXPECT_EQ(chat.value(u"windowNewFullTitleBar"_s), QCborValue(true));
  EXPECT_EQ(chat.value(u"windowContextFullTitleBar"_s), QCborValue(false));
  EXPECT_EQ(chat.value(u"windowShowSmallTaskWindow"_s), QCborValue(true));
  const QCborMap request =
      UBBadgeCreateManager::startData(u"k"_s, UBRootType::badgeChangeControlRequest, args, 1, u"zh"_s);
  EXPECT_EQ(request.value(u"peerName"_s).toString(), QString());  // null becomes ""
  // No permission setting was among the arguments, and a missing one counts as 0, the same as a
  // map.
  EXPECT_EQ(request.value(u"permission_setting"_s).toInteger(), 0);
  // The invitation's integer reaches the request window as it is; a map grants nothing.
  for (const auto& [given, expected] : {std::pair{QCborValue(14), QCborValue(14)},
                                        std::pair{QCborValue(QCborMap{{u"control"_s, true}}), QCborValue(0)}}) {
    // Works on a copy, so that one round's setting does not reach the next round or the kinds
    // checked after the loop, which use args as well.
    QCborMap withSetting = args;
    withSetting.insert(u"changeControlPermissionSetting"_s, given);
    EXPECT_EQ(UBBadgeCreateManager::startData(u"k"_s, UBRootType::badgeChangeControlRequest, withSetting, 1,
                                              u"zh"_s)
                  .value(u"permission_setting"_s),
              expected);
  }
  // Filled from the argument changeControlVerifyCode; the name changes on the way.
  EXPECT_EQ(request.value(u"password"_s).toString(), u"246810"_s);
  const QCborMap user = UBBadgeCreateManager::startData(u"k"_s, UBRootType::willConnectByWinUser,
                                                        args, 1, u"zh"_s);
  // No user name is among the arguments, so the stand-by text appears.
  EXPECT_EQ(user.value(u"userName"_s).toString(), u"unknown"_s);
  const QCborMap group = UBBadgeCreateManager::startData(u"badgeConnectGroup"_s,
                                                         UBRootType::badgeConnectGroup, args, 1, u"zh"_s);
  // Absent from the arguments, and written as false rather than null.
  EXPECT_EQ(group.value(u"isSupportChangeSideControl"_s), QCborValue(false));
  EXPECT_FALSE(group.contains(u"clearBackgroundColor"_s));
  const QCborMap credit =
      UBBadgeCreateManager::startData(u"k"_s, UBRootType::creditApply, args, 1, u"zh"_s);
  // Differs from the request window above, whose start data has this flag as true.
  EXPECT_EQ(credit.value(u"subWindowIsMore"_s), QCborValue(false));
  const QCborMap circle =
      UBBadgeCreateManager::startData(u"k"_s, UBRootType::circleFloatView, args, 1, u"zh"_s);
  EXPECT_EQ(circle.value(u"clearBackgroundColor"_s), QCborValue(true));  // overwrites the base false
  EXPECT_EQ(circle.value(u"showWindowAtOnce"_s), QCborValue(false));
  EXPECT_EQ(circle.value(u"layeredBackGroundPic"_s).toString(), u"assets/images/w8_bk_normal.png"_s);
}

TEST_F(BadgeCreateManagerTest, FailedCreationDropsTheKeyAndAppliesNoSettings) {
  // The placeholder is there before the creation. Since the call below turns reuse off, the entry
  // does not stop it, and the attempt goes on to the host and fails.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"badgeInterrupt_s1"_s, u"windowId"_s, u"-1"_s));
  host.failCreate = true;
  create(u"badgeInterrupt_s1"_s, UBRootType::badgeInterrupt,
         cborMap(u"repeatWindowImpByInner"_s, false, u"session"_s, u"s1"_s));
  // If the "-1" entry stayed, later calls that allow reuse would take the window for one still
  // being made and create nothing.
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeInterrupt_s1"_s));
  // Window settings need an id from the host, so a failed creation must ask for none.
  EXPECT_TRUE(host.operations.isEmpty());
}

TEST_F(BadgeCreateManagerTest, ProjectionWindowsCarryTheirOwnStartData) {
  // No monitor is named, and the start data says "0". The flag and the index are both text in this
  // JSON, and the exact comparison holds them to that.
  awaitTask(manager().createProjectionBorderWindow(u"projectionIndex"_s));
  EXPECT_EQ(host.created.first(), uR"({"nonShareWindow":"true","monitorIndex":"0","windowType":"index"})"_s);
  // The registry key is the kind's name with "Window" added, while the rootType stored under it
  // stays without the ending.
  EXPECT_EQ(AppMainWindowManager::share().entry(u"projectionIndexWindow"_s)->windowId, u"1"_s);
  awaitTask(manager().createProjectionBorderWindow(u"projectionBorder"_s, u"2"_s));
  EXPECT_EQ(host.created.last(), uR"({"nonShareWindow":"true","monitorIndex":"2","windowType":"border"})"_s);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"projectionBorderWindow"_s)->rootType,
            u"projectionBorder"_s);
}

}  // namespace

namespace {

// Every row of the kinds' window settings: T title bar hidden, C8 radius 8, A on top, F fixed
// size, M no maximise button; the kinds that get none.
TEST(BadgeWindowSettingsTest, EachKindGetsItsOwnSettings) {
  using T = UBRootType;
  const QString t = u"setTitleBarHidden"_s, c = u"setCornerRadius"_s, a = u"setAlwaysOnTop"_s,
                f = u"setResizable"_s, m = u"setMaximizable"_s;
  // Each row is compared as a list, so the order counts as well as the names: chat must turn
  // maximising off before it fixes the size. An empty row means the kind asks for no settings at
  // all.
  const QList<std::pair<T, QStringList>> rows{
      {T::badgeAttention, {t, c}},        {T::badgeChat, {m, f}},
      {T::willConnect, {t, c, a}},        {T::willConnectByWinUser, {t, c, a}},
      {T::badgeConnectGroup, {t, a}},     {T::badgeInterrupt, {t, c}},
      {T::badgeCancelConfirm, {t, c, a}}, {T::badgeVoice, {t, c, a}},
      {T::badgeChangeControlWaiting, {t, c, a}}, {T::badgeKbMousePermission, {t, c, a}},
      {T::deviceListControl, {t, c, a, f}}, {T::advertising, {t, c, a}},
      {T::badgeMessageNotify, {t, c}},    {T::controlView, {}},
      {T::attachView, {t, f}},            {T::circleFloatView, {}},
      {T::badgeAddBlack, {t, c}},         {T::sensitiveProcessAlert, {t, c, a}},
      {T::creditApply, {t, c, a}},        {T::badgeSelfChatVoice, {t, c, a}},
      {T::cloudDiskControlledView, {t, c, a}}, {T::remote, {}},
      {T::webLogin, {}},                  {T::accountRcRules, {}},
      {T::fileFlashTransfer, {}},         {T::aiConversationList, {}},
      {T::projectionBorder, {}},          {T::projectionIndex, {}},
      {T::homeRightAd, {}},               {T::unknown, {}},
  };
  for (const auto& [kind, expected] : rows) {
    QStringList names;
    // windowSettings() returns pairs of operation and arguments. The names are gathered in the
    // order given, and the arguments are checked on the way.
    for (const auto& [operation, arguments] : UBBadgeCreateManager::windowSettings(kind)) {
      names.append(operation);
      // The corner radius is the one setting here that carries a number; the others carry an "on"
      // flag.
      if (operation == c) {
        EXPECT_EQ(arguments.value(u"radius"_s).toInteger(), 8);
      } else {
        // Hiding the title bar and staying on top are on; resizing and maximising are off.
        EXPECT_EQ(arguments.value(u"on"_s).toBool(), operation == t || operation == a) << operation.toStdString();
      }
    }
    EXPECT_EQ(names, expected) << UBRootTypes::wireName(kind).toStdString();
  }
}

}  // namespace
