// A visitor controls this PC through the stand-in service Tarvel, as `scripts/demo-stack visitor`
// plays it: the service lists the connection and posts its start, the home page's relay turns it
// into the main window's messages, the status bar shows the row; its close button, confirmed as
// the cancel-confirm window confirms, ends the visitor at the service, whose stop notice removes
// the row again.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "bool_value_notifier.h"
#include "control_utils.h"
#include "ctrl_status_bar_list.h"
#include "ctrl_status_bar_services.h"
#include "ctrl_status_group_vm.h"
#include "extension_home_sub_window_view_model.h"
#include "fake_multi_window.h"
#include "home_services.h"
#include "home_sub_window_services.h"
#include "home_view_model.h"
#include "localization_scope.h"
#include "main_client_e2e.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "ub_badge_create_manager.h"
#include "wait_until.h"
#include "window_method_record.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;
using vn::test::waitUntil;

namespace {

class VisitorQuietHomeServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return std::nullopt; }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
};

class VisitorQuietRelayServices final : public HomeSubWindowServices {
 public:
  void showRegisterGuide() override {}
};

// The service link is real; only the pointer test and the analytics stay in this process.
class LinkedBarServices final : public CtrlStatusBarServices {
 public:
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  QCoro::Task<bool> startMouseEventMonitor() override { co_return true; }
  QCoro::Task<bool> stopMouseEventMonitor() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  void showMainWindow(QWidget*) override {}
};

class CtrlStatusBarVisitorE2eTest : public ::testing::Test {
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
    UBBadgeCreateManager::share().setEnvironmentForTest([] { return 1.0; }, [] { return u"en"_s; });
    ExtensionHomeSubWindowViewModel::resetForTest();
    ControlUtils::resetForTest();
    HomeServices::install(std::make_shared<VisitorQuietHomeServices>());
    HomeSubWindowServices::install(std::make_shared<VisitorQuietRelayServices>());
    CtrlStatusBarServices::install(std::make_shared<LinkedBarServices>());
    home = std::make_unique<HomeViewModel>();
    bar = std::make_unique<CtrlStatusBarList>(std::make_shared<UbwGroupItemList>());
  }
  void TearDown() override {
    bar.reset();
    home->dispose();
    home.reset();
    CtrlStatusBarServices::install(nullptr);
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
  QStringList rowTexts() const {
    QStringList texts;
    for (CtrlStatusHeaderWidget* row : bar->rows()) texts << row->text();
    return texts;
  }

  static inline ServiceRun* service = nullptr;
  LocalizationScope english{vn::l10n::Locale(u"en")};
  FakeMultiWindow host;
  std::unique_ptr<HomeViewModel> home;
  std::unique_ptr<CtrlStatusBarList> bar;
};

TEST_F(CtrlStatusBarVisitorE2eTest, AVisitorShowsOnTheBarAndItsConfirmedCloseEndsIt) {
  const QJsonObject joined =
      control({{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Ann"_s}, {u"plugin"_s, u"desktop"_s}});
  ASSERT_TRUE(joined.value("ok"_L1).toBool()) << QJsonDocument(joined).toJson().constData();
  const qint64 index = joined.value("index"_L1).toInteger();
  ASSERT_TRUE(waitUntil([&] { return rowTexts() == QStringList{u"Ann Remote Desktop(0min)"_s}; }))
      << rowTexts().join(u", "_s).toStdString();
  EXPECT_TRUE(ControlUtils::isBeingControlledNotifier().value());
  EXPECT_FALSE(callsOf(u"notify_server_hascontrol"_s).isEmpty());

  CtrlStatusHeaderWidget* row = bar->rows().first();
  row->setHovered(true);
  QTest::mouseClick(row->closeButton(), Qt::LeftButton, {}, row->closeButton()->rect().center());
  const QString key = u"badgeCancelConfirm_"_s + QString::number(index);
  ASSERT_TRUE(waitUntil([&] { return AppMainWindowManager::share().entry(key) != nullptr; }));
  // The cancel-confirm window's "confirm", as it reaches the main window.
  vn::test::awaitTask(AppMainWindowsListenerManager::share().dispatchMessage(
      u"connectGroupCancelConfirmClick"_s, QCborMap{{u"enumIndex"_s, 1}, {u"newsCppIndex"_s, index}}, notConfigTarget()));
  ASSERT_TRUE(waitUntil([&] { return callsOf(u"stop_plugin"_s).contains(QJsonArray{index}); }));
  // The service ends the visitor and says so; the row goes and the dot goes off.
  ASSERT_TRUE(waitUntil([&] { return bar->viewModel()->list().isEmpty(); }));
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(ControlUtils::isBeingControlledNotifier().value());
  const QJsonObject again = control({{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, index}});
  EXPECT_FALSE(again.value("ok"_L1).toBool()) << "the stop already ended the visitor";
}

TEST_F(CtrlStatusBarVisitorE2eTest, AVisitorThatLeavesDropsOffTheBarAndTheLinkWatchClearsWhatIsLeft) {
  const qint64 first = control({{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Bob"_s}, {u"plugin"_s, u"file"_s},
                                {u"os"_s, u"macos"_s}})
                           .value("index"_L1)
                           .toInteger();
  control({{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Cy"_s}, {u"plugin"_s, u"desktop"_s}});
  ASSERT_TRUE(waitUntil([&] { return bar->viewModel()->list().size() == 2; }));
  EXPECT_FALSE(bar->viewModel()->isExpanded()) << "two controllers fold the bar";
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, first}}).value("ok"_L1).toBool());
  ASSERT_TRUE(waitUntil([&] { return bar->viewModel()->list().size() == 1; }));
  EXPECT_TRUE(bar->viewModel()->isExpanded()) << "one row left expands the bar";
  EXPECT_TRUE(rowTexts().first().startsWith(u"Cy"_s));
  // Bad visitor commands are refused with a reason and change nothing.
  EXPECT_FALSE(control({{u"cmd"_s, u"visitor-leave"_s}, {u"index"_s, u"x"_s}}).value("error"_L1).toString().isEmpty());
  EXPECT_FALSE(control({{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, 5}}).value("error"_L1).toString().isEmpty());
  EXPECT_FALSE(control({{u"cmd"_s, u"visitor-event"_s}, {u"index"_s, 1}, {u"event"_s, u"dance"_s}})
                   .value("error"_L1)
                   .toString()
                   .isEmpty());
}

// The bar watches the service link: once the service has dropped this client, the next tick of
// its 60-second timer clears the bar and closes the controlled side's windows.
TEST_F(CtrlStatusBarVisitorE2eTest, ALostServiceLinkClearsTheBarAtTheNextTick) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(vn::toolkit::nowMs());
  vn::toolkit::ScopedTimeSource scoped(clock);
  ASSERT_TRUE(control({{u"cmd"_s, u"visitor-connect"_s}, {u"peer"_s, u"Ann"_s}}).value("ok"_L1).toBool());
  ASSERT_TRUE(waitUntil([&] { return bar->viewModel()->list().size() == 1; }));
  ASSERT_TRUE(AppMainWindowManager::share().entry(u"badgeConnectGroup"_s));
  ASSERT_TRUE(bar->timer().isPending());
  // The service goes away and stays away: new connections are closed at once.
  ASSERT_TRUE(control({{u"cmd"_s, u"refuse"_s}, {u"on"_s, true}, {u"mode"_s, u"close"_s}}).value("ok"_L1).toBool());
  ASSERT_TRUE(control({{u"cmd"_s, u"drop"_s}}).value("ok"_L1).toBool());
  ASSERT_TRUE(waitUntil([&] { return !VNRpcclientMgr::share().isConnect(); }));
  EXPECT_EQ(bar->viewModel()->list().size(), 1) << "nothing clears the bar before its tick";
  // The relay's late add of the same controller also checks the link first, then the tick does.
  clock->advance(CtrlStatusBarList::kTimerIntervalMs);
  ASSERT_TRUE(waitUntil([&] { return !AppMainWindowManager::share().entry(u"badgeConnectGroup"_s); }));
  EXPECT_TRUE(bar->viewModel()->list().isEmpty());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(bar->timer().isPending());
  EXPECT_FALSE(ControlUtils::isBeingControlledNotifier().value());
}

}  // namespace
