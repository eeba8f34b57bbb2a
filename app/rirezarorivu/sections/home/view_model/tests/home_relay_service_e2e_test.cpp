// The controlled side's relay against the stand-in service Tarvel, its main client loaded here:
// service messages come through the real link and dispatcher, property reads and service calls go
// back over it, and notice windows open on an in-memory window host.

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "extension_home_sub_window_view_model.h"
#include "fake_multi_window.h"
#include "home_services.h"
#include "home_sub_window_services.h"
#include "home_view_model.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "ub_badge_create_manager.h"
#include "ubw_badge_dl_control.h"
#include "vn_host.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

class QuietRelayHomeServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return std::nullopt; }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
};

// The real service link; only the session-window opener is recorded.
class LinkedRelayServices final : public HomeSubWindowServices {
 public:
  QStringList opened;
  QCoro::Task<> openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type, QString code,
                                      QString name) override {
    opened << u"%1 %2 %3 %4"_s.arg(host->fastcode()).arg(static_cast<int>(type)).arg(code, name);
    co_return;
  }
  void showRegisterGuide() override {}
};

// Argument `n` of a header: h32 the low-order half.
qint64 arg(quint32 h32, quint32 l32) { return static_cast<qint64>(h32) | (static_cast<qint64>(l32) << 32); }

class HomeRelayServiceE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    UBBadgeCreateManager::share().setMetricsProvider([](vn::toolkit::MonitorPlacement) { return QVariantMap(); });
    ExtensionHomeSubWindowViewModel::resetForTest();
    HomeServices::install(std::make_shared<QuietRelayHomeServices>());
    HomeSubWindowServices::install(relay);
    AppMainWindowsListenerManager::share().addMethodListener(
        u"mainWindowShow"_s, syncWindowMethod([this](const QCborMap&) {
          ++mainShown;
          return QCborValue(QCborValue::Null);
        }));
    home = std::make_unique<HomeViewModel>();
  }
  void TearDown() override {
    home->dispose();
    home.reset();
    HomeSubWindowServices::install(nullptr);
    HomeServices::install(nullptr);
    UBBadgeCreateManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  bool control(const QJsonObject& command) { return service->command(command).value("ok"_L1).toBool(); }
  bool property(int id, const QString& name, const QString& value) {
    return control({{u"cmd"_s, u"property"_s}, {u"id"_s, id}, {u"name"_s, name}, {u"type"_s, 6}, {u"value"_s, value}});
  }
  bool post(int id, const QJsonArray& items, const QJsonArray& args = {}) {
    QJsonObject message{{u"endpoint"_s, u"16308"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, items}};
    if (!args.isEmpty()) message.insert(u"args"_s, args);
    return service->post(message).value("ok"_L1).toBool();
  }
  QList<QJsonArray> callsOf(const QString& fn, qsizetype mark) const {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) found << lines[i].value("args"_L1).toArray();
    }
    return found;
  }
  static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  static inline ServiceRun* service = nullptr;
  FakeMultiWindow host;
  std::shared_ptr<LinkedRelayServices> relay = std::make_shared<LinkedRelayServices>();
  std::unique_ptr<HomeViewModel> home;
  int mainShown = 0;
};

TEST_F(HomeRelayServiceE2eTest, PartnerRequestReadsThePeerNameAndOpensTheRequestWindow) {
  ASSERT_TRUE(property(7, u"3"_s, u"Ann"_s));
  ASSERT_TRUE(post(1039, {u"x"_s}, {arg(1039, 3), arg(2, 0), arg(0, 0)}));
  ASSERT_TRUE(waitUntil([&] { return !host.created.isEmpty(); }));
  const QJsonObject start = QJsonDocument::fromJson(host.created.first().toUtf8()).object();
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"willConnect"_s);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"badgeWillConnect_3"_s);
  EXPECT_EQ(start.value(u"peerName"_s).toString(), u"Ann"_s);
  EXPECT_EQ(start.value(u"pluginType"_s).toInt(), 2);
  ASSERT_TRUE(AppMainWindowManager::share().entry(u"badgeWillConnect_3"_s));
  EXPECT_EQ(AppMainWindowManager::share().entry(u"badgeWillConnect_3"_s)->windowId, u"1"_s);
}

TEST_F(HomeRelayServiceE2eTest, PluginStartTellsTheServiceAndAVoiceAnswerIsStored) {
  const qsizetype mark = service->requests().size();
  ASSERT_TRUE(post(1051, {3, 5}));
  ASSERT_TRUE(waitUntil([&] { return !callsOf(u"notify_server_hascontrol"_s, mark).isEmpty(); }));
  EXPECT_EQ(callsOf(u"notify_server_hascontrol"_s, mark).first(), QJsonArray{true});
  ASSERT_TRUE(post(1101, {3, 8}));
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"save_voice_param"_s, mark).size() == 2; }));
  EXPECT_EQ(callsOf(u"save_voice_param"_s, mark).first().last().toInt(), 0);
  EXPECT_EQ(callsOf(u"save_voice_param"_s, mark).last().last().toInt(), 8);
}

TEST_F(HomeRelayServiceE2eTest, CastingRequestTextComesByAddress) {
  ASSERT_TRUE(post(1085, {u"x"_s, 0}));
  ASSERT_TRUE(waitUntil([&] { return mainShown == 1; }));
  EXPECT_TRUE(relay->opened.isEmpty());
  ASSERT_TRUE(post(1085, {u"x"_s, uR"({"fastcode":"987654321","fastcodepwd":"pw1","projectionName":"Hall"})"_s}));
  ASSERT_TRUE(waitUntil([&] { return !relay->opened.isEmpty(); }));
  EXPECT_EQ(relay->opened, QStringList{u"987654321 18 pw1 Hall"_s});
  EXPECT_EQ(mainShown, 2);
}

// A feature that a controller started over the account's host login opens the device-list notice;
// the notice built from that start data, as its engine builds it, says who started what since
// when and takes its place: 400 x 174 at the bottom right of the root monitor, radius 10.
TEST_F(HomeRelayServiceE2eTest, AFeatureStartOverAHostLoginOpensTheDeviceListNotice) {
  const qint64 started = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)).toSecsSinceEpoch();
  const QJsonArray sessions{QJsonObject{{u"index"_s, 3}, {u"session"_s, u"s3"_s}, {u"peername"_s, u"Ann"_s},
                                        {u"plugin"_s, u"desktop"_s}, {u"os"_s, u"Windows"_s}, {u"time"_s, started}}};
  ASSERT_TRUE(property(5, QString(), QString::fromUtf8(QJsonDocument(sessions).toJson(QJsonDocument::Compact))));
  ASSERT_TRUE(property(13, u"3"_s, u"0"_s));  // the host login of the account
  ASSERT_TRUE(post(1051, {0, 3, 0}));
  ASSERT_TRUE(waitUntil([&] { return !host.created.isEmpty(); }));
  const QJsonObject start = QJsonDocument::fromJson(host.created.first().toUtf8()).object();
  EXPECT_EQ(start.value(u"rootType"_s).toString(), u"deviceListControl"_s);
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"deviceListControl_3"_s);
  ASSERT_TRUE(AppMainWindowManager::share().entry(u"deviceListControl_3"_s));

  const qint64 windowId = 1;
  host.operations.clear();
  LocalizationScope english(vn::l10n::Locale(u"en"));
  UbwBadgeDLControlWidget notice(QCborMap::fromJsonObject(start), windowId);
  EXPECT_EQ(notice.messageText(), u"Ann Remote Desktop"_s);
  EXPECT_EQ(notice.timeText(), u"2026/03/05 14:07:09"_s);
  ASSERT_TRUE(waitUntil([&] { return host.operationNames(windowId).contains(u"setCornerRadius"_s); }));
  for (const FakeMultiWindow::Operation& op : host.operations) {
    if (op.operation == u"setAlignmentPosition"_s) {
      EXPECT_EQ(op.arguments.value(u"w"_s).toDouble(), 400);
      EXPECT_EQ(op.arguments.value(u"h"_s).toDouble(), 174);
      EXPECT_EQ(op.arguments.value(u"alignment"_s).toInteger(), int(vn::toolkit::WindowAlignment::bottomRight));
      EXPECT_EQ(op.arguments.value(u"placement"_s).toInteger(), int(vn::toolkit::MonitorPlacement::root));
    } else if (op.operation == u"setCornerRadius"_s) {
      EXPECT_EQ(op.arguments.value(u"radius"_s).toInteger(), 10);
    }
  }
  EXPECT_EQ(host.operationNames(windowId).count(u"setAlignmentPosition"_s), 1);
}

}  // namespace
