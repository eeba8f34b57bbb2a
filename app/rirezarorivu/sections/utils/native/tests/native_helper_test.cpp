// The runner's channels as the runner calls them: answers, the window cycling, the dark-mode
// frame, the exit, the browser addresses, the pending URL schemes and a fast-control start.

#include <QtCore/QCoreApplication>
#include <QtCore/QUrlQuery>

#include "await_task.h"
#include "engine_method_channel.h"
#include "method_channel.h"
#include "native_fixture.h"
#include "standin_harness.h"
#include "vn_core_link_base_interface.h"

using vn::test::awaitTask;

namespace {

QVariant call(const char16_t* channel, const QString& method, const QVariant& arguments = {}) {
  return awaitTask(vn::toolkit::EngineMethodChannel(QString::fromUtf16(channel)).invokeMethod(method, arguments));
}

// The runner's own side of the two channels the app calls; records "method arguments".
class FakeRunnerSide {
 public:
  QStringList received;
  QVariant pendingSchemes;
  bool failDarkMode = false;

  FakeRunnerSide() {
    vn::toolkit::MethodChannel(QString::fromUtf16(NativeHelper::kWindowThemeChannel))
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& c, vn::toolkit::MethodResult r) {
          const QVariantMap map = c.arguments.toMap();
          received << c.method + u" dark="_s + (map.value(u"dark"_s).toBool() ? u"true"_s : u"false"_s) +
                          u" color="_s + QString::number(map.value(u"color"_s).toLongLong(), 16);
          failDarkMode ? r.error(u"gone"_s) : r.success();
        });
    vn::toolkit::MethodChannel(QString::fromUtf16(NativeHelper::kLifecycleChannel))
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& c, vn::toolkit::MethodResult r) {
          received << c.method;
          r.success(pendingSchemes);
        });
  }
  ~FakeRunnerSide() {
    vn::toolkit::MethodChannel(QString::fromUtf16(NativeHelper::kWindowThemeChannel)).setMethodCallHandler({});
    vn::toolkit::MethodChannel(QString::fromUtf16(NativeHelper::kLifecycleChannel)).setMethodCallHandler({});
  }
};

class NativeHelperTest : public NativeChannelsTest {
 protected:
  void SetUp() override {
    NativeChannelsTest::SetUp();
    NativeHelper::handleAppTerminate();
    NativeHelper::handleWindowsEvent();
    QCoreApplication::processEvents();
    services->calls.clear();
  }
  FakeRunnerSide runner;
};

TEST_F(NativeHelperTest, EveryHandlerAnswersFinishAndTheLifecycleNothingForAnUnknownMethod) {
  struct Case {
    const char16_t* channel;
    QString method;
    QVariant arguments;
  };
  const Case cases[] = {
      {NativeHelper::kLifecycleChannel, u"pexaWebSite"_s, {}},
      {NativeHelper::kLifecycleChannel, u"hostLog"_s, {}},
      {NativeHelper::kLifecycleChannel, u"WindowsActivated"_s, {}},
      {NativeHelper::kLifecycleChannel, u"dockIconClicked"_s, {}},
      {NativeHelper::kLifecycleChannel, u"onOpenUrlScheme"_s, u""_s},
      {NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, u"--mod=other"_s},
      {NativeHelper::kFastcodeChannel, u"somethingElse"_s, {}},
      {NativeHelper::kScreenChangeChannel, u"onScreenChanged"_s, {}},
      {NativeHelper::kSeamlessTaskbarChannel, u"onQuitSeamless"_s, {}},
      {NativeHelper::kUpdateVersionChannel, u"onUpdateVersion"_s, QVariantMap{{u"req_type"_s, 2}}},
      {NativeHelper::kWebLoginChannel, u"onWebLogin"_s, u"x-auth://cb"_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.channel, c.method, c.arguments), QVariant(u"finish"_s)) << c.method.toStdString();
  }
  EXPECT_FALSE(call(NativeHelper::kLifecycleChannel, u"noSuchMethod"_s).isValid());
  EXPECT_EQ(services->calls,
            (QStringList{u"browser https://site.test/"_s, u"openLogPath"_s, u"homePermission 0"_s, u"reportScreen"_s,
                         u"clearSeamlessmark"_s, u"updateResponse -1"_s, u"showAlreadyWindows"_s, u"onTop true"_s,
                         u"webLogin x-auth://cb"_s}));
  clock->advance(5000);
  EXPECT_EQ(services->calls.last(), u"onTop false"_s);
}

TEST_F(NativeHelperTest, TheDockIconCyclesThroughTheSessionWindowsThenTheMainWindow) {
  call(NativeHelper::kLifecycleChannel, u"dockIconClicked"_s);
  EXPECT_TRUE(services->calls.isEmpty()) << "no session window, nothing shown";
  services->windowIds = {u"1"_s, u"2"_s};
  for (int i = 0; i < 4; ++i) call(NativeHelper::kLifecycleChannel, u"dockIconClicked"_s);
  EXPECT_EQ(services->calls, (QStringList{u"show 1"_s, u"show 2"_s, u"show main"_s, u"show 1"_s}));
  services->calls.clear();
  services->windowIds = {u"x"_s};
  call(NativeHelper::kLifecycleChannel, u"dockIconClicked"_s);
  EXPECT_EQ(services->calls, QStringList{u"show main"_s}) << "index 0 is past a one-window list";
  call(NativeHelper::kLifecycleChannel, u"dockIconClicked"_s);
  EXPECT_EQ(services->calls.last(), u"show 0"_s) << "an id that is no number shows window 0";
}

TEST_F(NativeHelperTest, TheFrameColourIsSentOnlyWhenFlagOrColourWithoutAlphaChange) {
  awaitTask(NativeHelper::setWindowDarkMode(true, 0xFF17171A));
  awaitTask(NativeHelper::setWindowDarkMode(true, 0xFF17171A));
  awaitTask(NativeHelper::setWindowDarkMode(true, 0x0017171A));
  awaitTask(NativeHelper::setWindowDarkMode(false, 0xFFFFFFFF));
  EXPECT_EQ(runner.received.mid(1), (QStringList{u"setDarkMode dark=true color=17171a"_s,
                                                  u"setDarkMode dark=false color=ffffff"_s}));
  runner.failDarkMode = true;
  awaitTask(NativeHelper::setWindowDarkMode(true, 0xFF17171A));
  awaitTask(NativeHelper::setWindowDarkMode(true, 0xFF17171A));
  EXPECT_EQ(runner.received.size(), 5) << "a failed call is sent again next time";
}

TEST_F(NativeHelperTest, TheRunnersTerminationStopsTheServiceUnlessTheSystemEnds) {
  call(NativeHelper::kLifecycleChannel, u"appWillTerminate"_s, QVariantMap{{u"isSystemLogoutOrShutdown"_s, false}});
  EXPECT_EQ(services->calls, (QStringList{u"setService false"_s, u"exitApp keepService=false"_s}));
  services->calls.clear();
  call(NativeHelper::kLifecycleChannel, u"appWillTerminate"_s, QVariantMap{{u"isSystemLogoutOrShutdown"_s, true}});
  EXPECT_EQ(services->calls, QStringList{u"exitApp keepService=false"_s});
}

TEST_F(NativeHelperTest, TheFeedbackAddressEncodesEachValueAndABadAddressOpensNothing) {
  services->name = u"a&b#c"_s;
  services->userId = u"7 8"_s;
  call(NativeHelper::kLifecycleChannel, u"pexaSuggestion"_s);
  ASSERT_EQ(services->calls.size(), 1);
  EXPECT_EQ(services->calls.first(),
            u"browser https://feedback.test/form?name=a%26b%23c&externalId=7%208&ticket_customField_197236=Ver.1.2.3.4"_s);
  const QUrl opened(services->calls.first().mid(8));
  EXPECT_EQ(QUrlQuery(opened).queryItemValue(u"name"_s, QUrl::FullyDecoded), u"a&b#c"_s);
  services->calls.clear();
  call(NativeHelper::kLifecycleChannel, u"helpDocument"_s);
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_TRUE(log.contains(u"helpDocument has no valid address"_s));
}

TEST_F(NativeHelperTest, PendingUrlSchemesAreHandledInOrderAndAMissingListDoesNothing) {
  runner.pendingSchemes = QVariantList{u"vncc://a"_s, QVariantMap{{u"url"_s, u"vncc://b"_s}, {u"isColdStart"_s, true}},
                                       u""_s, 5};
  awaitTask(NativeHelper::_consumePendingUrlSchemes());
  EXPECT_EQ(services->calls, (QStringList{u"webLogin vncc://a"_s, u"webLogin vncc://b"_s}));
  services->calls.clear();
  runner.pendingSchemes = QVariant();
  awaitTask(NativeHelper::_consumePendingUrlSchemes());
  vn::toolkit::MethodChannel(QString::fromUtf16(NativeHelper::kLifecycleChannel)).setMethodCallHandler({});
  awaitTask(NativeHelper::_consumePendingUrlSchemes());
  EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(NativeHelperTest, TheSeamlessTaskBarTellsTheDesktopWindowsElseTheWatchOnes) {
  services->watchIds = {u"9"_s};
  call(NativeHelper::kSeamlessTaskbarChannel, u"onCloseSeamless"_s);
  EXPECT_EQ(services->calls, (QStringList{u"clearSeamlessmark"_s, u"send 9 taskBarQuitSeamlessModel"_s,
                                          u"track 桌面任务栏 超级桌面_关闭全部应用"_s}));
  services->calls.clear();
  services->desktopIds = {u"3"_s, u"4"_s};
  call(NativeHelper::kSeamlessTaskbarChannel, u"onQuitSeamless"_s);
  EXPECT_EQ(services->calls, (QStringList{u"clearSeamlessmark"_s, u"send 3 taskBarQuitSeamlessModel"_s,
                                          u"send 4 taskBarQuitSeamlessModel"_s}));
  services->calls.clear();
  call(NativeHelper::kSeamlessTaskbarChannel, u"onQuickStartSeamless"_s,
       QVariantMap{{u"remoteId"_s, u"r"_s}, {u"key"_s, u"k"_s}, {u"accountName"_s, u"a"_s}});
  EXPECT_EQ(services->calls, (QStringList{u"initSeamless"_s, u"seamless r k a"_s}));
  services->calls.clear();
  call(NativeHelper::kUpdateVersionChannel, u"onUpdateVersion"_s, QVariantMap{{u"req_type"_s, 1}});
  call(NativeHelper::kUpdateVersionChannel, u"onUpdateVersion"_s, QVariantMap{{u"req_type"_s, 0}, {u"index"_s, 3}});
  EXPECT_EQ(services->calls, (QStringList{u"show main"_s, u"upgradeRemind"_s, u"updateResponse 3"_s}));
}

TEST_F(NativeHelperTest, WeChatListenersAreHeldOnceAndWeakly) {
  auto first = std::make_unique<WeChatAppCallListener>();
  WeChatAppCallListener second;
  NativeHelper::addWeChatAppListener(first.get());
  NativeHelper::addWeChatAppListener(first.get());
  NativeHelper::addWeChatAppListener(&second);
  EXPECT_EQ(NativeHelper::weChatAppListenerCount(), 2);
  first.reset();
  EXPECT_EQ(NativeHelper::weChatAppListenerCount(), 1);
  NativeHelper::removeWeChatAppListener(&second);
  EXPECT_EQ(NativeHelper::weChatAppListenerCount(), 0);
}

class FastControlTest : public NativeHelperTest {
 protected:
  static void SetUpTestSuite() { vn::test::StandinHarness::instance(); }
  static QString enc(const QString& text) { return ExtensionEncryptOnString::encrypt(text, true); }
  static QString handOver(const QString& fastcode, const QString& control) {
    return u"--mod=fastcontrol,--fastcode="_s + enc(fastcode) + u",--control="_s + enc(control);
  }
  QStringList parsedLines() const {
    return log.matching(u"[fastcode_shortcut] [handleFastcodeControl] parsed fastcode control parameters"_s);
  }
};

TEST_F(FastControlTest, AStartBeforeTheClientSignedInRunsOnceThreeSecondsAfterTheReport) {
  shortcuts->account = u"acc"_s;
  call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, handOver(u"123456789"_s, u"0"_s));
  EXPECT_TRUE(NativeHelper::hasPendingFastControl());
  EXPECT_TRUE(parsedLines().isEmpty());
  NativeHelper::handleShortcutConnect();
  clock->advance(2999);
  EXPECT_TRUE(parsedLines().isEmpty());
  clock->advance(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(parsedLines(), QStringList{u"info:[fastcode_shortcut] [handleFastcodeControl] parsed fastcode control "
                                       u"parameters, fastcode: 123456789, control: 0"_s});
  EXPECT_EQ(shortcuts->calls, QStringList{u"open 123456789 PluginType.desktop code=v1"_s});
  NativeHelper::handleShortcutConnect();
  clock->advance(3000);
  EXPECT_EQ(parsedLines().size(), 1) << "executed once";
}

TEST_F(FastControlTest, ReadyClientRunsAtOnceAndBadControlsOpenNothing) {
  shortcuts->account = u"acc"_s;
  services->ready = true;
  call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, handOver(u"55"_s, u"1"_s));
  EXPECT_EQ(shortcuts->calls, QStringList{u"open 55 PluginType.file code="_s});
  EXPECT_FALSE(NativeHelper::hasPendingFastControl());
  shortcuts->calls.clear();
  call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, handOver(u"55"_s, u"x"_s));
  EXPECT_TRUE(shortcuts->calls.isEmpty());
  EXPECT_TRUE(log.contains(u"error occurred while handling fastcode shortcut control, error: Invalid control value"_s));
  call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, handOver(u"55"_s, u"99"_s));
  call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, handOver(u"55"_s, u"2"_s));
  EXPECT_EQ(shortcuts->calls, (QStringList{u"open 55 PluginType.desktop code="_s, u"open 55 PluginType.cmd code="_s}))
      << "an unknown index is desktop, the console's and SSH's shared one the console";
  shortcuts->calls.clear();
  // Not enciphered, a missing option, another mode: nothing opens, nothing fails.
  for (const QString& text : {u"--mod=fastcontrol,--fastcode=plain,--control=0"_s, u"--mod=fastcontrol"_s,
                              u"--mod=other,--fastcode=1,--control=0"_s, u"--bogus"_s, u""_s}) {
    EXPECT_EQ(call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, text), QVariant(u"finish"_s));
  }
  EXPECT_TRUE(shortcuts->calls.isEmpty());
}

TEST_F(FastControlTest, SignedOutItLooksForTheAccountAboutTwoAndAHalfSecondsThenGuides) {
  services->ready = true;
  call(NativeHelper::kFastcodeChannel, u"onFastCodeControl"_s, handOver(u"123456789"_s, u"0"_s));
  const QString gaveUp =
      u"[fastcode_shortcut] [_waitForCurrentAccount] failed to retrieve current account after maximum retry attempts"_s;
  clock->advance(2499);
  EXPECT_FALSE(log.contains(gaveUp));
  clock->advance(1);
  EXPECT_TRUE(log.contains(gaveUp));
  EXPECT_EQ(shortcuts->calls, (QStringList{u"loginGuide"_s, u"show main"_s}));
}

}  // namespace
