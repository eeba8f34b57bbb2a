// The controlled side's relay driven through its message names, with the real window registry,
// window messages and notice-window creator over an in-memory window host.
#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "await_task.h"
#include "change_control_permission_store.h"
#include "change_control_session_helper.h"
#include "console_print.h"
#include "entity.pb.h"
#include "extension_home_sub_window_view_model.h"
#include "fake_cloud_storage_environment.h"
#include "cloud_storage_process_manager.h"
#include "home_sub_window_services.h"
#include "home_view_model.h"
#include "i_logger.h"
#include "manual_time_source.h"
#include "ub_badge_create_manager.h"
#include "vn_core_link_types.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using Relay = ExtensionHomeSubWindowViewModel;

namespace {

class LineSink final : public ILogger {
 public:
  QStringList lines;
  void logInfo(const QString& t) override { lines.append(t); }
  void logDebug(const QString& t) override { lines.append(t); }
  void logWarning(const QString& t) override { lines.append(t); }
  void logError(const QString& t, const std::optional<QString>&) override { lines.append(t); }
  void logRaw(const QString& t) override { lines.append(t); }
};

// Records every call that leaves the relay; answers from the test's setup.
class RecordingRelayServices final : public HomeSubWindowServices {
 public:
  QHash<QString, QString> properties;  // "id/name"
  QHash<QString, QString> config;      // "section/key"
  QStringList calls;
  bool loggedIn = false;
  bool controlMessage = true;
  bool singlePointOpen = true;
  bool zh = false;
  bool extendConnected = false;
  std::optional<UbwBadgeRiskLevelModel> risk;
  QHash<QString, std::shared_ptr<VNHost>> hosts;
  QHash<quint64, QString> texts;

  bool has(const QString& call) const { return calls.contains(call); }
  int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

  bool rpcConnected() override { return true; }
  std::optional<QString> serviceProperty(int id, const QString& name) override {
    const QString key = QString::number(id) + u"/"_s + name;
    if (!properties.contains(key)) return std::nullopt;
    return properties.value(key);
  }
  QString getConfig(const QString& section, const QString& key) override {
    return config.value(section + u"/"_s + key);
  }
  int clientIdx() override { return 0; }
  void notifyControlStatus(bool on) override { calls << u"notify_server_hascontrol(%1)"_s.arg(on ? u"true"_s : u"false"_s); }
  void setRiskInfo(const QString& c, const QString& s, const QString& j) override {
    calls << u"set_risk_info(%1,%2,%3)"_s.arg(c, s, j);
  }
  void saveVoiceParam(int i, int v) override { calls << u"save_voice_param(%1,%2)"_s.arg(i).arg(v); }
  void updateControlPermission(int i, int v) override { calls << u"update_ctrlauthor_desktop(%1,%2)"_s.arg(i).arg(v); }
  void saveControlPermission(int i, int f) override { calls << u"save_serverauth_param(%1,%2)"_s.arg(i).arg(f); }
  QCoro::Task<> openClientCloudDisk(QVariantList items) override {
    co_await HomeSubWindowServices::openClientCloudDisk(std::move(items));
  }
  void clearCloudDiskProcesses() override { calls << u"clearProcess"_s; }
  QString accountClientId() override { return u"me"_s; }
  bool isLoginSuccess() override { return loggedIn; }
  QString vcodeRefreshRule() override { return u"daily"_s; }
  bool controlMessageOn() override { return controlMessage; }
  qint64 guideAfterDaysLogin() override { return 0; }
  void showRegisterGuide() override { calls << u"showRegisterGuide"_s; }
  bool singlePointIsOpen() override { return singlePointOpen; }
  bool isZh() override { return zh; }
  void publishTeamChange() override { calls << u"TeamChangeEvent"_s; }
  void markTopBarUnread() override { calls << u"topBarUnread"_s; }
  QString twoWayAudioRequestText() override { return u"Voice chat request"_s; }
  QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString clientId) override {
    calls << u"getRiskLevelInfo(%1)"_s.arg(clientId);
    co_return std::optional<UbwBadgeRiskLevelModel>(risk);
  }
  QString decrypt(const QString& text, const QString& factor) override {
    calls << u"decrypt"_s;
    return text == u"cipher"_s && factor == u"factor"_s ? u"246810"_s : QString();
  }
  void initEncryKey(const QString& m, const QString& d, const QString& c) override {
    calls << u"init_encry_key(%1,%2,%3)"_s.arg(m, d, c);
  }
  QString get2faCode(const QString& seed, qint32 ttl, qint64 last, qint64 now) override {
    calls << u"get_2fa_code(%1,%2,%3,%4)"_s.arg(seed).arg(ttl).arg(last).arg(now);
    return u"735911"_s;
  }
  QString getResolutions() override { return u"1920x1080"_s; }
  void updateViCode(const QString& code) override { storedViCode = code; }
  QString textAtAddress(quint64 address) override { return texts.value(address); }
  QCoro::Task<bool> restoreMinWindows() override {
    calls << u"restoreMinWindows"_s;
    co_return true;
  }
  QCoro::Task<bool> shellExecuteProcess(QString path, QString args) override {
    calls << u"shellExecuteProcess(%1,%2)"_s.arg(path, args);
    co_return true;
  }
  QCoro::Task<bool> hideCurrentShowWindows() override {
    calls << u"hideCurrentShowWindows"_s;
    co_return true;
  }
  QString applicationFilePath() override { return u"/opt/Vornic/Contents/MacOS/vornic"_s; }
  QString programBaseName() override { return u"vornic"_s; }
  void startDetached(const QString& program, const QStringList& args) override {
    calls << u"start %1 [%2]"_s.arg(program, args.join(u'|'));
  }
  std::shared_ptr<VNHost> fastcodeHost(const QString& fastcode) override { return hosts.value(fastcode); }
  QCoro::Task<bool> isConnectPlugin(QString remoteId) override {
    calls << u"isConnectPlugin(%1)"_s.arg(remoteId);
    co_return extendConnected;
  }
  QCoro::Task<> disconnectAndClosePluginConnect(QString remoteId, PluginType type) override {
    calls << u"disconnectAndClose(%1,%2)"_s.arg(remoteId).arg(static_cast<int>(type));
    co_return;
  }
  QCoro::Task<> disconnectWithPluginType() override {
    calls << u"disconnectWithPluginType"_s;
    co_return;
  }
  QCoro::Task<> openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type, QString code,
                                      QString projection) override {
    calls << u"openPluginConnectPage(%1,%2,%3,%4,%5)"_s.arg(host->fastcode()).arg(static_cast<int>(type)).arg(code, projection)
                 .arg(host->isProjecting);
    co_return;
  }
  void setTrayConnectStart(bool desktop, int count) override {
    calls << u"setConnectStart(%1,%2)"_s.arg(desktop).arg(count);
  }
  void setExtendScreenShowPlugin(qint64 index, int id) override {
    calls << u"setExtendScreenShowPlugin(%1,%2)"_s.arg(index).arg(id);
  }

  QString storedViCode;
};

QString compact(const QCborValue& value) {
  return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
}

// A service message header with arguments given as (h32, l32) pairs.
struct Header {
  VN_MsgHeader_ raw{};
  Header(std::initializer_list<std::pair<quint32, quint32>> args) {
    raw.scope = 10;
    size_t n = 0;
    for (const auto& [h, l] : args) {
      raw.args[n].asUnion64.h32.asUInt32 = h;
      raw.args[n].asUnion64.l32.asUInt32 = l;
      ++n;
    }
  }
  QVariant address() const { return QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<quintptr>(&raw))); }
};

class HomeSubWindowRelayTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    becomeMainWindow();
    VnLogger::setImpl(&log);
    HomeSubWindowServices::install(relay);
    Relay::resetForTest();
    HomeViewModel::share().notifyMessages.clear();
    UBBadgeCreateManager::share().setMetricsProvider(
        [](vn::toolkit::MonitorPlacement) { return QVariantMap{{u"deviceWidth"_s, 1920}, {u"deviceHeight"_s, 1080}}; });
    UBBadgeCreateManager::share().setEnvironmentForTest([] { return 1.0; }, [] { return u"en"_s; });
    for (const QString& method :
         {u"connectGroupAddItem"_s, u"connectGroupRemoveItem"_s, u"connectGroupAddList"_s, u"projectionConnectInfo"_s,
          u"projectionResetState"_s, u"connectGroupItemVoiceStatus"_s, u"cppIAuthorStatusChange"_s,
          u"methodRightBottomDelete"_s, u"mainWindowShow"_s, u"projectionRefreshCastCode"_s,
          u"connectGroupFileTransfer"_s, u"connectGroupFileRename"_s}) {
      AppMainWindowsListenerManager::share().addMethodListener(
          method, syncWindowMethod([this, method](const QCborMap& payload) {
            mainMessages << method + u" "_s + compact(payload);
            return QCborValue(QCborValue::Null);
          }));
    }
    relay->properties.insert(u"7/3"_s, u"Ann"_s);
  }
  void TearDown() override {
    settle();
    HomeSubWindowServices::install(nullptr);
    UBBadgeCreateManager::share().resetForTest();
    Relay::resetForTest();
    VnLogger::setImpl(nullptr);
    WindowMessagingTest::TearDown();
  }
  void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  void header(const QString& name, const Header& h, QVariantList rest = {}) {
    ASSERT_TRUE(Relay::runHandler(name, QVariantList{h.address()} + rest, true));
    settle();
  }
  void posted(const QString& name, const QVariantList& items) {
    ASSERT_TRUE(Relay::runHandler(name, QVariantList{QVariant(qulonglong(0))} + items, false));
    settle();
  }
  void later(qint64 ms = 800) {
    clock->advance(ms);
    settle();
  }
  // Window messages sent to sub-windows, "id method payload".
  QStringList subMessages() const {
    QStringList list;
    for (const auto& call : host.calls) list << u"%1 %2 %3"_s.arg(call.target).arg(call.method, compact(call.arguments));
    return list;
  }
  QJsonObject startOf(int n) const { return QJsonDocument::fromJson(host.created.value(n).toUtf8()).object(); }
  QString windowIdOf(const QString& key) const {
    const auto entry = AppMainWindowManager::share().entry(key);
    return entry ? entry->windowId : QString();
  }
  void setSessions(const QString& json) { relay->properties.insert(u"5/"_s, json); }
  void placeWindow(const QString& key, const QString& rootType) {
    const qint64 id = host.nextId++;
    host.openIds.append(id);
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        AppWindowBaseModel(true, rootType, key, QString::number(id)).toJsonFullMap());
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::shared_ptr<RecordingRelayServices> relay = std::make_shared<RecordingRelayServices>();
  LineSink log;
  QStringList mainMessages;
};

// ---- incoming connections

TEST_F(HomeSubWindowRelayTest, PartnerRequestOpensOneWindowAndItsWithdrawalClosesIt) {
  host.createDelayMs = 100;
  header(u"fastCodeControlRequestMethod"_s, Header{{0, 3}, {2, 1}, {0, 0}});
  EXPECT_EQ(windowIdOf(u"badgeWillConnect_3"_s), u"-1"_s);  // the placeholder while it is created
  header(u"fastCodeControlRequestMethod"_s, Header{{0, 3}, {2, 1}, {0, 0}});
  later(100);
  ASSERT_EQ(host.created.size(), 1) << "a second request for 3 creates nothing";
  const QJsonObject start = startOf(0);
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"willConnect"_s);
  EXPECT_EQ(start.value(u"peerName"_s).toString(), u"Ann"_s);
  EXPECT_EQ(start.value(u"pluginType"_s).toInt(), 2);
  EXPECT_EQ(start.value(u"nSupport"_s).toInt(), 1);
  EXPECT_EQ(start.value(u"index"_s).toInt(), 3);
  EXPECT_EQ(windowIdOf(u"badgeWillConnect_3"_s), u"1"_s);

  header(u"fastCodeControlRequestDisconnectMethod"_s, Header{{0, 3}});
  EXPECT_TRUE(host.operationNames(1).contains(u"close"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeWillConnect_3"_s));
  EXPECT_TRUE(mainMessages.contains(uR"(methodRightBottomDelete {"keyCode":"badgeWillConnect_3"})"_s));

  relay->properties.insert(u"15/4"_s, u"bob"_s);
  header(u"fastCodeControlRequestMethod"_s, Header{{0, 4}, {2, 0}, {1, 1}});
  later(100);
  ASSERT_EQ(host.created.size(), 2);
  EXPECT_EQ(startOf(1).value(u"rootType"_s).toString(), u"willConnectByWinUser"_s);
  EXPECT_EQ(startOf(1).value(u"userName"_s).toString(), u"bob"_s);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"badgeWillConnect_4"_s)->rootType, u"willConnectByWinUser"_s);
}

TEST_F(HomeSubWindowRelayTest, FirstConnectionCreatesTheGroupAndALaterOneArrivesByMessage) {
  setSessions(uR"([{"index":3,"session":"s1","plugin":"desktop","peername":"Ann"},
                   {"index":4,"session":"s2","plugin":"desktop","peername":"Bo"}])"_s);
  relay->properties.insert(u"13/3"_s, u"1"_s);
  relay->properties.insert(u"13/4"_s, u"1"_s);
  relay->properties.insert(u"10/3"_s, uR"({"m_session":"s1","m_client_id":"c9","m_bAllow_control":false})"_s);
  header(u"remoteLoginMethod"_s, Header{{0, 3}});
  host.createDelayMs = 300;
  posted(u"pluginStartMethod"_s, {3, 5});
  EXPECT_TRUE(relay->has(u"notify_server_hascontrol(true)"_s));
  ASSERT_EQ(mainMessages.size(), 1);
  EXPECT_TRUE(mainMessages.first().startsWith(u"connectGroupAddItem {\"cppItemMap\":"_s));
  posted(u"pluginStartMethod"_s, {4, 5});  // while the group window is being created
  later(300);
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startOf(0);
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"badgeConnectGroup"_s);
  EXPECT_EQ(start.value(u"verifyCodeRule"_s).toString(), u"daily"_s);
  const QJsonArray list = start.value(u"connectGroupList"_s).toArray();
  ASSERT_EQ(list.size(), 1);
  const QJsonObject item = list.first().toObject();
  EXPECT_EQ(item.value(u"newsCppIndex"_s).toInt(), 3);
  EXPECT_EQ(item.value(u"connectLoginType"_s).toInt(), 1);
  EXPECT_EQ(item.value(u"clientid"_s).toString(), u"c9"_s);
  EXPECT_EQ(item.value(u"mBAllowControl"_s), QJsonValue(false));
  EXPECT_EQ(windowIdOf(u"badgeConnectGroup"_s), u"1"_s);
  later(500);  // 800 ms after the second start
  ASSERT_EQ(mainMessages.size(), 2);
  EXPECT_TRUE(mainMessages.last().contains(u"\"newsCppIndex\":4"_s));
  // The sign-in record's delayed notice and the second item reach the group window.
  const QStringList sub = subMessages();
  EXPECT_TRUE(sub.contains(u"1 isVerifyCodeControl {\"mBAllowControl\":false,\"newsCppIndex\":3}"_s)) << sub.join(u'\n').toStdString();
  EXPECT_EQ(sub.filter(u"1 connectGroupAddItem"_s).size(), 1);
  EXPECT_TRUE(sub.filter(u"1 connectGroupAddItem"_s).first().contains(u"\"mBAllowControl\":true"_s));
}

TEST_F(HomeSubWindowRelayTest, PluginStartsThatAddNothingToTheGroup) {
  posted(u"pluginStartMethod"_s, {3, 5});  // no session list
  setSessions(uR"([{"index":3,"session":"","plugin":"desktop"}])"_s);
  posted(u"pluginStartMethod"_s, {3, 5});
  EXPECT_EQ(relay->count(u"notify_server_hascontrol(true)"_s), 2);
  EXPECT_TRUE(host.created.isEmpty());
  EXPECT_TRUE(mainMessages.isEmpty());

  setSessions(uR"([{"index":3,"session":"s1","plugin":"desktop"},{"index":5,"session":"s5","plugin":"extendscreen"},
                   {"index":6,"session":"s6","plugin":"projection"}])"_s);
  relay->properties.insert(u"13/3"_s, u"0"_s);  // host login
  posted(u"pluginStartMethod"_s, {3, 5});
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(startOf(0).value(u"rootType"_s).toString(), u"deviceListControl"_s);
  EXPECT_EQ(startOf(0).value(u"controlModel"_s).toObject().value(u"newsCppIndex"_s).toInt(), 3);
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"deviceListControl_3"_s));
  ASSERT_EQ(mainMessages.size(), 1);
  EXPECT_TRUE(mainMessages.first().startsWith(u"connectGroupAddItem"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeConnectGroup"_s));

  posted(u"pluginStartMethod"_s, {5, 13});
  EXPECT_TRUE(log.lines.contains(
      u"[HomeSubWindowViewModel] [pluginStartMethod] [extend_screen] dont support connect group"_s));
  relay->config.insert(u"base/projection_screen_index"_s, u"1"_s);
  posted(u"pluginStartMethod"_s, {6, 15});
  EXPECT_TRUE(mainMessages.last().startsWith(u"projectionConnectInfo"_s));
  EXPECT_EQ(host.created.last(), uR"({"nonShareWindow":"true","monitorIndex":"1","windowType":"border"})"_s);
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"projectionBorderWindow"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeConnectGroup"_s));
}

TEST_F(HomeSubWindowRelayTest, PluginStopClosesOnlyThatConnectionsWindowsAndAsksForTheGuideOnce) {
  placeWindow(u"badgeConnectGroup"_s, u"badgeConnectGroup"_s);  // 1
  placeWindow(u"badgeChat_3"_s, u"badgeChat"_s);                // 2
  placeWindow(u"badgeVoiceBusy_3"_s, u"badgeVoice"_s);          // 3
  placeWindow(u"badgeChat_13"_s, u"badgeChat"_s);               // 4
  posted(u"pluginStopMethod"_s, {3, 5});
  EXPECT_TRUE(mainMessages.contains(uR"(connectGroupRemoveItem {"newsCppIndex":3})"_s));
  EXPECT_TRUE(subMessages().contains(uR"(1 connectGroupRemoveItem {"newsCppIndex":3})"_s));
  EXPECT_TRUE(host.operationNames(2).contains(u"close"_s));
  EXPECT_TRUE(host.operationNames(3).contains(u"close"_s));
  EXPECT_FALSE(host.operationNames(4).contains(u"close"_s));
  EXPECT_FALSE(host.operationNames(1).contains(u"close"_s));
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"badgeChat_13"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeChat_3"_s));
  EXPECT_EQ(relay->count(u"showRegisterGuide"_s), 1);
  EXPECT_TRUE(relay->has(u"clearProcess"_s));

  relay->config.insert(u"base/noprompt_guide_login"_s, u"1"_s);
  relay->config.insert(u"base/noprompt_guide_login_Date"_s, QString::number(clock->nowMs() / 1000 + 3600));
  posted(u"pluginStopMethod"_s, {3, 5});
  EXPECT_EQ(relay->count(u"showRegisterGuide"_s), 1) << "shown before and not yet due";
  relay->loggedIn = true;
  relay->config.remove(u"base/noprompt_guide_login"_s);
  posted(u"pluginStopMethod"_s, {3, 5});
  EXPECT_EQ(relay->count(u"showRegisterGuide"_s), 1) << "signed in";
}

TEST_F(HomeSubWindowRelayTest, RiskRecordIsStoredSentAndInterruptsOnce) {
  placeWindow(u"badgeWillConnect_3"_s, u"willConnect"_s);  // 1
  relay->properties.insert(u"9/3"_s, u"s1"_s);
  relay->properties.insert(u"8/3"_s, u"c9"_s);
  relay->properties.insert(u"13/3"_s, u"1"_s);
  setSessions(uR"([{"index":3,"session":"s1","plugin":"desktop"}])"_s);
  relay->risk = UbwBadgeRiskLevelModel::fromJson(QCborMap{{u"risk_level"_s, 1}});
  header(u"fastCodeControlReqQueryRiskMethod"_s, Header{{0, 3}, {0, 0}});
  EXPECT_TRUE(subMessages().contains(u"1 updateBadgeCppRiskInfo {}"_s));
  ASSERT_EQ(relay->calls.filter(u"set_risk_info(c9,s1,"_s).size(), 1);
  EXPECT_TRUE(relay->calls.filter(u"set_risk_info"_s).first().contains(u"\"risk_level\":1"_s));
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(startOf(0).value(u"keyCode"_s).toString(), u"badgeInterrupt_s1"_s);
  EXPECT_EQ(startOf(0).value(u"session"_s).toString(), u"s1"_s);
  EXPECT_FALSE(UbwCommonConst::sessionRiskMap().contains(u"s1"_s));
  posted(u"pluginStartMethod"_s, {3, 5});
  EXPECT_EQ(host.created.filter(u"badgeInterrupt"_s).size(), 1) << "the record went with the first window";

  // A suppress value stores the record and opens nothing.
  relay->properties.insert(u"9/3"_s, u"s2"_s);
  setSessions(uR"([{"index":3,"session":"s2","plugin":"desktop"}])"_s);
  header(u"fastCodeControlReqQueryRiskMethod"_s, Header{{0, 3}, {1, 0}});
  EXPECT_TRUE(UbwCommonConst::sessionRiskMap().contains(u"s2"_s));
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"badgeInterrupt_s2"_s));

  // A failed lookup: only the request window's refresh.
  relay->risk.reset();
  relay->calls.clear();
  host.calls.clear();
  relay->properties.insert(u"9/3"_s, u"s3"_s);
  header(u"fastCodeControlReqQueryRiskMethod"_s, Header{{0, 3}, {0, 0}});
  EXPECT_EQ(subMessages(), QStringList{u"1 updateBadgeCppRiskInfo {}"_s});
  EXPECT_TRUE(relay->calls.filter(u"set_risk_info"_s).isEmpty());
  EXPECT_FALSE(UbwCommonConst::sessionRiskMap().contains(u"s3"_s));
}

TEST_F(HomeSubWindowRelayTest, RebuildAfterTheLinkComesBackListsEveryConnection) {
  setSessions(uR"([{"index":1,"session":"a","plugin":"desktop"},{"index":2,"session":"b","plugin":"desktop"},
                   {"index":3,"session":"c","plugin":"file"},"junk",{"index":"9","plugin":"extendscreen"}])"_s);
  relay->properties.insert(u"13/1"_s, u"1"_s);
  relay->properties.insert(u"13/2"_s, u"1"_s);
  relay->properties.insert(u"13/3"_s, u"0"_s);
  relay->properties.insert(u"10/2"_s, uR"({"m_session":"b","m_bAllow_control":"0","m_fastcode":"123456789"})"_s);
  ASSERT_TRUE(Relay::runHandler(u"restartConnectGroup"_s, {}, false));
  settle();
  EXPECT_TRUE(relay->has(u"setExtendScreenShowPlugin(9,1051)"_s));
  ASSERT_EQ(mainMessages.filter(u"connectGroupAddList"_s).size(), 1);
  const QJsonObject sent = QJsonDocument::fromJson(mainMessages.filter(u"connectGroupAddList"_s).first()
                                                       .mid(QStringLiteral("connectGroupAddList ").size()).toUtf8()).object();
  EXPECT_EQ(sent.value(u"cppItemMapList"_s).toArray().size(), 4);  // "junk" counts as an empty entry
  EXPECT_TRUE(relay->has(u"setConnectStart(1,4)"_s));
  const QJsonObject group = QJsonDocument::fromJson(host.created.filter(u"badgeConnectGroup"_s).value(0).toUtf8()).object();
  const QJsonArray items = group.value(u"connectGroupList"_s).toArray();
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items.at(1).toObject().value(u"mBAllowControl"_s), QJsonValue(false));
  EXPECT_EQ(items.at(1).toObject().value(u"peerFastcode"_s).toString(), u"123456789"_s);
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"deviceListControl_3"_s));
}

// ---- in-session requests

TEST_F(HomeSubWindowRelayTest, PermissionRequestsByKindAndType) {
  setSessions(uR"([{"index":3,"session":"s1","peername":"Ann"}])"_s);
  header(u"keyMouseAuthMethod"_s, Header{{0, 3}, {(5 << 8) | 1, 0}});
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(startOf(0).value(u"keyCode"_s).toString(), u"badgeKMPermissionOption_3"_s);
  EXPECT_EQ(startOf(0).value(u"permissionWindowType"_s).toInt(), 0);
  EXPECT_EQ(startOf(0).value(u"peerName"_s).toString(), u"Ann"_s);
  header(u"keyMouseAuthMethod"_s, Header{{0, 3}, {(5 << 8) | 1, 0}});
  header(u"keyMouseAuthMethod"_s, Header{{0, 3}, {(5 << 8) | 4, 0}});
  header(u"keyMouseAuthMethod"_s, Header{{0, 3}, {(8 << 8) | 1, 0}});
  EXPECT_EQ(host.created.size(), 1);

  placeWindow(u"badgeConnectGroup"_s, u"badgeConnectGroup"_s);  // 2
  placeWindow(u"badgeKMPermissionClipboard_3"_s, u"badgeKbMousePermission"_s);  // 3
  header(u"keyMouseAuthMethod"_s, Header{{0, 3}, {(3 << 8) | 2, 0}});
  EXPECT_TRUE(subMessages().contains(
      uR"(2 connectGroupKMPermissionChange {"innerMap":{"boolValue":false,"enumIndex":1,"needSync":true,"newsCppIndex":3}})"_s));
  EXPECT_FALSE(host.operationNames(3).contains(u"close"_s));
  header(u"keyMouseAuthMethod"_s, Header{{0, 3}, {(6 << 8) | 1, 0}});
  EXPECT_TRUE(host.operationNames(1).contains(u"close"_s));
  EXPECT_FALSE(host.operationNames(3).contains(u"close"_s));
}

TEST_F(HomeSubWindowRelayTest, VoiceTypesStoreOpenAndClose) {
  placeWindow(u"badgeConnectGroup"_s, u"badgeConnectGroup"_s);      // 1
  placeWindow(u"badgeVoiceOtherStart_3"_s, u"badgeVoice"_s);        // 2
  posted(u"twoWayAudioMethod"_s, {3, 8});
  EXPECT_EQ(relay->calls.filter(u"save_voice_param"_s), (QStringList{u"save_voice_param(3,0)"_s, u"save_voice_param(3,8)"_s}));
  EXPECT_TRUE(mainMessages.contains(uR"(connectGroupItemVoiceStatus {"isVoicing":true,"newsCppIndex":3})"_s));
  EXPECT_TRUE(subMessages().contains(uR"(1 connectGroupItemVoiceStatus {"isVoicing":true,"newsCppIndex":3})"_s));
  EXPECT_TRUE(host.operationNames(2).contains(u"close"_s));

  posted(u"twoWayAudioMethod"_s, {3, 3});
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(startOf(0).value(u"keyCode"_s).toString(), u"badgeVoiceBusy_3"_s);
  EXPECT_EQ(startOf(0).value(u"voiceWindowType"_s).toInt(), 2);
  EXPECT_EQ(startOf(0).value(u"voiceType"_s).toInt(), 3);

  relay->calls.clear();
  const int before = static_cast<int>(host.created.size() + host.calls.size() + mainMessages.size());
  posted(u"twoWayAudioMethod"_s, {3, 12});
  EXPECT_EQ(relay->calls, QStringList{u"save_voice_param(3,0)"_s});
  EXPECT_EQ(static_cast<int>(host.created.size() + host.calls.size() + mainMessages.size()), before);
}

TEST_F(HomeSubWindowRelayTest, ChatOpensOnceThenShowsTheWindowUnlessTheControllerIsMobile) {
  setSessions(uR"([{"index":3,"session":"s1","peername":"Ann","os":"Mac"},{"index":4,"peername":"Bo","os":"android"}])"_s);
  posted(u"receiveChatMessageMethod"_s, {3, u"hi"_s});
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startOf(0);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"badgeChat_3"_s);
  const QJsonObject chat = start.value(u"chatItemModel"_s).toObject();
  EXPECT_EQ(chat.value(u"chatMessageType"_s).toInt(), 1);
  EXPECT_EQ(chat.value(u"chatMessageContent"_s).toString(), u"hi"_s);
  EXPECT_EQ(QUuid::fromString(chat.value(u"chatMessageId"_s).toString()).version(), QUuid::Random);
  host.operations.clear();
  posted(u"receiveChatMessageMethod"_s, {3, u"hi"_s});
  EXPECT_EQ(host.operationNames(1), (QStringList{u"show"_s, u"outDock"_s}));
  EXPECT_TRUE(subMessages().contains(uR"(1 controlledReceiveChatMessage {"chatMsg":"hi"})"_s));

  placeWindow(u"badgeChat_4"_s, u"badgeChat"_s);  // 2
  host.calls.clear();
  posted(u"receiveChatMessageMethod"_s, {4, u"yo"_s});
  EXPECT_TRUE(host.operationNames(2).isEmpty());
  EXPECT_EQ(subMessages(), QStringList{uR"(2 controlledReceiveChatMessage {"chatMsg":"yo"})"_s});
  posted(u"receiveChatMessageMethod"_s, {9, u"x"_s});  // no session entry
  EXPECT_EQ(host.created.size(), 1);
}

TEST_F(HomeSubWindowRelayTest, AuthorisationButtonsFileEventsCodeAndIdentity) {
  placeWindow(u"badgeConnectGroup"_s, u"badgeConnectGroup"_s);  // 1
  header(u"updateAuthorBtnStatusMethod"_s, Header{{0, 7}}, {3, 4});
  EXPECT_EQ(relay->calls, (QStringList{u"update_ctrlauthor_desktop(3,259)"_s, u"save_serverauth_param(3,4)"_s}));
  EXPECT_TRUE(mainMessages.isEmpty());
  later();
  const QString record =
      uR"({"authorInfoMap":{"hasClip":false,"hasKeyMouse":false,"hasTranFile":true,"iAuthorStatus":7,"newsCppIndex":3}})"_s;
  EXPECT_TRUE(mainMessages.contains(u"cppIAuthorStatusChange "_s + record));
  EXPECT_TRUE(subMessages().contains(u"1 cppIAuthorStatusChange "_s + record));
  relay->calls.clear();
  header(u"updateAuthorBtnStatusMethod"_s, Header{{0, 7}}, {3, 3});
  EXPECT_EQ(relay->calls.first(), u"update_ctrlauthor_desktop(3,3)"_s);
  later();

  mainMessages.clear();
  host.calls.clear();
  for (const QString& bad : {u"{}"_s, u"x"_s, u"[1]"_s}) posted(u"remoteFileStatusMethod"_s, {3, bad});
  posted(u"remoteFileRenameFileMethod"_s, {3, u""_s});
  later();
  EXPECT_TRUE(mainMessages.isEmpty());
  EXPECT_TRUE(host.calls.isEmpty());
  posted(u"remoteFileStatusMethod"_s, {3, uR"({"name":"a.txt"})"_s});
  posted(u"remoteFileRenameFileMethod"_s, {3, u"/tmp/b"_s});
  EXPECT_EQ(mainMessages, QStringList{uR"(connectGroupFileTransfer {"fileInfo":{"name":"a.txt"},"newsCppIndex":3})"_s});
  later();
  EXPECT_EQ(mainMessages.last(), uR"(connectGroupFileRename {"filePath":"/tmp/b","newsCppIndex":3})"_s);

  relay->config.insert(u"base/encry_pwd"_s, u"cipher"_s);
  relay->config.insert(u"base/encry_password_key"_s, u"factor"_s);
  ASSERT_TRUE(Relay::runHandler(u"flushAccessPwdMethod"_s, {}, false));
  EXPECT_EQ(relay->storedViCode, u"246810"_s);
  posted(u"initEncryptKeyMethod"_s, {uR"({"strMac":"m","strDisk":"d"})"_s, u"x"_s});
  EXPECT_TRUE(relay->has(u"init_encry_key(m,d,null)"_s));
  relay->calls.clear();
  posted(u"initEncryptKeyMethod"_s, {u"[1]"_s, u"x"_s});
  posted(u"initEncryptKeyMethod"_s, {uR"({"strMac":"m"})"_s});  // too short a list
  EXPECT_TRUE(relay->calls.isEmpty());
  for (const QString& line : log.lines) {
    EXPECT_FALSE(line.contains(u"246810"_s)) << line.toStdString();
    EXPECT_FALSE(line.contains(u"cipher"_s)) << line.toStdString();
  }
}

// ---- pushed notices

entity::NewsClientMessage news(qint64 type, const char* cn, const char* en) {
  entity::NewsClientMessage message;
  message.set_type(type);
  message.mutable_title()->set_cn(cn);
  message.mutable_title()->set_en(en);
  message.mutable_content()->set_cn("正文");
  message.mutable_action()->set_targeturl("https://news/1");
  return message;
}

TEST_F(HomeSubWindowRelayTest, NewsNoticesOpenTheNoticeWindowAndUpdateIt) {
  relay->controlMessage = false;
  vn::test::awaitTask(Relay::handleNotifyMethod(news(3, "控制", "control")));
  EXPECT_TRUE(host.created.isEmpty());
  EXPECT_TRUE(relay->calls.isEmpty()) << "not even the top bar";

  vn::test::awaitTask(Relay::handleNotifyMethod(news(5, "标题", "")));
  settle();
  ASSERT_EQ(host.created.size(), 1);
  EXPECT_EQ(startOf(0).value(u"messageTitle"_s).toString(), u"标题"_s);
  EXPECT_EQ(startOf(0).value(u"strUrl"_s).toString(), u"https://news/1"_s);
  EXPECT_TRUE(relay->has(u"topBarUnread"_s));
  EXPECT_EQ(HomeViewModel::share().notifyMessages.value(u"5"_s).value(u"strNum"_s).toInt(), 1);

  vn::test::awaitTask(Relay::handleNotifyMethod(news(5, "标题", "")));
  settle();
  EXPECT_EQ(host.created.size(), 1);
  const QStringList updates = subMessages().filter(u"NotifyMessageUpdate"_s);
  ASSERT_EQ(updates.size(), 1);
  EXPECT_TRUE(updates.first().contains(u"\"multItem\":true"_s));
  EXPECT_TRUE(updates.first().contains(uR"("5":"{\"actionUrl\":\"https://news/1\",\"strNum\":2,\"title\":\"标题\"}")"_s))
      << updates.first().toStdString();

  relay->singlePointOpen = false;
  vn::test::awaitTask(Relay::handleNotifyMethod(news(15, "团队", "team")));
  EXPECT_FALSE(relay->has(u"TeamChangeEvent"_s));
  relay->singlePointOpen = true;
  vn::test::awaitTask(Relay::handleNotifyMethod(news(15, "团队", "team")));
  EXPECT_TRUE(relay->has(u"TeamChangeEvent"_s));
  EXPECT_EQ(Relay::_getTitle(news(1, "中", "en title")), u"en title"_s);
  relay->zh = true;
  EXPECT_EQ(Relay::_getTitle(news(1, "中", "en title")), u"中"_s);
}

TEST_F(HomeSubWindowRelayTest, ExtendedScreenOfferOpensTheConnectPageOnAPlaceholderHost) {
  vn::test::awaitTask(Relay::handleExtendScreenSend(u""_s, u"seed"_s, 60, 1, 2));
  EXPECT_TRUE(relay->calls.isEmpty());
  vn::test::awaitTask(Relay::handleExtendScreenSend(u"123456789"_s, u"seed"_s, 60, 100, 200));
  EXPECT_EQ(relay->calls, (QStringList{u"isConnectPlugin(k123456789)"_s, u"disconnectAndClose(k123456789,13)"_s,
                                       u"get_2fa_code(seed,60,100,200)"_s,
                                       u"openPluginConnectPage(123456789,13,735911,,0)"_s}));
  relay->calls.clear();
  relay->extendConnected = true;
  vn::test::awaitTask(Relay::handleExtendScreenSend(u"123456789"_s, u"seed"_s, 60, 100, 200));
  EXPECT_TRUE(relay->calls.filter(u"disconnectAndClose"_s).isEmpty());
  for (const QString& line : log.lines) EXPECT_FALSE(line.contains(u"735911"_s)) << line.toStdString();
  vn::test::awaitTask(Relay::handleExtendScreenClose(u"pc"_s));
  EXPECT_TRUE(relay->has(u"disconnectWithPluginType"_s));
  EXPECT_EQ(Relay::handleExtendScreenResolutions(), u"1920x1080"_s);
}

// ---- service-requested actions

TEST_F(HomeSubWindowRelayTest, SeamlessRequestsRestoreHideOrStart) {
  posted(u"startSeamlessProcess"_s, {3, uR"({"path":"seamless_restore"})"_s});
  EXPECT_EQ(relay->calls, QStringList{u"restoreMinWindows"_s});
  relay->calls.clear();
  posted(u"startSeamlessProcess"_s, {3, uR"({"path":""})"_s});
  posted(u"startSeamlessProcess"_s, {3, uR"({})"_s});
  EXPECT_EQ(relay->calls, (QStringList{u"hideCurrentShowWindows"_s, u"hideCurrentShowWindows"_s}));
  relay->calls.clear();
  posted(u"startSeamlessProcess"_s, {3, uR"({"path":"/usr/bin/app","args":"-a b"})"_s});
  EXPECT_EQ(relay->calls, QStringList{u"shellExecuteProcess(/usr/bin/app,-a b)"_s});
  EXPECT_TRUE(log.lines.contains(
      u"[home_sub_window_view_model] [startSeamlessProcess] opening process - index: 3, path: /usr/bin/app, args: -a b"_s));
}

TEST_F(HomeSubWindowRelayTest, CloudDiskRequestsAnswerTheServiceAndPrintNoSecret) {
  auto env = std::make_shared<vn::test::FakeCloudStorageEnvironment>();
  CloudStorageProcessManager::instance().setEnvironment(env, nullptr);
  QStringList printed;
  vn::c_adapter::setConsolePrinter([&printed](const QString& line) { printed << line; });
  posted(u"openClientCloudDisk"_s, {u"3"_s, uR"({"open":0})"_s});
  posted(u"openClientCloudDisk"_s, {4, uR"({"open":0})"_s});
  EXPECT_EQ(env->calls, (QStringList{u"response 3 0"_s, u"response 0 0"_s}));
  env->calls.clear();
  posted(u"openClientCloudDisk"_s, {u"3"_s, uR"({"open":1,"username":"u","password":"hunter2")"_s});
  EXPECT_TRUE(env->calls.isEmpty());
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed.first().startsWith(u"启动失败: "_s));
  EXPECT_FALSE(printed.first().contains(u"hunter2"_s));
  for (const QString& line : log.lines) EXPECT_FALSE(line.contains(u"hunter2"_s));
  vn::c_adapter::setConsolePrinter({});
  CloudStorageProcessManager::instance().setEnvironment(nullptr, nullptr);
}

TEST_F(HomeSubWindowRelayTest, CastingRequestShowsTheMainWindowThenOpensTheCastingPage) {
  posted(u"startMirroringMethod"_s, {u"x"_s, qulonglong(0)});
  EXPECT_EQ(mainMessages, QStringList{u"mainWindowShow {}"_s});
  relay->texts.insert(77, u"not json"_s);
  posted(u"startMirroringMethod"_s, {u"x"_s, qulonglong(77)});
  EXPECT_EQ(mainMessages.size(), 2);
  relay->texts.insert(78, uR"({"fastcode":"987654321","fastcodepwd":"pw1","projectionName":"Hall"})"_s);
  posted(u"startMirroringMethod"_s, {u"x"_s, qulonglong(78)});
  EXPECT_EQ(mainMessages.mid(2), (QStringList{u"mainWindowShow {}"_s, u"projectionRefreshCastCode {}"_s}));
  EXPECT_TRUE(relay->has(u"openPluginConnectPage(987654321,18,pw1,Hall,1)"_s));
}

TEST_F(HomeSubWindowRelayTest, HelperProgramStartsWithSeparateArguments) {
  posted(u"runPluginOnMainprocess"_s, {u"8080"_s, u"p; rm -rf /"_s});
  EXPECT_EQ(relay->calls, QStringList{u"start /opt/Vornic/Contents/Helpers/vornic [--mod=plugin|--plugin=p; rm -rf /|--port=8080]"_s});
}

TEST_F(HomeSubWindowRelayTest, LenientReadersAndWindowClosingByIndex) {
  EXPECT_EQ(Relay::readInt(QVariant()), 0);
  EXPECT_EQ(Relay::readInt(QVariant(3.9)), 3);
  EXPECT_EQ(Relay::readInt(QVariant(u" 12 "_s)), 12);
  EXPECT_EQ(Relay::readInt(QVariant(u"x"_s)), 0);
  EXPECT_TRUE(Relay::readFlag(QCborValue(u"YES"_s), false));
  EXPECT_FALSE(Relay::readFlag(QCborValue(u"0"_s), true));
  EXPECT_TRUE(Relay::readFlag(QCborValue(u"7"_s), false));
  EXPECT_FALSE(Relay::readFlag(QCborValue(u"maybe"_s), true));
  EXPECT_TRUE(Relay::readFlag(QCborValue(QCborValue::Null), true));
  EXPECT_EQ(Relay::readText(QCborValue(QCborValue::Null)), QString());
  EXPECT_FALSE(Relay::jsonMap(u"[1]"_s));
  EXPECT_FALSE(Relay::jsonMap(u""_s));

  placeWindow(u"badgeChat_1"_s, u"badgeChat"_s);   // 1
  placeWindow(u"badgeChat_11"_s, u"badgeChat"_s);  // 2
  placeWindow(u"badgeConnectGroup"_s, u"badgeConnectGroup"_s);  // 3
  vn::test::awaitTask(Relay::closeSubWindowByIndex({u"badgeChat_"_s, u"badgeConnectGroup"_s}, 1));
  settle();
  EXPECT_TRUE(host.operationNames(1).contains(u"close"_s));
  EXPECT_FALSE(host.operationNames(2).contains(u"close"_s));
  EXPECT_FALSE(host.operationNames(3).contains(u"close"_s));
  EXPECT_FALSE(Relay::runHandler(u"someoneElsesHandler"_s, {}, false));
}

}  // namespace

// ---- the hand-over of control

namespace {

// The hand-over's reads of the service come from the relay's properties; its windows are real.
class RelayHandOverServices final : public ChangeControlMainServices {
 public:
  explicit RelayHandOverServices(std::shared_ptr<RecordingRelayServices> relay) : _relay(std::move(relay)) {}
  std::optional<QString> serviceProperty(int id, const QString& name) override { return _relay->serviceProperty(id, name); }
  void notifyControlStatus(bool on) override { _relay->notifyControlStatus(on); }
  int clientIdx() override { return 0; }

 private:
  std::shared_ptr<RecordingRelayServices> _relay;
};

}  // namespace

TEST_F(HomeSubWindowRelayTest, AnInvitationOpensOneRequestWindowAndTheAnswerClosesTheWaitingOne) {
  ChangeControlMainServices::install(std::make_shared<RelayHandOverServices>(relay));
  ChangeControlPermissionStore::share().clear();
  setSessions(uR"([{"index":3,"fastcode":"F","remoteid":"R3"}])"_s);
  relay->properties.insert(u"13/3"_s, u"1"_s);
  const QString invitation =
      uR"({"index":3,"author":5,"permission_setting":15,"fastcode":"F","password":"p-77-once"})"_s;
  posted(u"rspChangeControlMethod"_s, {invitation});
  later();
  ASSERT_EQ(host.created.size(), 1);
  const QJsonObject start = startOf(0);
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"badgeChangeControlRequest"_s);
  EXPECT_EQ(start.value(u"peerName"_s).toString(), u"Ann"_s);
  EXPECT_EQ(start.value(u"index"_s).toInt(), 3);
  EXPECT_EQ(start.value(u"fastcode"_s).toString(), u"F"_s);
  EXPECT_EQ(start.value(u"password"_s).toString(), u"p-77-once"_s);
  EXPECT_FALSE(windowIdOf(u"badgeChangeControlRequest_3"_s).isEmpty());
  // A repeat opens none; the kept rights are the inviting peer's.
  posted(u"rspChangeControlMethod"_s, {invitation});
  later();
  EXPECT_EQ(host.created.size(), 1);
  EXPECT_EQ(ChangeControlPermissionStore::share().take(u"F"_s), 15);
  // The one-time code is in no log line.
  EXPECT_FALSE(log.lines.join(u'\n').contains(u"p-77-once"_s));

  // On the inviting side the acceptance closes the waiting notice of the session's partner ID.
  placeWindow(u"badgeChangeControlWaiting_F"_s, u"badgeChangeControlWaiting"_s);
  const QString waiting = windowIdOf(u"badgeChangeControlWaiting_F"_s);
  posted(u"rspChangeControlMethod"_s, {uR"({"index":3,"author":260})"_s});
  later();
  EXPECT_TRUE(host.operationNames(waiting.toLongLong()).contains(u"close"_s));
  EXPECT_TRUE(mainMessages.contains(uR"(methodRightBottomDelete {"keyCode":"badgeChangeControlWaiting_F"})"_s));
  // An empty body is dropped.
  posted(u"rspChangeControlMethod"_s, {QString()});
  EXPECT_EQ(host.created.size(), 1);
  ChangeControlMainServices::install(nullptr);
}
