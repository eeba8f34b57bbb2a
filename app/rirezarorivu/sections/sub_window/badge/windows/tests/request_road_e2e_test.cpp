// A controller asks for this PC through the stand-in service Tarvel, as `scripts/demo-stack visitor
// request` plays it: the service posts the request, the home page's relay opens the request window
// with its start data, the window built from that start data answers through the service, and the
// service's answer (a connection, or the end of the request) comes back to the relay.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "button/pexa_button.h"
#include "control_utils.h"
#include "extension_home_sub_window_view_model.h"
#include "fake_multi_window.h"
#include "home_services.h"
#include "home_sub_window_services.h"
#include "home_view_model.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "ub_badge_create_manager.h"
#include "ubw_badge_close_widget.h"
#include "ubw_badge_interrupt.h"
#include "ubw_badge_request_services.h"
#include "ubw_badge_will_connect_vm.h"
#include "ubw_will_connect_badge_widgets.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"

#include <variant>

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::waitUntil;

namespace {

class QuietHomeServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return std::nullopt; }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
};

// The relay looks the rating up itself; here the back end gives the one the test names.
class QuietRelayServices final : public HomeSubWindowServices {
 public:
  std::optional<UbwBadgeRiskLevelModel> risk;
  void showRegisterGuide() override {}
  QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString) override {
    std::optional<UbwBadgeRiskLevelModel> answer = risk;
    co_return answer;
  }
};

// The service link is real; the back end, the account and the pointer test stay in this process.
class RoadRequestServices final : public UbwBadgeRequestServices {
 public:
  QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString) override {
    std::optional<UbwBadgeRiskLevelModel> none;
    co_return none;
  }
  QCoro::Task<bool> accountIsLogined() override { co_return false; }
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
};

class RequestRoadE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = vn::service_e2e::startServiceWithMainClient(); }
  static void TearDownTestSuite() { vn::service_e2e::stopServiceWithMainClient(service); }
  void SetUp() override {
    ASSERT_NE(service, nullptr);
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    UBBadgeCreateManager::share().setMetricsProvider([](vn::toolkit::MonitorPlacement) { return QVariantMap(); });
    UBBadgeCreateManager::share().setEnvironmentForTest([] { return 1.0; }, [] { return u"en"_s; });
    ExtensionHomeSubWindowViewModel::resetForTest();
    ControlUtils::resetForTest();
    HomeServices::install(std::make_shared<QuietHomeServices>());
    HomeSubWindowServices::install(relayServices);
    UbwBadgeRequestServices::install(std::make_shared<RoadRequestServices>());
    for (const QString& fn : {u"send_control_response2"_s, u"send_win_user_control_response"_s}) {
      control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"clear"_s, true}});
    }
    home = std::make_unique<HomeViewModel>();
  }
  void TearDown() override {
    window.reset();
    home->dispose();
    home.reset();
    UbwBadgeRequestServices::install(nullptr);
    HomeSubWindowServices::install(nullptr);
    HomeServices::install(nullptr);
    ControlUtils::resetForTest();
    UBBadgeCreateManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
  }
  QJsonObject control(const QJsonObject& command) { return service->command(command); }
  QList<QJsonArray> callsOf(const QString& fn) const {
    QList<QJsonArray> found;
    for (const QJsonObject& line : service->requests()) {
      if (line.value("fn"_L1).toString() == fn) found << line.value("args"_L1).toArray();
    }
    return found;
  }
  // The start data of the request window the relay had created, as its engine reads it.
  std::optional<QCborMap> requestStartData() const {
    for (const QString& created : host.created) {
      // The engine's start data is the created window's argument text itself.
      const QJsonObject arguments = QJsonDocument::fromJson(created.toUtf8()).object();
      if (arguments.value("rootType"_L1).toString() == u"willConnect"_s) return QCborMap::fromJsonObject(arguments);
    }
    return std::nullopt;
  }
  // Opens the window the relay asked for, from its start data, as its engine would.
  UbwBadgeCloseWidget* openRequestWindow() {
    std::optional<QCborMap> start;
    if (!waitUntil([&] { return (start = requestStartData()).has_value(); })) return nullptr;
    window = std::make_unique<UbwBadgeCloseDataWidget>(*start, 1);
    window->resize(400, 248);
    window->show();
    if (!waitUntil([&] { return window->window() != nullptr; })) return nullptr;
    window->window()->show();
    return window->window();
  }

  static inline ServiceRun* service = nullptr;
  LocalizationScope english{vn::l10n::Locale(u"en")};
  FakeMultiWindow host;
  std::unique_ptr<HomeViewModel> home;
  std::unique_ptr<UbwBadgeCloseDataWidget> window;
  std::shared_ptr<QuietRelayServices> relayServices = std::make_shared<QuietRelayServices>();
};

TEST_F(RequestRoadE2eTest, AnAcceptedRequestBecomesAConnectionOfTheVisitor) {
  const QJsonObject asked = control({{u"cmd"_s, u"visitor-request"_s}, {u"peer"_s, u"Ann"_s}, {u"support"_s, true},
                                     {u"client"_s, u"c9"_s}, {u"session"_s, u"s1"_s}});
  ASSERT_TRUE(asked.value("ok"_L1).toBool()) << QJsonDocument(asked).toJson().constData();
  const qint64 index = asked.value("index"_L1).toInteger();
  UbwBadgeCloseWidget* request = openRequestWindow();
  ASSERT_NE(request, nullptr) << "the relay opened no request window; created: "
                              << host.created.join(u" | "_s).toStdString();
  EXPECT_EQ(request->viewModel().windowModel().index, index);
  EXPECT_EQ(request->holder()->titleText(), u"Ann is requesting control."_s);
  EXPECT_EQ(request->viewModel().windowHeight(), 248);
  QTest::mouseClick(request->buttons()->acceptButton(), Qt::LeftButton, {},
                    request->buttons()->acceptButton()->rect().center());
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"send_control_response2"_s).contains(QJsonArray{index, 0, 1, 1, 1}); }));
  // The service made it a connection of Ann: the relay hears of it and opens the connection group.
  ASSERT_TRUE(waitUntil([&] { return AppMainWindowManager::share().entry(u"badgeConnectGroup"_s) != nullptr; }, 10'000));
  const std::optional<ServicePropertyValue> list = VNRpcclientMgr::share().getServiceProperty(5, QString());
  ASSERT_TRUE(list && std::holds_alternative<QString>(*list));
  const QJsonArray connections = QJsonDocument::fromJson(std::get<QString>(*list).toUtf8()).array();
  ASSERT_EQ(connections.size(), 1);
  EXPECT_EQ(connections.first().toObject().value("peername"_L1).toString(), u"Ann"_s);
  EXPECT_EQ(connections.first().toObject().value("session"_L1).toString(), u"s1"_s);
  EXPECT_EQ(connections.first().toObject().value("index"_L1).toInteger(), index);
  EXPECT_TRUE(control({{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, index}}).value("ok"_L1).toBool());
}

TEST_F(RequestRoadE2eTest, ARefusalEndsTheRequestAndARefusedAnswerWaitsOn) {
  control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_control_response2"_s}, {u"ret"_s, false}});
  const qint64 index =
      control({{u"cmd"_s, u"visitor-request"_s}, {u"peer"_s, u"Bob"_s}, {u"kind"_s, 1}}).value("index"_L1).toInteger();
  UbwBadgeCloseWidget* request = openRequestWindow();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->viewModel().windowHeight(), 176) << "a file transfer shows no rights";
  QTest::mouseClick(request->buttons()->refuseButton(), Qt::LeftButton, {},
                    request->buttons()->refuseButton()->rect().center());
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"send_control_response2"_s).contains(QJsonArray{index, 1, 1, 1, 1}); }));
  // Refused by the service: nothing settled, the window stays, the request still waits.
  QTest::qWait(100);
  EXPECT_FALSE(std::any_of(host.operations.begin(), host.operations.end(),
                           [](const FakeMultiWindow::Operation& op) { return op.operation == u"close"_s; }));
  control({{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"send_control_response2"_s}, {u"ret"_s, true}});
  QTest::mouseClick(request->buttons()->refuseButton(), Qt::LeftButton, {},
                    request->buttons()->refuseButton()->rect().center());
  // Taken: the service ends the request and the relay closes the window it registered.
  ASSERT_TRUE(waitUntil([&] {
    return std::count_if(host.operations.begin(), host.operations.end(),
                         [](const FakeMultiWindow::Operation& op) { return op.operation == u"close"_s; }) >= 1;
  }));
  EXPECT_TRUE(ControlUtils::dataList()->isEmpty());
  // Bad requests are refused with a reason.
  EXPECT_FALSE(control({{u"cmd"_s, u"visitor-request"_s}, {u"kind"_s, 9}}).value("error"_L1).toString().isEmpty());
  EXPECT_FALSE(control({{u"cmd"_s, u"visitor-risk-query"_s}}).value("error"_L1).toString().isEmpty());
}

// A partner-ID login rated risky: the service asks for the rating, the relay opens the interrupt
// window for the session, and Disconnect Now ends each of the session's connections.
TEST_F(RequestRoadE2eTest, ARiskyPartnerIdLoginCanBeCutOffAtOnce) {
  relayServices->risk = UbwBadgeRiskLevelModel::fromJson(QCborMap{{u"risk_level"_s, 1}});
  QList<QCborMap> ends;
  AppMainWindowsListenerManager::share().addMethodListener(
      u"connectGroupCancelConfirmClick"_s, syncWindowMethod([&ends](const QCborMap& payload) -> QCborValue {
        ends << payload;
        return QCborValue(QCborValue::Null);
      }));
  const auto join = [this](const QString& plugin) {
    return control({{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Eve"_s}, {u"plugin"_s, plugin},
                    {u"session"_s, u"s1"_s}, {u"clientid"_s, u"c9"_s}, {u"login_type"_s, 1}})
        .value("index"_L1)
        .toInteger();
  };
  const qint64 desktop = join(u"desktop"_s);
  const qint64 file = join(u"file"_s);
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-risk-query"_s}, {u"index"_s, desktop}}).value("ok"_L1).toBool());
  std::optional<QCborMap> start;
  ASSERT_TRUE(waitUntil([&] {
    for (const QString& created : host.created) {
      // The engine's start data is the created window's argument text itself.
      const QJsonObject data = QJsonDocument::fromJson(created.toUtf8()).object();
      if (data.value("rootType"_L1).toString() == u"badgeInterrupt"_s) start = QCborMap::fromJsonObject(data);
    }
    return start.has_value();
  })) << "the relay opened no interrupt window";
  EXPECT_EQ(start->value(u"session"_s).toString(), u"s1"_s);
  UbwBadgeInterruptWidget interrupt(*start, 2);
  interrupt.resize(400, 172);
  interrupt.show();
  QTest::mouseClick(interrupt.buttons()->interruptButton(), Qt::LeftButton, {},
                    interrupt.buttons()->interruptButton()->rect().center());
  ASSERT_TRUE(waitUntil([&] { return ends.size() == 2; }));
  EXPECT_EQ(ends.at(0), (QCborMap{{u"newsCppIndex"_s, desktop}, {u"enumIndex"_s, 1}}));
  EXPECT_EQ(ends.at(1), (QCborMap{{u"newsCppIndex"_s, file}, {u"enumIndex"_s, 1}}));
  control({{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, desktop}});
  control({{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, file}});
}

}  // namespace
