// Unattended mode switched on from the home panel and off from the settings switch, through the
// real dialogs on the root router, the real binding (the settings facade, the binder) and the
// stand-in service Tarvel (its main client loaded in this process), which logs the bind and the
// unbind; the account's back end is the stand-in back end. Only analytics and the moves between
// the main destinations are recorded here. Every wait has a time limit.
#include <QtCore/QJsonArray>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "checkbox/pexa_checkbox.h"
#include "client_bind.h"
#include "client_bind_environment.h"
#include "client_mgr_fixture.h"
#include "config_rpc/general_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "home_unattended.h"
#include "home_unattended_widget.h"
#include "main_client_e2e.h"
#include "rc_config_account.h"
#include "root_dialog_fixture.h"
#include "unattended_switch_widget.h"
#include "vn_rpcclient_mgr.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

const QString kUnattendedAccount = u"alice@example"_s;

class UnattendedAccount final : public IClientBindAccount, public IRcConfigAccount {
 public:
  QString accountName() override { return kUnattendedAccount; }
  QString clientId() override { return u"cid-9"_s; }
  QMap<QString, QString> localRemoteIdMap() override { return map; }
  void setLocalRemoteIdMap(const QMap<QString, QString>& next) override { map = next; }
  QString signedInAccountName() override { return kUnattendedAccount; }
  QString finalLoginAccountName() override { return kUnattendedAccount; }
  QMap<QString, QString> map;
};

// The app's own binder: the settings facade hands a bind to ClientBind.
class UnattendedBinder final : public IClientBinder {
 public:
  QCoro::Task<std::variant<int, bool>> clientBind(QString deviceName, QString macAddress, QString appVersion) override {
    auto bind = ClientBind::share().clientBind(std::move(deviceName), std::move(macAddress), std::move(appVersion));
    const ClientBindResult result = co_await std::move(bind);
    if (result.ok) co_return std::variant<int, bool>(true);
    co_return std::variant<int, bool>(result.code);
  }
};

// The real program except analytics, the main destinations and the stored preference; bound
// means what the service holds for the account.
class LinkedUnattendedServices final : public HomeUnattendedServices {
 public:
  bool isSignedIn() override { return true; }
  std::shared_ptr<void> onConfigChanged(std::function<void()>) override { return std::make_shared<int>(0); }
  bool bindDevicelist() override { return GeneralConfigRpc::getBindStatus(); }
  VerifyMethodAvailability verifyMethods() override { return {.useAppAuth = true}; }
  QCoro::Task<> setNeedAutoBindDeviceSP(bool on) override {
    calls << (on ? u"needAutoBind on"_s : u"needAutoBind off"_s);
    co_return;
  }
  void selectLocalHostOnDevicePage(QWidget*) override { calls << u"selectLocalHost"_s; }
  DestinationHandlerType currentTab() override { return DestinationHandlerType::home; }
  void changeTab(QWidget*, DestinationHandlerType type, const QVariant&) override {
    calls << u"changeTab %1"_s.arg(static_cast<int>(type));
  }
  void publishSetupLocation(SetupAnchor) override { calls << u"setupLocation"_s; }
  bool selfPartnerPluginEnabled() override { return false; }
  void toast(QWidget*, const QString& text) override { calls << u"toast "_s + text; }
  void track(const QString& page, const QString& action, const QString& value) override {
    tracks << page + u" | "_s + action + (value.isEmpty() ? QString() : u" | "_s + value);
  }
  QStringList calls;
  QStringList tracks;
};

// The stand-in back end of the HTTP tests, brought up beside the widget fixture.
class UnattendedBackEnd final : public ClientMgrHttpTest {
 public:
  static void start() { SetUpTestSuite(); }
  static void stop() { TearDownTestSuite(); }
  void begin() { SetUp(); }
  void end() { TearDown(); }
  using ClientMgrHttpTest::answer;
  using ClientMgrHttpTest::callsTo;
  void TestBody() override {}
};

class HomeUnattendedE2eTest : public RootDialogFixture {
 protected:
  static void SetUpTestSuite() {
    UnattendedBackEnd::start();
    service = vn::service_e2e::startServiceWithMainClient();
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    UnattendedBackEnd::stop();
  }
  void SetUp() override {
    backEnd.begin();
    RootDialogFixture::SetUp();
    ASSERT_NE(service, nullptr);
    ClientBind::share().resetForTest();
    ClientBind::share().setService(makeRpcClientBindService());
    ClientBind::share().setAccount(account);
    rc_config_account::install(account);
    VNRcConfigRpc::share().setClientBinder(std::make_shared<UnattendedBinder>());
    HomeUnattendedServices::install(services);
    HomeUnattended::installSwitchHooks();
    backEnd.answer(u"/vornic/remote.add"_s, 200,
                   QJsonObject{{u"code"_s, 0}, {u"datas"_s, QJsonObject{{u"remoteid"_s, u"77"_s}, {u"key"_s, u"K"_s}}}});
    backEnd.answer(u"/vornic/prelogon"_s, 200,
                   QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonObject{{u"license"_s, QJsonObject{{u"code"_s, u"LC"_s}}}}}});
    backEnd.answer(u"/remote/get-fastcode"_s, 200,
                   QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonObject{{u"fastcode"_s, u"123456789"_s}}}});
    VNRpcclientMgr::share().setConfig(u"need_bind"_s, kUnattendedAccount, u"0"_s);
    mark = service->requests().size();
  }
  void TearDown() override {
    UnattendedSwitchWidget::hooks() = {};
    HomeUnattendedServices::install(nullptr);
    VNRcConfigRpc::share().setClientBinder(nullptr);
    rc_config_account::install(nullptr);
    ClientBind::share().setService(nullptr);
    ClientBind::share().setAccount(nullptr);
    ClientBind::share().resetForTest();
    RootDialogFixture::TearDown();
    backEnd.end();
  }

  // The service's calls since the case began: "fn" with, for set_config, "section/key", for
  // unbind its argument.
  QStringList served() const {
    QStringList found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      const QString fn = lines[i].value("fn"_L1).toString();
      const QJsonArray args = lines[i].value("args"_L1).toArray();
      if (fn == u"set_config"_s) {
        found << fn + u' ' + args.at(0).toString() + u'/' + args.at(1).toString();
      } else if (fn == u"unbind"_s) {
        found << fn + (args.at(0).toBool() ? u" clear"_s : u" keep"_s);
      } else {
        found << fn;
      }
    }
    return found;
  }
  // Waits in real time, the manual clock left alone (requests may be out).
  bool waitFor(const std::function<bool()>& done) {
    return vn::test::waitUntil([&] {
      QCoreApplication::processEvents();
      return done();
    }, 20000);
  }
  QString alertTitle() const {
    PexaAlertDialog* dialog = alert();
    return dialog != nullptr && dialog->options().title ? *dialog->options().title : QString();
  }

  static inline ServiceRun* service = nullptr;
  UnattendedBackEnd backEnd;
  std::shared_ptr<UnattendedAccount> account = std::make_shared<UnattendedAccount>();
  std::shared_ptr<LinkedUnattendedServices> services = std::make_shared<LinkedUnattendedServices>();
  qsizetype mark = 0;
};

TEST_F(HomeUnattendedE2eTest, TheHomePanelBindsThroughTheServiceAndTheSettingsSwitchUnbinds) {
  // Unbound: a tap on the home panel binds this PC to the account.
  auto* panel = new HomeUnattendedWidget({}, root());
  panel->move(400, 300);
  panel->show();
  ASSERT_FALSE(panel->button()->isOpen());
  click(panel->button());
  ASSERT_TRUE(waitFor([&] { return !openDialogs().isEmpty(); }))
      << "no dialog after the bind; served: " << served().join(u", "_s).toStdString() << "\n"
      << log.lines().join(u'\n').toStdString();
  passLock();
  EXPECT_EQ(alertTitle(), u"Unattended mode is on"_s);
  const QStringList bound = served();
  EXPECT_TRUE(bound.contains(u"login_with_config"_s)) << bound.join(u", "_s).toStdString();
  EXPECT_TRUE(bound.contains(u"set_config need_bind/"_s + kUnattendedAccount)) << bound.join(u", "_s).toStdString();
  EXPECT_FALSE(bound.join(u' ').contains(u"unbind"_s));
  EXPECT_EQ(backEnd.callsTo(u"/vornic/remote.add"_s).size(), 1);
  EXPECT_TRUE(GeneralConfigRpc::getBindStatus()) << "the service does not hold the binding";
  EXPECT_EQ(account->map.value(kUnattendedAccount), u"77"_s);
  EXPECT_EQ(services->calls, (QStringList{u"needAutoBind on"_s, u"selectLocalHost"_s}));
  pressSure();
  EXPECT_TRUE(services->calls.contains(u"changeTab %1"_s.arg(static_cast<int>(DestinationHandlerType::setup))));
  EXPECT_TRUE(openDialogs().isEmpty());

  // Bound now: the panel goes to the device list and binds nothing more.
  mark = service->requests().size();
  services->calls.clear();
  click(panel->button());
  router_test::settle();
  EXPECT_EQ(services->calls, QStringList{u"changeTab %1"_s.arg(static_cast<int>(DestinationHandlerType::device))});
  EXPECT_FALSE(served().contains(u"login_with_config"_s));

  // The settings switch shows on; switching it off asks, and cancelling unbinds nothing.
  // It sits in a page, as in the settings: its question goes on the navigator above it.
  auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
  ASSERT_NE(navigator, nullptr);
  QWidget* settingsPage = navigator->widgetFor(*delegate->getPages().first());
  ASSERT_NE(settingsPage, nullptr);
  auto* row = new UnattendedSwitchWidget(settingsPage);
  row->move(400, 400);
  row->show();
  EXPECT_TRUE(row->value());
  mark = service->requests().size();
  UnattendedSwitchWidget::hooks().closeUnattendedMode(row);
  ASSERT_TRUE(waitFor([&] { return !openDialogs().isEmpty(); })) << "no question before unbinding";
  passLock();
  EXPECT_EQ(alertTitle(), u"Disable Unattended Mode"_s);
  pressCancel();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_FALSE(served().join(u' ').contains(u"unbind"_s));
  EXPECT_TRUE(GeneralConfigRpc::getBindStatus());

  // Confirmed (the local verification not kept): the service unbinds and clears the password data.
  UnattendedSwitchWidget::hooks().closeUnattendedMode(row);
  ASSERT_TRUE(waitFor([&] { return !openDialogs().isEmpty(); }));
  passLock();
  pressSure();
  ASSERT_TRUE(waitFor([&] { return served().contains(u"unbind clear"_s); }))
      << served().join(u", "_s).toStdString();
  EXPECT_TRUE(waitFor([] { return !GeneralConfigRpc::getBindStatus(); })) << "the service still holds the binding";
  EXPECT_TRUE(served().contains(u"set_config need_bind/"_s + kUnattendedAccount)) << served().join(u", "_s).toStdString();
  EXPECT_TRUE(services->tracks.contains(u"设置_本机信息 | 无人值守模式 | 关闭"_s));
  EXPECT_FALSE(services->calls.join(u' ').contains(u"toast"_s));
  EXPECT_FALSE(row->value());

  // Bound again, then switched off keeping the local verification: the service keeps the password data.
  click(panel->button());
  ASSERT_TRUE(waitFor([&] { return !openDialogs().isEmpty(); }));
  passLock();
  pressSure();
  ASSERT_TRUE(GeneralConfigRpc::getBindStatus());
  mark = service->requests().size();
  UnattendedSwitchWidget::hooks().closeUnattendedMode(row);
  ASSERT_TRUE(waitFor([&] { return !openDialogs().isEmpty(); }));
  passLock();
  auto* keep = alert()->findChild<PexaCheckbox*>();
  ASSERT_NE(keep, nullptr) << "the question offers no way to keep the local verification";
  click(keep);
  router_test::settle();
  pressSure();
  ASSERT_TRUE(waitFor([&] { return served().contains(u"unbind keep"_s); })) << served().join(u", "_s).toStdString();
  EXPECT_FALSE(served().contains(u"unbind clear"_s));
  delete row;
  delete panel;
}

}  // namespace
