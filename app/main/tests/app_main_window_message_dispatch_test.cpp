// The main window's own message table, driven as sub-windows reach it: through the engine's
// receiver with the hub's sender id, or by the main engine's local dispatch.
#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <memory>

#include "app_main_window_manager.h"
#include "app_main_window_message_dispatch.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "change_control_connect_helper.h"
#include "change_control_permission_store.h"
#include "app_window_remote_model.h"
#include "fake_multi_window.h"
#include "main_window_dispatch_services.h"
#include "manual_time_source.h"
#include "p_store.h"
#include "port_forward_manager.h"
#include "right_bottom_window_y_manager.h"
#include "shared_preferences_utils.h"
#include "store_test_fixture.h"
#include "token_refresh_utils.h"
#include "main_window_message_rules.h"
#include "vn_host.h"
#include "window_identity.h"
#include "window_message_rules.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

constexpr qint64 kNowSeconds = 1'700'000'000;

// A token whose payload says it expires `secondsLeft` from the test clock's now.
QString tokenExpiringIn(qint64 secondsLeft, const QString& tag) {
  const QJsonObject claims{{u"exp"_s, kNowSeconds + secondsLeft}, {u"iss"_s, tag}};
  const QByteArray payload =
      QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(QByteArray::Base64UrlEncoding |
                                                                    QByteArray::OmitTrailingEquals);
  return u"eyJhbGciOiJIUzI1NiJ9."_s + QString::fromLatin1(payload) + u".sig"_s;
}

// The account's token source as the account manager will be: counts the refreshes it is asked for.
class RecordingTokenSource final : public ITokenAccountSource {
 public:
  QString token;
  QString refreshed;
  int refreshes = 0;
  QString getToken() override { return token; }
  QCoro::Task<QString> refreshToken() override {
    ++refreshes;
    token = refreshed;
    const QString answer = refreshed;
    co_return answer;
  }
};

// The neighbours the table calls, recorded; the account is signed out unless a case signs in.
class RecordingServices final : public MainWindowDispatchServices {
 public:
  std::optional<QString> name, client, user, mail, fastcode;
  QStringList calls;
  QHash<QString, QString> credentials;  // account/remoteId -> password

  std::optional<QString> accountName() override { return name; }
  std::optional<QString> clientId() override { return client; }
  std::optional<QString> userId() override { return user; }
  std::optional<QString> email() override { return mail; }
  std::optional<QString> localFastcode() override { return fastcode; }
  QCoro::Task<> centerOnPointerDisplay() override { calls << u"center"_s; co_return; }
  QCoro::Task<> setAlwaysOnTop(bool on) override {
    calls << (on ? u"onTop"_s : u"notOnTop"_s);
    co_return;
  }
  QCoro::Task<> showMainWindow() override { calls << u"show"_s; co_return; }
  void seamlessInit() override { calls << u"seamlessInit"_s; }
  void recordStartedSeamless(const QString& remoteId) override { calls << u"started:"_s + remoteId; }
  void trayMenuAddSeamless() override { calls << u"trayAdd"_s; }
  void showSeamlessTips(const QString&, const QString& text) override { calls << u"tips:"_s + text; }
  void addSeamlessmark() override { calls << u"addMark"_s; }
  void clearCurrentSeamlessmark() override { calls << u"clearMark"_s; }
  QCoro::Task<> showExistingWindow(QString windowId) override {
    calls << u"showExisting:"_s + windowId;
    co_return;
  }
  QCoro::Task<> openBlackBadgeWindow(QString keyCode, QCborMap startValues) override {
    calls << u"open:"_s + keyCode + u':' + vn::toolkit::cborToJsonText(startValues);
    co_return;
  }
  QCoro::Task<QString> dealCredForSystem(int type, QString account, QString remoteId,
                                         QString password) override {
    calls << u"cred:"_s + QString::number(type);
    const QString key = account + u'/' + remoteId;
    if (type == 0) credentials.insert(key, password);
    if (type == 2) credentials.remove(key);
    co_return type == 1 ? credentials.value(key) : QString();
  }
};

class MainDispatchTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    PStore config(u"config"_s);
    awaitTask(config.get(u"any"_s));
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    PortForwardManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    MainWindowDispatchServices::install(services);
    TokenRefreshUtils::setAccountSource(&tokens);
    AppWindowManager::share().init(&AppMainWindowMessageDispatch::initListener);
  }
  void TearDown() override {
    TokenRefreshUtils::setAccountSource(nullptr);
    MainWindowDispatchServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    AppMainWindowsListenerManager::share().clear();
    AppMainWindowManager::share().clear();
    WindowIdentity::share().clear();
    WindowMessageRules::share().clear();
    StoreTest::TearDown();
  }
  // A message as the hub delivers it from window `from`.
  QCborValue fromWindow(qint64 from, const QString& method, const QCborValue& payload = QCborMap()) {
    return awaitTask(host.receiver(method, payload, from));
  }
  QCborValue local(const QString& method, const QCborMap& payload = {}) {
    return awaitTask(AppWindowManager::share().sendMessageToMain(method, payload));
  }
  // A window the main window started with `rootType`, and its registry entry.
  void registerWindow(const QString& keyCode, const QString& windowId, const QString& rootType) {
    WindowIdentity::share().assign(windowId.toLongLong(), rootType);
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        cborMap(u"keyCode"_s, keyCode, u"windowId"_s, windowId, u"rootType"_s, rootType));
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>(kNowSeconds * 1000);
  vn::toolkit::ScopedTimeSource clockScope{clock};
  FakeMultiWindow host;
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  RecordingTokenSource tokens;
};

const QStringList kOwnTable = {
    u"remote_new_tab"_s, u"resotre_always_on_top"_s, u"updateTabInputInfo"_s, u"removeTab"_s,
    u"getMainInfo"_s, u"updateTabSignalColor"_s, u"getVNRcConfigRpcFolderSharePath"_s,
    u"w8_play_remote_sound"_s, u"w8_local_mouse"_s, u"check_w8_exist"_s, u"w8_video_type"_s,
    u"w8_color_type"_s, u"w8_video_quality"_s, u"w8_menu_info"_s, u"upload_log_zip"_s,
    u"addTaskBarSeamless"_s, u"remoteStartSeamlessCount"_s, u"getSeamlesssPath"_s,
    u"autoUnlockPassword"_s, u"toFolderSetting"_s, u"mainWindowShow"_s,
    u"startCloudRecordVideoFile"_s, u"uploadCloudRecordVideoFile"_s,
    u"closeAiAndCloudRecordVideoTip"_s, u"addBlackBadge"_s, u"getCloudStorageInfo"_s,
    u"getPortForwardInfo"_s, u"setPortForwardInfo"_s, u"removePortForwardInfo"_s,
    u"GetTabletMapEnable"_s, u"GetGamepadMappedIndex"_s};

}  // namespace

// The dump of the handler table: the table's own names first, in their order, the other owners'
// tables after "GetGamepadMappedIndex" in theirs, "ShowEndSessionAd" last, and no name twice.
TEST_F(MainDispatchTest, TheTableHoldsEveryNameOnceInItsOrder) {
  const QStringList names = AppMainWindowsListenerManager::share().methodNames();
  EXPECT_EQ(names.mid(0, kOwnTable.size()), kOwnTable);
  EXPECT_EQ(names.last(), u"ShowEndSessionAd"_s);
  QSet<QString> seen;
  for (const QString& name : names) {
    EXPECT_FALSE(seen.contains(name)) << name.toStdString();
    seen.insert(name);
  }
  const auto at = [&names](const QString& name) { return names.indexOf(name); };
  // Preferences, then the sub-window store (its account queries, then the configuration owners'),
  // then the log's tables.
  EXPECT_LT(at(u"GetGamepadMappedIndex"_s), at(u"shared_preferences_get_data"_s));
  EXPECT_LT(at(u"shared_preferences_get_data"_s), at(u"getUserid"_s));
  EXPECT_LT(at(u"getUserid"_s), at(u"getUserConfig"_s));
  EXPECT_LT(at(u"getUserConfig"_s), at(u"setConfigToService"_s));
  EXPECT_LT(at(u"setConfigToService"_s), at(u"refreshChangeControlCode"_s));
  EXPECT_LT(at(u"refreshChangeControlCode"_s), at(u"getHostInfo"_s));
  EXPECT_LT(at(u"getHostInfo"_s), at(u"firstlogCloseDesktop"_s));
  EXPECT_LT(at(u"firstlogCloseDesktop"_s), at(u"methodLoggerMessage"_s));
}

TEST_F(MainDispatchTest, MainInfoRefreshesATokenWithLessThanThreeMinutesLeft) {
  services->name = u"someone"_s;
  services->client = u"client-1"_s;
  services->user = u"u-1"_s;
  services->mail = u"someone@example.invalid"_s;
  services->fastcode = u"123456789"_s;
  struct Case {
    qint64 secondsLeft;
    bool refreshes;
  };
  // A session window: it gets every field.
  WindowIdentity::share().assign(3, u"remote"_s);
  for (const Case c : {Case{179, true}, Case{180, false}, Case{-5, true}}) {
    log.clear();
    tokens.refreshes = 0;
    tokens.token = tokenExpiringIn(c.secondsLeft, u"old"_s);
    tokens.refreshed = tokenExpiringIn(7200, u"new"_s);
    const QCborMap info = fromWindow(3, u"getMainInfo"_s).toMap();
    EXPECT_EQ(tokens.refreshes, c.refreshes ? 1 : 0) << c.secondsLeft;
    EXPECT_EQ(info.value(u"token"_s).toString(), c.refreshes ? tokens.refreshed : tokens.token);
    EXPECT_EQ(log.contains(u"[app_main_window_message_dispatch] [_getMainInfo] token about to "
                           "expire, refreshing access token for sub-window communication"_s),
              c.refreshes);
    // No log line carries a token.
    EXPECT_FALSE(log.contains(tokens.refreshed));
    EXPECT_FALSE(log.contains(tokenExpiringIn(c.secondsLeft, u"old"_s)));
    QStringList keys;
    for (auto it = info.constBegin(); it != info.constEnd(); ++it) keys << it.key().toString();
    EXPECT_EQ(keys.mid(0, 6), (QStringList{u"token"_s, u"name"_s, u"clientId"_s, u"userId"_s,
                                           u"localFastcode"_s, u"email"_s}));
    EXPECT_EQ(info.value(u"localFastcode"_s).toString(), u"123456789"_s);
    EXPECT_TRUE(info.contains(u"useFallback"_s));
    EXPECT_TRUE(info.value(u"fallbackDomains"_s).isString());
  }
}

TEST_F(MainDispatchTest, MainInfoWhileSignedOutHasEmptyTexts) {
  WindowIdentity::share().assign(3, u"remote"_s);
  const QCborMap info = fromWindow(3, u"getMainInfo"_s).toMap();
  for (const QString& key : {u"token"_s, u"name"_s, u"clientId"_s, u"userId"_s, u"email"_s,
                             u"localFastcode"_s}) {
    EXPECT_EQ(info.value(key), QCborValue(QString())) << key.toStdString();
  }
  EXPECT_EQ(tokens.refreshes, 1);  // an empty token has no time left; the refresh gives none
}

TEST_F(MainDispatchTest, KvmSettingsAnswerTheirDefaultsUntilSetAndRefuseValuesOfTheWrongKind) {
  struct Case {
    QString key;
    QCborValue defaultValue;
    QCborValue stored;
  };
  const QList<Case> cases = {
      {u"w8_play_remote_sound"_s, 0, 1}, {u"w8_local_mouse"_s, 1, 0},
      {u"check_w8_exist"_s, 1, 0},       {u"w8_video_type"_s, 0, 2},
      {u"w8_color_type"_s, 1, 0},        {u"w8_video_quality"_s, 0, 3},
      {u"w8_menu_info"_s, QString(), u"{\"a\":1}"_s}};
  for (const Case& c : cases) {
    EXPECT_EQ(fromWindow(4, c.key), QCborValue(QCborMap{{c.key, c.defaultValue}})) << c.key.toStdString();
    // A value the readers could not use is refused: null, and nothing stored.
    const QCborValue wrong = c.defaultValue.isString() ? QCborValue(5) : QCborValue(QCborArray{1});
    EXPECT_TRUE(fromWindow(4, c.key, QCborMap{{u"type"_s, u"set"_s}, {c.key, wrong}}).isNull());
    EXPECT_EQ(fromWindow(4, c.key), QCborValue(QCborMap{{c.key, c.defaultValue}}));
    EXPECT_EQ(fromWindow(4, c.key, QCborMap{{u"type"_s, u"set"_s}, {c.key, c.stored}}),
              QCborValue(QCborMap()));
    EXPECT_EQ(fromWindow(4, c.key, QCborMap{{u"type"_s, u"get"_s}}),
              QCborValue(QCborMap{{c.key, c.stored}}));
    // A payload that is no map reads as an empty one: a read, which changes nothing.
    EXPECT_EQ(fromWindow(4, c.key, QCborArray{u"set"_s}), QCborValue(QCborMap{{c.key, c.stored}}));
  }
}

TEST_F(MainDispatchTest, GamepadAndTabletPreferencesHaveTheirDefaults) {
  EXPECT_EQ(fromWindow(2, u"GetGamepadMappedIndex"_s), QCborValue(-1));
  EXPECT_EQ(fromWindow(2, u"GetTabletMapEnable"_s), QCborValue(false));
  awaitTask(SharedPreferencesUtils::setData(u"keyGamepadMappedIndex"_s, 2));
  awaitTask(SharedPreferencesUtils::setData(u"keyTabletMapEnable"_s, true));
  EXPECT_EQ(fromWindow(2, u"GetGamepadMappedIndex"_s), QCborValue(2));
  EXPECT_EQ(fromWindow(2, u"GetTabletMapEnable"_s), QCborValue(true));
}

TEST_F(MainDispatchTest, PortForwardRulesChangeOnlyForAHostThatHasAModel) {
  const QCborArray rules{QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"10.0.0.2"_s},
                                  {u"remotePort"_s, u"80"_s}, {u"enabled"_s, true}, {u"errNo"_s, -1}},
                         u"not a rule"_s};
  EXPECT_TRUE(fromWindow(3, u"setPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"X"_s}, {u"rules"_s, rules}}).isNull());
  EXPECT_TRUE(log.contains(u"[app_main_window_message_dispatch][_setPortForwardInfo] No "
                           "PortForwardModel found for remoteId: X"_s));
  EXPECT_EQ(fromWindow(3, u"getPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"X"_s}}), QCborValue(QCborArray()));
  EXPECT_FALSE(PortForwardManager::share().find(u"X"_s));

  PortForwardManager::share().getModel(u"A"_s);
  fromWindow(3, u"setPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}, {u"rules"_s, rules}});
  const QCborArray expected{QCborMap{{u"localPort"_s, u"8080"_s}, {u"host"_s, u"10.0.0.2"_s},
                                     {u"remotePort"_s, u"80"_s}, {u"enabled"_s, true}, {u"errNo"_s, -1}}};
  EXPECT_EQ(fromWindow(3, u"getPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}}), QCborValue(expected));
  // Rules that are no list would wipe the host's rules: refused, the rules stay.
  EXPECT_TRUE(fromWindow(3, u"setPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}, {u"rules"_s, u"[]"_s}}).isNull());
  EXPECT_EQ(fromWindow(3, u"getPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}}), QCborValue(expected));
  // A rule with a value of the wrong kind changes nothing either.
  EXPECT_TRUE(fromWindow(3, u"setPortForwardInfo"_s,
                         QCborMap{{u"remoteid"_s, u"A"_s}, {u"rules"_s, QCborArray{QCborMap{{u"localPort"_s, 5}}}}})
                  .isNull());
  EXPECT_EQ(fromWindow(3, u"getPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}}), QCborValue(expected));
  EXPECT_TRUE(log.contains(u"[app_main_window_message_dispatch][_setPortForwardInfo] bad rules, nothing changed"_s));
  // Without "rules" the list is empty, as a session window sends after closing its channels.
  fromWindow(3, u"setPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}});
  EXPECT_EQ(fromWindow(3, u"getPortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}}), QCborValue(QCborArray()));
  fromWindow(3, u"removePortForwardInfo"_s, QCborMap{{u"remoteid"_s, u"A"_s}});
  EXPECT_FALSE(PortForwardManager::share().find(u"A"_s));
}

// The stored system password opens a host's lock screen: only the main engine and session windows
// are handed it; any other window gets "" and the refusal is logged with its window id.
TEST_F(MainDispatchTest, AutoUnlockPasswordIsHandedOnlyToSessionWindows) {
  services->name = u"someone"_s;
  registerWindow(u"remoteScreen?remoteId=A&pluginType=0"_s, u"3"_s, u"remote"_s);
  registerWindow(u"badgeChat_A"_s, u"5"_s, u"badgeChat"_s);
  const QString password = u"Unl0ck-Secret-7"_s;
  EXPECT_EQ(fromWindow(3, u"autoUnlockPassword"_s,
                       QCborMap{{u"type"_s, 0}, {u"remoteID"_s, u"A"_s}, {u"unlockPassword"_s, password}}),
            QCborValue(QString()));
  EXPECT_EQ(services->credentials.value(u"someone/A"_s), password);
  EXPECT_EQ(fromWindow(3, u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}}),
            QCborValue(password));
  EXPECT_EQ(local(u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}}),
            QCborValue(password));
  services->calls.clear();
  for (const qint64 other : {qint64(5), qint64(9)}) {
    EXPECT_EQ(fromWindow(other, u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}}),
              QCborValue(QString()));
    EXPECT_EQ(log.matching(u"autoUnlockPassword to window "_s + QString::number(other)).size(), 1);
  }
  EXPECT_TRUE(services->calls.isEmpty());  // the service was not even asked
  EXPECT_EQ(fromWindow(3, u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 3}, {u"remoteID"_s, u"A"_s}}),
            QCborValue(QString()));
  EXPECT_TRUE(services->calls.isEmpty());
  // A session window of another host may neither read, overwrite nor delete A's password.
  registerWindow(u"remoteScreen?remoteId=S&pluginType=0"_s, u"6"_s, u"remote"_s);
  for (const int type : {0, 1, 2}) {
    log.clear();
    EXPECT_EQ(fromWindow(6, u"autoUnlockPassword"_s,
                         QCborMap{{u"type"_s, type}, {u"remoteID"_s, u"A"_s}, {u"unlockPassword"_s, u"other"_s}}),
              QCborValue(QString()));
    EXPECT_EQ(log.matching(u"autoUnlockPassword to window 6"_s).size(), 1);
  }
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(services->credentials.value(u"someone/A"_s), password);
  fromWindow(3, u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 2}, {u"remoteID"_s, u"A"_s}});
  EXPECT_FALSE(services->credentials.contains(u"someone/A"_s));
  EXPECT_FALSE(log.contains(password));
}

TEST_F(MainDispatchTest, NewTabRaisesTheMainWindowAboveAFullScreenSession) {
  WindowIdentity::share().assign(3, u"remote"_s);
  EXPECT_EQ(fromWindow(3, u"remote_new_tab"_s, QCborMap{{u"isFullScreen"_s, false}}), QCborValue(false));
  EXPECT_EQ(services->calls, (QStringList{u"center"_s, u"show"_s}));
  services->calls.clear();
  EXPECT_EQ(fromWindow(3, u"remote_new_tab"_s, QCborMap{{u"isFullScreen"_s, true}}), QCborValue(true));
  EXPECT_EQ(services->calls, (QStringList{u"center"_s, u"onTop"_s, u"show"_s}));
  services->calls.clear();
  fromWindow(3, u"resotre_always_on_top"_s);
  EXPECT_EQ(services->calls, QStringList{u"notOnTop"_s});
}

TEST_F(MainDispatchTest, TabUpdatesChangeOnlySessionEntries) {
  auto session = std::make_shared<AppWindowRemoteModel>();
  session->keyCode = u"remoteScreen?remoteId=A&pluginType=0"_s;
  session->rootType = u"remote"_s;
  session->windowId = u"3"_s;
  AppMainWindowManager::share().putModel(session);
  WindowIdentity::share().assign(3, u"remote"_s);
  registerWindow(u"badgeChat_A"_s, u"5"_s, u"badgeChat"_s);
  fromWindow(3, u"updateTabInputInfo"_s, QCborMap{{u"keyCode"_s, session->keyCode}, {u"controlUserName"_s, u"admin"_s}});
  EXPECT_EQ(session->controlUserName, u"admin"_s);
  EXPECT_EQ(session->controlUserPwd, QString());
  fromWindow(3, u"updateTabSignalColor"_s, QCborMap{{u"keyCode"_s, session->keyCode}, {u"signalIsHighLight"_s, true}});
  EXPECT_TRUE(session->signalIsHighLight);
  fromWindow(3, u"updateTabInputInfo"_s, QCborMap{{u"keyCode"_s, u"badgeChat_A"_s}, {u"controlUserName"_s, u"x"_s}});
  // "removeTab" needs a text key code; anything else fails and removes nothing.
  EXPECT_TRUE(fromWindow(3, u"removeTab"_s, QCborMap{{u"keyCode"_s, 7}}).isNull());
  EXPECT_EQ(AppMainWindowManager::share().entries().size(), 2);
  fromWindow(3, u"removeTab"_s, QCborMap{{u"keyCode"_s, session->keyCode}});
  EXPECT_FALSE(AppMainWindowManager::share().entry(session->keyCode));
}

TEST_F(MainDispatchTest, BlacklistNoticeOpensOncePerControllerAndShowsTheOpenOne) {
  fromWindow(6, u"addBlackBadge"_s, QCborMap{{u"uid"_s, u""_s}, {u"clientId"_s, u"c"_s}});
  EXPECT_TRUE(services->calls.isEmpty());
  fromWindow(6, u"addBlackBadge"_s, QCborMap{{u"uid"_s, u"u1"_s}, {u"clientId"_s, u"c1"_s},
                                             {u"peerName"_s, u"Desk"_s}, {u"entSubAccount"_s, true}});
  ASSERT_EQ(services->calls.size(), 1);
  EXPECT_TRUE(services->calls.first().startsWith(u"open:badgeAdddBlack_u1_c1:"_s));
  EXPECT_TRUE(services->calls.first().contains(u"\"peerName\":\"Desk\""_s));
  registerWindow(u"badgeAdddBlack_u1_c1"_s, u"8"_s, u"badgeAddBlack"_s);
  services->calls.clear();
  fromWindow(6, u"addBlackBadge"_s, QCborMap{{u"uid"_s, u"u1"_s}, {u"clientId"_s, u"c1"_s}});
  EXPECT_EQ(services->calls, QStringList{u"showExisting:8"_s});
}

TEST_F(MainDispatchTest, SeamlessMessagesFollowTheirPrecedence) {
  fromWindow(3, u"remoteStartSeamlessCount"_s, QCborMap{{u"remoteid"_s, u"A"_s}, {u"exist"_s, u"tip"_s}});
  EXPECT_EQ(services->calls, (QStringList{u"seamlessInit"_s, u"started:A"_s, u"trayAdd"_s}));
  services->calls.clear();
  fromWindow(3, u"remoteStartSeamlessCount"_s, QCborMap{{u"exist"_s, 5}});
  EXPECT_EQ(services->calls, (QStringList{u"seamlessInit"_s, u"tips:"_s}));
  services->calls.clear();
  fromWindow(3, u"addTaskBarSeamless"_s);
  fromWindow(3, u"addTaskBarSeamless"_s, QCborMap{{u"add"_s, false}});
  EXPECT_EQ(services->calls, (QStringList{u"seamlessInit"_s, u"addMark"_s, u"seamlessInit"_s, u"clearMark"_s}));
  services->calls.clear();
  EXPECT_TRUE(fromWindow(3, u"addTaskBarSeamless"_s, QCborMap{{u"add"_s, u"no"_s}}).isNull());
  EXPECT_TRUE(services->calls.isEmpty());
}

namespace {

// Records the hand-over work that reaches the main window's helper.
class RecordingHandOver final : public ChangeControlServices {
 public:
  QCoro::Task<QStringList> desktopWindowsOf(QString remoteId) override {
    calls << u"find "_s + remoteId;
    co_return QStringList();
  }
  QPointer<QWidget> mainContext() override {
    calls << u"context"_s;
    return nullptr;
  }
  QStringList calls;
};

// A main window that lets the hand-over through to the opener.
class OpeningHandOver final : public ChangeControlServices {
 public:
  QPointer<QWidget> mainContext() override { return &root; }
  QCoro::Task<> showMainWindow() override { co_return; }
  QString thisDeviceFastcode() override { return u"555666777"_s; }
  QCoro::Task<bool> singlePointCheck(QPointer<QWidget>) override { co_return true; }
  std::shared_ptr<VNHost> partnerHost(const QString&) override { return nullptr; }
  QCoro::Task<bool> checkPlatform(QPointer<QWidget>, std::shared_ptr<VNHost>) override { co_return true; }
  QCoro::Task<bool> isDesktopSupported(QPointer<QWidget>) override { co_return true; }
  QCoro::Task<> openDesktop(std::shared_ptr<VNHost>, std::optional<QString>, std::optional<QCborMap> args) override {
    opened << args.value_or(QCborMap());
    co_return;
  }
  QWidget root;
  QList<QCborMap> opened;
};

}  // namespace

// The permission setting kept for a pending hand-over is the invitation's integer; the notice
// window's start carries it to the new session once, and a second start carries none.
TEST_F(MainDispatchTest, AHandOverStartCarriesTheKeptPermissionIntegerOnce) {
  auto handOver = std::make_shared<OpeningHandOver>();
  ChangeControlServices::install(handOver);
  WindowIdentity::share().assign(7, u"badgeChangeControlRequest"_s);
  // Kept by inviting peer: another peer's pending invitation keeps its own rights.
  ChangeControlPermissionStore::share().put(u"k 123 456 789"_s, 6);
  ChangeControlPermissionStore::share().put(u"987654321"_s, 9);
  const QCborMap start{{u"fastCode"_s, u"k 123 456 789"_s}, {u"visitCode"_s, u""_s},
                       {u"isChangeControlConnect"_s, true}, {u"changeControlPwd"_s, u"hand"_s}};
  fromWindow(7, u"changeControlOpenFastcodeDesktop"_s, start);
  QCoreApplication::processEvents();
  fromWindow(7, u"changeControlOpenFastcodeDesktop"_s, start);
  QCoreApplication::processEvents();
  ChangeControlServices::install(nullptr);
  ASSERT_EQ(handOver->opened.size(), 2);
  const QCborValue carried = handOver->opened[0].value(u"changeControlPermissionSetting"_s);
  EXPECT_TRUE(carried.isInteger());
  EXPECT_EQ(carried.toInteger(), 6);
  EXPECT_EQ(handOver->opened[0].value(u"changeControlPwd"_s).toString(), u"hand"_s);
  EXPECT_FALSE(handOver->opened[1].contains(u"changeControlPermissionSetting"_s));
  EXPECT_FALSE(ChangeControlPermissionStore::share().contains(u"k 123 456 789"_s));
  EXPECT_EQ(ChangeControlPermissionStore::share().take(u"987654321"_s), 9);
}

// A notice window's hand-over messages reach the hand-over helper through the sub-window store.
TEST_F(MainDispatchTest, HandOverMessagesFromANoticeWindowRunTheHandOverHelper) {
  auto handOver = std::make_shared<RecordingHandOver>();
  ChangeControlServices::install(handOver);
  WindowIdentity::share().assign(7, u"badgeChangeControlRequest"_s);
  fromWindow(7, u"cancelChangeControlRequest"_s, QCborMap{{u"remoteId"_s, u"123"_s}});
  fromWindow(7, u"changeControlOpenFastcodeDesktop"_s,
             QCborMap{{u"fastCode"_s, u"k 123"_s}, {u"visitCode"_s, u""_s}, {u"isChangeControlConnect"_s, true}});
  QCoreApplication::processEvents();
  ChangeControlServices::install(nullptr);
  EXPECT_EQ(handOver->calls, (QStringList{u"find 123"_s, u"find k123"_s, u"context"_s}));
}

// Every method a main-window table registers has a rule: one added without a rule would be
// refused to every sub-window, and this test names it.
TEST_F(MainDispatchTest, EveryRegisteredMethodHasARule) {
  const WindowMessageRules& rules = WindowMessageRules::share();
  ASSERT_TRUE(rules.isInstalled());
  QStringList missing;
  for (const QString& name : AppMainWindowsListenerManager::share().methodNames()) {
    if (!rules.hasRule(name)) missing << name;
  }
  for (const QString& name : {u"addOrUpdateMainWindowData"_s, u"removeMainWindowDataByWindowId"_s,
                              u"removeMainWindowDataByKeyCode"_s, u"clearMainWindowInvalidData"_s,
                              u"getMainWindowMap"_s}) {
    if (!rules.hasRule(name)) missing << name;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

// Secrets, sign-in, log and session acts answer only the kinds that send them; a refused caller
// gets the method's failure answer and the log names the method, the window and its kind.
TEST_F(MainDispatchTest, RestrictedMethodsAnswerOnlyTheirKinds) {
  services->name = u"someone"_s;
  services->credentials.insert(u"someone/A"_s, u"Unl0ck-Secret-7"_s);
  // Window 3 is the session of host A.
  registerWindow(u"remoteScreen?remoteId=A&pluginType=0"_s, u"3"_s, u"remote"_s);
  WindowIdentity::share().assign(4, u"aiConversationList"_s);
  WindowIdentity::share().assign(5, u"badgeChangeControlRequest"_s);
  WindowIdentity::share().assign(6, u"webLogin"_s);
  struct Case {
    const char* what;
    qint64 from;
    QString method;
    QCborMap payload;
    QCborValue refusal;
    QString kind;
  };
  const Case cases[] = {
      {"password to the assistant", 4, u"autoUnlockPassword"_s,
       QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}}, QCborValue(QString()), u"assistant"_s},
      {"password to a notice", 5, u"HostStoreGetSysPassword"_s, QCborMap{{u"remoteid"_s, u"A"_s}},
       QCborValue(QString()), u"notice"_s},
      {"sign-in from the assistant", 4, u"forceLoginAccount"_s, QCborMap{}, QCborValue(false), u"assistant"_s},
      {"sign-in from a session", 3, u"attachAccount"_s, QCborMap{}, QCborValue(false), u"session"_s},
      {"log upload from the assistant", 4, u"upload_log_zip"_s, QCborMap{}, QCborValue(QCborValue::Null),
       u"assistant"_s},
      {"log folder from a session", 3, u"methodLoggerPathUpdate"_s,
       QCborMap{{u"loggerPath"_s, u"/tmp/elsewhere"_s}}, QCborValue(QCborValue::Null), u"session"_s},
      {"session from the assistant", 4, u"changeControlOpenFastcodeDesktop"_s,
       QCborMap{{u"fastCode"_s, u"123"_s}}, QCborValue(QCborValue::Null), u"assistant"_s},
      {"session from the sign-in window", 6, u"sendPluginConnect"_s, QCborMap{},
       QCborValue(QCborValue::Null), u"sign-in"_s},
      {"an unknown window", 9, u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}},
       QCborValue(QString()), u"unknown"_s},
  };
  for (const Case& c : cases) {
    log.clear();
    services->calls.clear();
    EXPECT_EQ(fromWindow(c.from, c.method, c.payload), c.refusal) << c.what;
    EXPECT_EQ(log.matching(u"refused "_s + c.method + u" to window "_s + QString::number(c.from) + u" ("_s +
                           c.kind + u")"_s)
                  .size(),
              1)
        << c.what << "\n" << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(services->calls.isEmpty()) << c.what;
  }
  // The kinds that send them still get their answers, and the main engine gets everything.
  EXPECT_EQ(fromWindow(3, u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}}),
            QCborValue(u"Unl0ck-Secret-7"_s));
  EXPECT_EQ(local(u"autoUnlockPassword"_s, QCborMap{{u"type"_s, 1}, {u"remoteID"_s, u"A"_s}}),
            QCborValue(u"Unl0ck-Secret-7"_s));
  // What every window may ask stays open to every kind.
  EXPECT_TRUE(fromWindow(4, u"GetTabletMapEnable"_s).isBool());
  // The account goes to every window the main window started, and to no other.
  EXPECT_TRUE(fromWindow(4, u"getMainInfo"_s).isMap());
  EXPECT_TRUE(fromWindow(9, u"getMainInfo"_s).isNull());
}

// A method registered after the rules were put in force, without a rule of its own, is refused
// to every sub-window and still runs for the main engine.
TEST_F(MainDispatchTest, AMethodWithoutARuleIsRefusedToSubWindows) {
  int runs = 0;
  AppMainWindowsListenerManager::share().addMethodListener(
      u"brandNewMethod"_s, [&runs](QCborMap) -> QCoro::Task<QCborValue> {
        ++runs;
        co_return QCborValue(true);
      });
  WindowIdentity::share().assign(3, u"remote"_s);
  EXPECT_TRUE(fromWindow(3, u"brandNewMethod"_s).isNull());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(log.matching(u"refused brandNewMethod to window 3 (session)"_s).size(), 1);
  EXPECT_EQ(local(u"brandNewMethod"_s), QCborValue(true));
  EXPECT_EQ(runs, 1);
}

// The bottom-right stack is the main window's: a notice window joins it and leaves it by window
// messages, a window of another kind cannot move the notices.
TEST_F(MainDispatchTest, NoticeWindowsJoinAndLeaveTheBottomRightStack) {
  RightBottomWindowYManager& stack = RightBottomWindowYManager::share();
  stack.resetForTest();
  stack.setScreen(1080, 40);
  WindowIdentity::share().assign(4, u"aiConversationList"_s);
  WindowIdentity::share().assign(5, u"badgeChangeControlRequest"_s);
  const QCborMap report{{u"keyCode"_s, u"badgeChangeControlRequest_3"_s}, {u"subWindowId"_s, u"5"_s},
                        {u"height"_s, 174}, {u"width"_s, 400}, {u"x"_s, 0}, {u"y"_s, 0},
                        {u"isUpdatePosition"_s, true}};
  fromWindow(4, u"methodRightBottomUpdate"_s, report);
  EXPECT_TRUE(stack.subWindowList().isEmpty());
  fromWindow(5, u"methodRightBottomUpdate"_s, report);
  ASSERT_EQ(stack.subWindowList().size(), 1);
  EXPECT_EQ(host.operationNames(5), QStringList{u"setAlignmentPosition"_s});
  fromWindow(5, u"methodRightBottomDelete"_s, QCborMap{{u"keyCode"_s, u"badgeChangeControlRequest_3"_s}});
  EXPECT_TRUE(stack.subWindowList().isEmpty());
  stack.resetForTest();
}
