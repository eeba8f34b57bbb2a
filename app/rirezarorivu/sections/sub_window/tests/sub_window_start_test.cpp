/*
 * Starts the sub-window root inside the test process against a fake multi-window host and checks
 * what it builds from its start data. The host records the calls and window operations the engine
 * makes, and its receiver plays the main window's messages back into the engine. Most tests start
 * an engine, inspect its body widget or the shared managers, then send a message and look again.
 * Those managers are process-wide singletons, so a test that starts a second engine clears the
 * listener records first. Plain tests beside them cover the helpers that read kinds, titles and
 * sizes from start data.
 */
#include <QtCore/QElapsedTimer>
#include <QtNetwork/QNetworkProxy>
#include <QtWidgets/QLabel>

#include <qcoro/qcorosignal.h>

#include "await_task.h"
#include "file_flash_transfer_content_widget.h"
#include "file_flash_transfer_notifier.h"
#include "file_flash_transfer_window.h"
#include "home_right_ad_widget.h"
#include "l10n.h"
#include "app_localizations.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "theme_web_provider.h"
#include "custom_title_bar.h"
#include "multiwindow_web_windows.h"
#include "title_bar_buttons_widget.h"
#include "pexa_router_delegate.h"
#include "provider_scope.h"
#include "proxy_helper.h"
#include "route/root_router.h"
#include "sub_master_os_type.h"
#include "sub_my_app.h"
#include "sub_window_helper.h"
#include "badge_pending_page.h"
#include "unknown_root_type_page.h"
#include "wait_until.h"
#include "vn_host.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Puts the test process in the role of a sub-window, so that the code under test reaches its main
// window through the recording host.
class SubWindowStartTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    AppWindowManager::share().markSubWindow();
    AppSubWindowCore::share().install();
  }
  // Returns an engine whose first build is done, or one without a body when the start data asks
  // for a pre-created window. The three arguments follow the order of a sub-window's command line.
  std::unique_ptr<SubMyApp> startEngine(const QString& windowId, const QString& startData) {
    auto app = std::make_unique<SubMyApp>(QStringList{u"multi_window"_s, windowId, startData});
    vn::test::awaitTask([](SubMyApp* engine) -> QCoro::Task<> {
      // Both conditions prevent an endless wait. If the build has already happened, its signal is
      // gone and will not come again; with no body there is nothing to build until the session
      // data arrives. The engine is passed as a parameter, not captured, because parameters are
      // copied into the coroutine frame.
      if (engine->buildCount() == 0 && engine->body() != nullptr) {
        co_await qCoro(engine, &SubMyApp::built);
      }
    }(app.get()));
    return app;
  }
};

}  // namespace

TEST(UBRootTypeTest, WireNamesAreExactMemberNames) {
  // The loop relies on the kinds being numbered from 0 without gaps and on unknown being the last
  // one. A kind added after unknown would not be tested here.
  for (int i = 0; i <= int(UBRootType::unknown); ++i) {
    const auto type = UBRootType(i);
    EXPECT_EQ(UBRootTypes::fromString(UBRootTypes::wireName(type)), type);
  }
  // Matching is case-sensitive, so "Remote" is not "remote". Whatever is not recognised, the empty
  // string included, becomes unknown.
  EXPECT_EQ(UBRootTypes::fromString(u"Remote"_s), UBRootType::unknown);
  EXPECT_EQ(UBRootTypes::fromString(u""_s), UBRootType::unknown);
  // toString puts the type name in front, unlike wireName, so its result is not the form used in
  // start data.
  EXPECT_EQ(UBRootTypes::toString(UBRootType::homeRightAd), u"UBRootType.homeRightAd"_s);
}

TEST(UBRootTypeTest, CornersAndFixedSizesFollowTheKind) {
  // An empty size stands for "no fixed size": a default QSize is (-1, -1), the same value that
  // value_or supplies when the helper returns nothing.
  struct Case {
    UBRootType type;
    bool corners;
    QSize size;
  };
  for (const Case& c : {Case{UBRootType::remote, false, {}}, Case{UBRootType::controlView, false, {}},
                        Case{UBRootType::aiConversationList, false, {}},
                        Case{UBRootType::homeRightAd, false, {}},
                        Case{UBRootType::circleFloatView, false, {}},
                        Case{UBRootType::badgeCancelConfirm, true, {400, 102}},
                        Case{UBRootType::willConnect, true, {}},
                        Case{UBRootType::badgeAddBlack, true, {}},
                        Case{UBRootType::creditApply, true, {400, 40}},
                        Case{UBRootType::badgeConnectGroup, true, {440, 40}},
                        Case{UBRootType::unknown, true, {}}}) {
    EXPECT_EQ(SubWindowHelper::supportRoundCorner(c.type), c.corners) << UBRootTypes::wireName(c.type).toStdString();
    EXPECT_EQ(SubWindowHelper::fixedFrameSize(c.type).value_or(QSize()), c.size);
  }
}

TEST(SubMasterOsTypeTest, ReadsWireNamesLeniently) {
  struct Case {
    QString text;
    SubMasterOsType type;
  };
  // Upper and lower case are treated alike, and both mac and macos are accepted for the same
  // system. A name that is not known, such as solaris, falls back to windows instead of failing.
  for (const Case& c : {Case{u"mac"_s, SubMasterOsType::macOS}, Case{u"MAC"_s, SubMasterOsType::macOS},
                        Case{u"macos"_s, SubMasterOsType::macOS},
                        Case{u"PEXAKVM"_s, SubMasterOsType::pexakvm},
                        Case{u"ohos"_s, SubMasterOsType::ohos},
                        Case{u"solaris"_s, SubMasterOsType::windows}}) {
    EXPECT_EQ(SubMasterOsTypes::fromString(c.text), c.type) << c.text.toStdString();
  }
  EXPECT_EQ(SubMasterOsTypes::toString(SubMasterOsType::macOS), u"SubMasterOsType.macOS"_s);
}

TEST(SubWindowHelperTest, SessionTitlesShowNameElseGroupedDeviceId) {
  // Builds the nested form of the session data, with the name under subHost.info and the device id
  // under subHost.state.
  auto host = [](const QString& name, const QString& fastCode) {
    return cborMap(u"subHost"_s, cborMap(u"info"_s, cborMap(u"name"_s, name), u"state"_s,
                                         cborMap(u"fastcode"_s, fastCode)));
  };
  EXPECT_EQ(SubWindowHelper::getWindowTitle(UBRootType::remote, host(u"Office"_s, u"1"_s)), u"Office"_s);
  // With an empty name the device id is used. Without its blanks and tab it is 123456789012, which
  // is shown in groups of 3, 3 and 4 digits; the last two digits are left out.
  EXPECT_EQ(SubWindowHelper::getWindowTitle(UBRootType::remote, host(u""_s, u" 123 456\t7890 12"_s)),
            u"123 456 7890"_s);
  EXPECT_EQ(SubWindowHelper::getWindowTitle(UBRootType::remote, host(u""_s, u"12"_s)), u"12"_s);
  // Without a subHost the top-level fastCode is read, spelled with a capital C, and a number is
  // accepted as well as text.
  EXPECT_EQ(SubWindowHelper::getWindowTitle(UBRootType::remote, cborMap(u"fastCode"_s, 5)), u"5"_s);
  // The blanks of the input do not decide the groups: "12 3456" is first joined to 123456 and then
  // split into 123 and 456.
  EXPECT_EQ(SubWindowHelper::getWindowTitle(
                UBRootType::remote,
                cborMap(u"subHost"_s, cborMap(u"info"_s, cborMap(u"name"_s, u""_s), u"state"_s,
                                               cborMap(u"fastcode"_s, u"12 3456"_s)))),
            u"123 456"_s);
  // A notice window gets no title from the device id, even when its start data has one.
  EXPECT_EQ(SubWindowHelper::getWindowTitle(UBRootType::badgeChat, cborMap(u"fastCode"_s, u"1"_s)),
            QString());
}

TEST(SubWindowHelperTest, NoticeKindsAndSignInModeFromStartData) {
  struct Case {
    QCborValue value;
    std::optional<int> voice;
    std::optional<int> permission;
  };
  // An undefined value or a value of the wrong type counts as kind 0, while a number outside the
  // range gives no kind at all. The two ranges differ: 4 is a voice kind but not a permission
  // kind.
  for (const Case& c : {Case{QCborValue(), 0, 0}, Case{QCborValue(2), 2, 2},
                        Case{QCborValue(1), 1, 1}, Case{QCborValue(u"x"_s), 0, 0},
                        Case{QCborValue(4), 4, std::nullopt}, Case{QCborValue(99), std::nullopt, std::nullopt},
                        Case{QCborValue(-1), std::nullopt, std::nullopt}}) {
    EXPECT_EQ(SubWindowHelper::voiceWindowType(cborMap(u"voiceWindowType"_s, c.value)), c.voice);
    EXPECT_EQ(SubWindowHelper::permissionWindowType(cborMap(u"permissionWindowType"_s, c.value)),
              c.permission);
  }
  // The mode is accepted with or without its type prefix. Another mode or a missing entry means
  // that it is not the attach mode.
  EXPECT_TRUE(SubWindowHelper::isAttachLoginMode(cborMap(u"mode"_s, u"LoginMode.attach"_s)));
  EXPECT_TRUE(SubWindowHelper::isAttachLoginMode(cborMap(u"mode"_s, u"attach"_s)));
  EXPECT_FALSE(SubWindowHelper::isAttachLoginMode(cborMap(u"mode"_s, u"LoginMode.register"_s)));
  EXPECT_FALSE(SubWindowHelper::isAttachLoginMode(QCborMap()));
}

// Windows are shown once they are laid out, on a later turn of the event loop.
static bool becomesVisible(QWidget& window) {
  QElapsedTimer timer;
  timer.start();
  // Gives the event loop turns of up to 20 ms until the window shows or three seconds have passed.
  // The result is read from the window again, so running out of time returns false.
  while (!window.isVisible() && timer.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return window.isVisible();
}

TEST_F(SubWindowStartTest, BadgeWindowRecordsItselfAndTakesItsFixedSize) {
  const auto app = startEngine(u"5"_s, uR"({"rootType":"badgeCancelConfirm","keyCode":"K"})"_s);
  EXPECT_EQ(app->windowId(), u"5"_s);
  EXPECT_EQ(AppSubWindowManger::share().windowId().value_or(QString()), u"5"_s);
  // The engine files itself under the key code of its start data, with the window id it was
  // started with.
  ASSERT_TRUE(AppSubWindowManger::share().models().contains(u"K"_s));
  EXPECT_EQ(AppSubWindowManger::share().models().value(u"K"_s).windowId, u"5"_s);
  EXPECT_EQ(app->argument().value(u"windowId"_s).toString(), u"5"_s);
  bool sized = false;
  for (const auto& op : host.operations) {
    if (op.windowId == 5 && op.operation == u"setSize"_s) {
      // Assigned and not accumulated, so the last setSize for window 5 decides. A correct size
      // that is later overwritten by another one fails the test.
      sized = op.arguments.value(u"w"_s).toDouble() == 400 && op.arguments.value(u"h"_s).toDouble() == 102;
    }
  }
  EXPECT_TRUE(sized);
  EXPECT_TRUE(app->testAttribute(Qt::WA_TranslucentBackground));
  EXPECT_TRUE(app->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(app->buildCount(), 1);
  // It asked the main window for its proxy and account facts.
  EXPECT_TRUE(host.callNames().contains(u"getMainInfo"_s));
  EXPECT_TRUE(host.callNames().contains(u"shared_preferences_get_data"_s));
}

TEST_F(SubWindowStartTest, TheRootDelegateIsTheKitsRootRouterUntilTheWindowGoes) {
  auto app = startEngine(u"6"_s, uR"({"rootType":"badgeCancelConfirm","keyCode":"R"})"_s);
  ASSERT_NE(app->body(), nullptr);
  vn::kit::RootRouter* router = vn::kit::RootRouter::of(app->body());
  ASSERT_NE(router, nullptr);
  // Above both stacks: a dialog of the kit's window-wide components covers the whole window.
  EXPECT_EQ(router->context(), app->rootRouterDelegate()->context());
  EXPECT_NE(router->context(), nullptr);
  EXPECT_TRUE(router->context()->isAncestorOf(app->body()));
  // The guarded pointer turns null when the router object is destroyed, which makes its end
  // observable without touching freed memory.
  QPointer<QObject> installed(dynamic_cast<QObject*>(router));
  app.reset();
  // Objects released with deleteLater live on until their DeferredDelete event is handled. Sending
  // these events here finishes the deletion without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(installed.isNull()) << "the router went with its window";
}

TEST_F(SubWindowStartTest, UnknownKindsAndBadStartDataShowTheUnknownTypePage) {
  // Four ways to end on the unknown page: a kind in the wrong case, text that is no JSON, no start
  // data at all, and a known kind whose voice type 99 is out of range.
  for (const QString& startData : {uR"({"rootType":"Remote"})"_s, u"{not json"_s, u""_s,
                                   uR"({"rootType":"badgeVoice","voiceWindowType":99})"_s}) {
    // Drops the listener records left from the previous round, so that each engine registers on an
    // empty manager.
    AppSubWindowsListenerManager::share().clear();
    const auto app = startEngine(u"x"_s, startData);
    // The id "x" is not a number and is replaced by "1".
    EXPECT_EQ(app->windowId(), u"1"_s);
    auto* page = qobject_cast<UnknownRootTypePage*>(app->body());
    ASSERT_NE(page, nullptr) << startData.toStdString();
    auto* label = page->findChild<QLabel*>(u"unknownRootTypeText"_s);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), u"暂无此类型的子窗口"_s);
    EXPECT_EQ(label->font().pointSize(), 30);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
  }
}

TEST_F(SubWindowStartTest, NoticeKindsWithoutAScreenShowTheirKeyCodeAndFacts) {
  const auto app = startEngine(
      u"7"_s,
      uR"({"rootType":"badgeChangeControlRequest","keyCode":"badgeChangeControlRequest_3","peerName":"Ann","password":"246810","windowBackgroundColor":"#17171a"})"_s);
  auto* page = qobject_cast<BadgePendingPage*>(app->body());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->findChild<QLabel*>(u"badgePendingKeyCode"_s)->text(), u"badgeChangeControlRequest_3"_s);
  // The facts list shows start data entries to the user, but the password's value and the window's
  // background colour must not appear among them.
  const QString facts = page->findChild<QLabel*>(u"badgePendingFacts"_s)->text();
  EXPECT_TRUE(facts.contains(u"peerName: Ann"_s)) << facts.toStdString();
  EXPECT_FALSE(facts.contains(u"246810"_s));
  EXPECT_FALSE(facts.contains(u"windowBackgroundColor"_s));
}

TEST_F(SubWindowStartTest, LocaleAndThemeFollowStartDataAndMessages) {
  const auto app = startEngine(u"2"_s, uR"({"rootType":"badgeChat","currentLocale":"zh_tw","themeMode":"dark"})"_s);
  // The locale is normalised from zh_tw to zh_TW, and the texts of the whole process switch along
  // with the engine.
  EXPECT_EQ(app->currentLocale(), u"zh_TW"_s);
  EXPECT_EQ(l10n().localeName(), u"zh_TW"_s);
  EXPECT_EQ(app->themeMode(), u"dark"_s);
  ASSERT_NE(app->theme(), nullptr);
  // In external mode the theme is led by the main window's messages.
  EXPECT_TRUE(app->theme()->externalMode());
  EXPECT_EQ(app->theme()->mode(), PexaThemeMode::dark);
  EXPECT_EQ(app->palette().color(QPalette::WindowText), PexaThemeExtension::dark().text1);
  // host.receiver is the entry point through which a message of the main window reaches the
  // engine.
  awaitTask(host.receiver(u"changeLocale"_s, cborMap(u"currentLocale"_s, u"en"_s), 0));
  awaitTask(host.receiver(u"changeThemeMode"_s, cborMap(u"themeMode"_s, u"purple"_s), 0));
  EXPECT_EQ(app->currentLocale(), u"en"_s);
  EXPECT_EQ(l10n().localeName(), u"en"_s);
  // An unknown mode name makes the window light, yet the provider for web pages keeps the name
  // exactly as sent, so purple is still found there.
  EXPECT_EQ(app->themeMode(), u"light"_s);
  EXPECT_EQ(app->theme()->mode(), PexaThemeMode::light);
  EXPECT_EQ(app->themeWebProvider().themeModeName(), u"purple"_s);
  // Following the main window writes no preference.
  EXPECT_FALSE(host.callNames().contains(u"shared_preferences_set_data"_s));
}

TEST_F(SubWindowStartTest, TheRootUsesTheEnginesScopeForTheWebPagesTheme) {
  // Declared before the engine and therefore destroyed after it, so the provider that the engine
  // refers to outlives the engine.
  ProviderScope scope({ProviderEntry::of<ThemeWebProvider>(u"ThemeWebProvider"_s)});
  const auto app = startEngine(u"3"_s, uR"({"rootType":"badgeChat","themeMode":"dark"})"_s);
  ThemeWebProvider& shared = ProviderScope::read<ThemeWebProvider>();
  EXPECT_EQ(&app->themeWebProvider(), &shared);  // one object, the scope's
  awaitTask(host.receiver(u"changeThemeMode"_s, cborMap(u"themeMode"_s, u"purple"_s), 0));
  EXPECT_EQ(shared.themeModeName(), u"purple"_s);
  EXPECT_EQ(shared.parent(), nullptr);  // the root does not own (and so never deletes) it
}

TEST_F(SubWindowStartTest, AWindowMadeWhileTheMainWindowFollowsTheSystemFollowsItToo) {
  const auto app = startEngine(u"3"_s, uR"({"rootType":"badgeChat","themeMode":"system"})"_s);
  EXPECT_EQ(app->theme()->mode(), PexaThemeMode::system);
  // While the system is followed, the provider for web pages has no mode name. It gets one with
  // the first explicit mode, here light.
  EXPECT_FALSE(app->themeWebProvider().themeModeName().has_value());
  awaitTask(host.receiver(u"changeThemeMode"_s, cborMap(u"themeMode"_s, u"light"_s), 0));
  EXPECT_EQ(app->theme()->mode(), PexaThemeMode::light);
  EXPECT_EQ(app->theme()->theme(), ThemeUtils::getSubLightTheme());
  EXPECT_EQ(app->themeWebProvider().themeModeName(), u"light"_s);
  // Without the entry the window starts light.
  AppSubWindowsListenerManager::share().clear();
  // The first engine is still alive here, which is why its listener records are cleared before the
  // second one starts.
  const auto plain = startEngine(u"4"_s, uR"({"rootType":"badgeChat"})"_s);
  EXPECT_EQ(plain->theme()->mode(), PexaThemeMode::light);
}

TEST_F(SubWindowStartTest, PreCreatedWindowStartsLaterUnderTheSessionKeyCode) {
  const auto app = startEngine(u"6"_s, uR"({"precreate":true,"keyCode":"preCreateWindow"})"_s);
  // Without a root type to show there is no body yet, and startEngine returns without waiting for
  // a build.
  EXPECT_EQ(app->body(), nullptr);
  EXPECT_TRUE(AppSubWindowManger::share().models().contains(u"preCreateWindow"_s));
  // The session data carries the window id 99 on purpose. The window already exists as 6, and the
  // checks below require that its own id wins over the one in the message.
  const QString session = uR"({"rootType":"remote","keyCode":"remoteScreen?remoteId=A&pluginType=0","extraData":{"isSplitScreen":true,"pluginId":7,"channelId":8},"windowId":"99"})"_s;
  awaitTask(host.receiver(u"pre_create_update_and_start"_s, cborMap(u"args"_s, session), 0));
  EXPECT_EQ(app->windowId(), u"6"_s);
  EXPECT_EQ(app->argument().value(u"windowId"_s).toString(), u"6"_s);
  // The whole key list is compared, so the entry under preCreateWindow must be gone and not merely
  // joined by the session's.
  EXPECT_EQ(AppSubWindowManger::share().models().keys(),
            QList<QString>{u"remoteScreen?remoteId=A&pluginType=0"_s});
  EXPECT_TRUE(app->isSplitScreen());
  // The plugin and channel ids come from extraData and are published in the shared manager,
  // outside the engine object.
  EXPECT_EQ(AppSubWindowManger::share().pluginId(), 7);
  EXPECT_EQ(AppSubWindowManger::share().channelId(), 8);
  EXPECT_NE(app->body(), nullptr);
}

namespace {

// One set of main-window preferences with the proxy that must result. A key left out of
// preferences makes the host answer with the default named in the request.
struct ProxyCase {
  const char* name;
  QHash<QString, QString> preferences;
  QNetworkProxy::ProxyType type;
  // The exact number of calls the host receives. A closed proxy is settled by one read, while an
  // open one takes seven.
  int reads;
  // True when the set-up must throw; the expected proxy type is checked in that case too.
  bool fails;
};

class ProxyHelperTest : public SubWindowStartTest, public ::testing::WithParamInterface<ProxyCase> {};

}  // namespace

TEST_P(ProxyHelperTest, TakesTheMainWindowsProxy) {
  const ProxyCase& c = GetParam();
  // Plays the main window's preference store: it looks up the requested key and otherwise hands
  // back the default that came with the request.
  host.answer = [&c](const FakeMultiWindow::Call& call) -> QCborValue {
    const QCborMap p = call.arguments.toMap();
    const QString key = p.value(u"shared_preferences_key"_s).toString();
    if (!c.preferences.contains(key)) return p.value(u"shared_preferences_default_value"_s);
    return c.preferences.value(key);
  };
  // Starts from a foreign proxy so that NoProxy proves something. In the closed and badPort cases
  // the old proxy must have been removed, not just never set.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, u"old"_s, 1));
  if (c.fails) {
    // A port that is not a number is reported by an exception. The checks after it still run and
    // expect direct connections.
    EXPECT_THROW(awaitTask(ProxyHelper::initProxy()), std::invalid_argument);
  } else {
    awaitTask(ProxyHelper::initProxy());
  }
  EXPECT_EQ(host.calls.size(), c.reads);
  EXPECT_EQ(QNetworkProxy::applicationProxy().type(), c.type);
  if (c.type == QNetworkProxy::Socks5Proxy) {
    EXPECT_EQ(QNetworkProxy::applicationProxy().hostName(), u"127.0.0.1"_s);
    EXPECT_EQ(QNetworkProxy::applicationProxy().port(), 1080);
    EXPECT_EQ(QNetworkProxy::applicationProxy().password(), u"s3cr"_s);
  }
}

// A type other than 2, such as 9, is taken as HTTP. The case name becomes part of the test name,
// for which GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Preferences, ProxyHelperTest,
    ::testing::Values(
        ProxyCase{"socks", {{u"proxy_open"_s, u"1"_s}, {u"proxy_type"_s, u"2"_s},
                            {u"proxy_address"_s, u"127.0.0.1"_s}, {u"proxy_port"_s, u"1080"_s},
                            {u"proxy_password"_s, u"s3cr"_s}},
                  QNetworkProxy::Socks5Proxy, 7, false},
        ProxyCase{"httpForOtherTypes", {{u"proxy_open"_s, u"1"_s}, {u"proxy_type"_s, u"9"_s},
                                        {u"proxy_port"_s, u"8080"_s}},
                  QNetworkProxy::HttpProxy, 7, false},
        ProxyCase{"closed", {{u"proxy_open"_s, u"0"_s}, {u"proxy_port"_s, u"8080"_s}},
                  QNetworkProxy::NoProxy, 1, false},
        ProxyCase{"badPort", {{u"proxy_open"_s, u"1"_s}, {u"proxy_port"_s, u"x"_s}},
                  QNetworkProxy::NoProxy, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SubWindowStartTest, HomeRightAdAnswersItsAdAndKeepsItOnBadAnswers) {
  {
    // The controller is declared before the widget that uses it, so it is destroyed later. The
    // enclosing block ends both before the record count is checked.
    vn::toolkit::WindowController controller(host, 3);
    HomeRightAdWidget ad(cborMap(u"keyCode"_s, u"ad"_s, u"title"_s, u"first"_s), &controller);
    EXPECT_EQ(awaitTask(host.receiver(u"GetHomeRightAdWindowInfo"_s, QCborMap(), 0))
                  .toMap().value(u"title"_s).toString(),
              u"first"_s);
    // An answer that is not a map is ignored, and the ad shown so far stays.
    ad.onNextAdAnswer(QCborValue(u"not a map"_s));
    EXPECT_EQ(ad.currentAdData().value(u"title"_s).toString(), u"first"_s);
    // The next ad arrives as the ad's JSON and becomes the window's arguments under its key code.
    ad.onNextAdAnswer(cborMap(u"advertisementId"_s, 42, u"mediaUrl"_s, u"https://m/second.png"_s, u"trackUrl"_s,
                              u"https://t/2"_s, u"adType"_s, u"VN_UIKIT_HOMEPAGE_RIGHT"_s));
    // The answer's names are translated to those of the window's arguments: mediaUrl becomes
    // picUrl and trackUrl becomes jumpUrl. The root type and key code are not in the answer and
    // have to be kept by the widget.
    EXPECT_EQ(ad.currentAdData().value(u"picUrl"_s).toString(), u"https://m/second.png"_s);
    EXPECT_EQ(ad.currentAdData().value(u"jumpUrl"_s).toString(), u"https://t/2"_s);
    EXPECT_EQ(ad.currentAdData().value(u"advertisementId"_s).toInteger(), 42);
    EXPECT_EQ(ad.currentAdData().value(u"rootType"_s).toString(), u"homeRightAd"_s);
    EXPECT_EQ(ad.currentAdData().value(u"keyCode"_s).toString(), u"ad"_s);
  }
  // Zero records show that the widget took its message handler back when it was destroyed.
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 0);
}

TEST_F(SubWindowStartTest, WebLoginClosesDirectlyUntilTheSignInPageHandsItsHandler) {
  vn::toolkit::WindowController controller(host, 3);
  QWidget* body = SubWindowHelper::getBodyWidget(UBRootType::webLogin,
                                                 cborMap(u"mode"_s, u"LoginMode.attach"_s),
                                                 &controller, false, -1, -1);
  // The body is created without a parent, so the test has to own it.
  std::unique_ptr<QWidget> owner(body);
  auto* login = qobject_cast<MultiwindowWebLogin*>(body);
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(login->attachMode());
  // Lets the window operations that are still queued reach the host before their exact order is
  // compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(host.operationNames(3),
            (QStringList{u"setMaximizable"_s, u"setResizable"_s, u"nativeHandle"_s}));
  // The page sits under the sub-window title bar, which names the window.
  auto* bar = login->findChild<CustomTitleBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->titleLabel()->text(), l10n().addAccount());
  EXPECT_EQ(bar->windowId(), 3);
  // The missing maximize button goes with the setMaximizable operation recorded above.
  EXPECT_EQ(bar->buttons()->button(TitleBarButtonsWidget::Button::maximize), nullptr);
  // As long as no handler is set, closing the page goes straight to the host as a close of window
  // 3.
  login->onTitleClose();
  EXPECT_EQ(host.operationNames(3).last(), u"close"_s);
  int handed = 0;
  login->setCloseHandler([&handed] { ++handed; });
  // Cleared so that the empty list at the end proves that neither way of closing reaches the host
  // once a handler is set.
  host.operations.clear();
  login->onTitleClose();
  EXPECT_EQ(handed, 1);
  // The bar's close button goes the same way.
  QCoro::Task<> tapped = bar->buttons()->tapClose();
  awaitTask(std::move(tapped));
  EXPECT_EQ(handed, 2);
  EXPECT_TRUE(host.operations.isEmpty());
  std::unique_ptr<QWidget> plain(SubWindowHelper::getBodyWidget(
      UBRootType::webLogin, cborMap(u"mode"_s, u"register"_s), &controller, false, -1, -1));
  EXPECT_FALSE(qobject_cast<MultiwindowWebLogin*>(plain.get())->attachMode());
}

TEST_F(SubWindowStartTest, FlashTransferWindowReportsItsLaunchAfterShowing) {
  const auto app = startEngine(u"8"_s, uR"({"rootType":"fileFlashTransfer"})"_s);
  EXPECT_TRUE(becomesVisible(*app));
  auto launched = [this] { return host.callNames().contains(u"windowLaunchSuccess"_s); };
  // Being visible is not yet the report: becomesVisible stops as soon as the window shows, and the
  // launch message must come on a later turn of the event loop.
  EXPECT_FALSE(launched());
  QElapsedTimer timer;
  timer.start();
  while (!launched() && timer.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(launched());
  // The message is the host's last call. succeed is the text "true" and not a boolean, and without
  // a host in the start data the remote id is empty.
  EXPECT_EQ(vn::toolkit::cborToJsonText(host.calls.last().arguments),
            uR"({"remoteId":"","succeed":"true","methodTargetId":"notConfig"})"_s);
}

TEST_F(SubWindowStartTest, TheFlashTransferEngineFeedsItsStateFromTheMainWindowsMessages) {
  ProviderScope scope({ProviderEntry::of<FileFlashTransferNotifier>(u"FileFlashTransferNotifier"_s)});
  const auto app = startEngine(u"8"_s, uR"({"rootType":"fileFlashTransfer"})"_s);
  // This local hides the fixture's host for the rest of the test. It is the description of the
  // remote device, and the message is dispatched through the listener manager instead.
  const QCborMap host{{u"remote_id"_s, u"111"_s}, {u"state"_s, QCborMap{{u"state"_s, true}}}};
  vn::test::awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(
      u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, host}, {u"detectorType"_s, u"7"_s}}, u"notConfig"_s));
  const FileFlashTransferNotifier& notifier = ProviderScope::read<FileFlashTransferNotifier>();
  ASSERT_TRUE(notifier.host());
  EXPECT_EQ(notifier.host()->remoteId(), u"111"_s);
  // The detector type arrives as the text "7" and is read as the ready state, which the window's
  // content must then show as well.
  EXPECT_EQ(notifier.detectorType(), FileFlashTransferDetectorType::ready);
  // The root shows the flash-transfer window over the engine's notifier, not the unknown-type page.
  const auto* window = app->findChild<FileFlashTransferWindow*>();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->notifier(), &notifier);
  EXPECT_EQ(app->findChild<UnknownRootTypePage*>(), nullptr);
  EXPECT_EQ(window->content()->shownType(), FileFlashTransferDetectorType::ready);
}

TEST_F(SubWindowStartTest, TheFlashTransferWindowHandsItsStartHostToTheNotifier) {
  ProviderScope scope({ProviderEntry::of<FileFlashTransferNotifier>(u"FileFlashTransferNotifier"_s)});
  const auto app = startEngine(u"11"_s, uR"({"rootType":"fileFlashTransfer","host":{"remote_id":"222"}})"_s);
  const FileFlashTransferNotifier& notifier = ProviderScope::read<FileFlashTransferNotifier>();
  // The start host reaches the notifier some time after the engine is built, so the test waits for
  // it instead of reading at once.
  EXPECT_TRUE(vn::test::waitUntil([&notifier] { return notifier.host() != nullptr; }, 5000));
  ASSERT_TRUE(notifier.host());
  EXPECT_EQ(notifier.host()->remoteId(), u"222"_s);
}

TEST_F(SubWindowStartTest, ShowWindowAtOnceFalseKeepsTheWindowHidden) {
  const auto hidden = startEngine(u"9"_s, uR"({"rootType":"badgeChat","showWindowAtOnce":false})"_s);
  // On its own this proves little, because windows show on a later turn of the event loop. The
  // second window below provides those turns.
  EXPECT_FALSE(hidden->isVisible());
  AppSubWindowsListenerManager::share().clear();
  // Only a real false keeps a window hidden here. The text "yes" is not a boolean and leaves the
  // default, which is to show.
  const auto shown = startEngine(u"10"_s, uR"({"rootType":"badgeChat","showWindowAtOnce":"yes"})"_s);
  EXPECT_TRUE(becomesVisible(*shown));
  QCoreApplication::processEvents();
  // By now the event loop has run long enough to show the second window, so the first would have
  // appeared too if it had been due.
  EXPECT_FALSE(hidden->isVisible());
}
