// Joining and leaving the device list from the security page's unattended block on the demo stack:
// (leaving through the real question on the block's navigator)
// the real join (the settings facade, the installed binder, ClientBind) against the stand-in back
// end (a refused bind is one of its scripted answers) and the stand-in service Tarvel (its main
// client loaded in this process), which holds the binding in its configuration. Only analytics
// are recorded here. The remote-assistance switch goes the same way: through the home view model
// and its real services to the service's configuration. Every wait has a time limit.
#include <QtCore/QJsonArray>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include "app_localizations.h"
#include "checkbox/pexa_checkbox.h"
#include "l10n.h"
#include "client_bind.h"
#include "client_bind_environment.h"
#include "client_mgr_fixture.h"
#include "config_rpc/general_config_rpc.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "home_services.h"
#include "home_view_model.h"
#include "main_client_e2e.h"
#include "provider_scope.h"
#include "rc_config_account.h"
#include "root_dialog_fixture.h"
#include "safe_pieces_services.h"
#include "safe_pieces_widgets.h"
#include "safe_setup_page_services.h"
#include "safe_setup_support.h"
#include "safe_setup_widget.h"
#include "setup_cells.h"
#include "setup_sections.h"
#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace {

const QString kAccount = u"demo"_s;

class Account final : public IClientBindAccount, public IRcConfigAccount {
 public:
  QString accountName() override { return kAccount; }
  QString clientId() override { return u"cid-9"_s; }
  QMap<QString, QString> localRemoteIdMap() override { return map; }
  void setLocalRemoteIdMap(const QMap<QString, QString>& next) override { map = next; }
  QString signedInAccountName() override { return kAccount; }
  QString finalLoginAccountName() override { return kAccount; }
  QMap<QString, QString> map;
};

// The app's own binder, as the engine installs it: the settings facade hands a bind to ClientBind.
class Binder final : public IClientBinder {
 public:
  QCoro::Task<std::variant<int, bool>> clientBind(QString deviceName, QString macAddress, QString appVersion) override {
    asked << deviceName + u"|"_s + macAddress + u"|"_s + appVersion;
    auto bind = ClientBind::share().clientBind(std::move(deviceName), std::move(macAddress), std::move(appVersion));
    const ClientBindResult result = co_await std::move(bind);
    if (result.ok) co_return std::variant<int, bool>(true);
    co_return std::variant<int, bool>(result.code);
  }
  QStringList asked;
};

// The home page's services as the program runs them, but for the steps that would leave this
// process or sign in again.
class AssistanceHomeServices final : public HomeServices {
 public:
  std::optional<QString> accountName() override { return kAccount; }
  void bindSuccess(const QString&) override {}
  void setBindDeviceListService() override {}
  void clearPendingBindCallback(bool) override {}
  void showFirstCreditAppAuthDialog() override {}
  void addLocalHost() override {}
  void runHandler(const QString&, const QVariantList&, bool) override {}
  void loadFcHistory(HomeViewModel&) override {}
  void reLogin() override { calls << u"reLogin"_s; }
  void logoutNodisconnectplugin() override { calls << u"logout"_s; }
  QStringList calls;
};

class BackEnd final : public ClientMgrHttpTest {
 public:
  static void start() { SetUpTestSuite(); }
  static void stop() { TearDownTestSuite(); }
  void begin() { SetUp(); }
  void end() { TearDown(); }
  using ClientMgrHttpTest::answer;
  using ClientMgrHttpTest::callsTo;
  void TestBody() override {}
};

class SafeJoinE2eTest : public RootDialogFixture {
 protected:
  static void SetUpTestSuite() {
    BackEnd::start();
    service = vn::service_e2e::startServiceWithMainClient();
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    BackEnd::stop();
  }
  void SetUp() override {
    backEnd.begin();
    RootDialogFixture::SetUp();
    ASSERT_NE(service, nullptr);
    ClientBind::share().resetForTest();
    ClientBind::share().setService(makeRpcClientBindService());
    ClientBind::share().setAccount(account);
    rc_config_account::install(account);
    VNRcConfigRpc::share().setClientBinder(binder);
    SetupSections::clearForTest();
    SafePiecesServices::current() = SafePiecesServices::defaults();
    SafePiecesServices::current().signedIn = [] { return true; };
    SafePiecesServices::current().track = [this](const QString& page, const QString& action, const QString& value) {
      tracks << page + u"|"_s + action + u"|"_s + value;
    };
    model = std::make_unique<VNRcConfigModel>(VNRcConfig::share(), VNRcConfigRpc::share(), VNUserConfigMgr::share());
    backEnd.answer(u"/vornic/prelogon"_s, 200,
                   QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonObject{{u"license"_s, QJsonObject{{u"code"_s, u"LC"_s}}}}}});
    backEnd.answer(u"/remote/get-fastcode"_s, 200,
                   QJsonObject{{u"code"_s, 0}, {u"data"_s, QJsonObject{{u"fastcode"_s, u"123456789"_s}}}});
    VNRpcclientMgr::share().setConfig(u"need_bind"_s, kAccount, u"0"_s);
    VNRcConfig::share()->callbackRpcVNRcConfigChange(VNRcConfigKeys::bindDevicelist,
                                                    {{vnRcConfigKeyName(VNRcConfigKeys::bindDevicelist), false}});
  }
  void TearDown() override {
    delete block;
    model.reset();
    SafePiecesServices::current() = SafePiecesServices::defaults();
    SetupSections::clearForTest();
    VNRcConfigRpc::share().setClientBinder(nullptr);
    rc_config_account::install(nullptr);
    ClientBind::share().setService(nullptr);
    ClientBind::share().setAccount(nullptr);
    ClientBind::share().resetForTest();
    RootDialogFixture::TearDown();
    backEnd.end();
  }

  QString needBind() const {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"need_bind"_s}, {u"key"_s, kAccount}})
        .value("value"_L1)
        .toString();
  }
  UnattendeSafedWidget* place() {
    auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
    QWidget* page = navigator != nullptr ? navigator->widgetFor(*delegate->getPages().first()) : nullptr;
    block = new UnattendeSafedWidget(*model, page != nullptr ? page : root());
    block->move(40, 40);
    block->resize(800, block->sizeHint().height());
    block->show();
    router_test::settle();
    return block;
  }
  // Taps the join box and waits, in real time, until the join has told the model.
  bool join(UnattendeSafedWidget* widget) {
    bool finished = false;
    const auto connection = QObject::connect(widget, &UnattendeSafedWidget::finished, [&] { finished = true; });
    click(widget->checkbox()->checkbox());
    const bool ok = vn::test::waitUntil([&] {
      QCoreApplication::processEvents();
      return finished;
    }, 20000);
    QObject::disconnect(connection);
    router_test::settle();
    return ok;
  }

  static inline ServiceRun* service = nullptr;
  BackEnd backEnd;
  std::shared_ptr<Account> account = std::make_shared<Account>();
  std::shared_ptr<Binder> binder = std::make_shared<Binder>();
  std::unique_ptr<VNRcConfigModel> model;
  UnattendeSafedWidget* block = nullptr;
  QStringList tracks;
};

TEST_F(SafeJoinE2eTest, JoiningBindsThisPcThroughTheBackEndAndTheServiceTicksTheRowAndShowsThePanel) {
  backEnd.answer(u"/vornic/remote.add"_s, 200,
                 QJsonObject{{u"code"_s, 0}, {u"datas"_s, QJsonObject{{u"remoteid"_s, u"77"_s}, {u"key"_s, u"K"_s}}}});
  auto* widget = place();
  ASSERT_FALSE(widget->checkbox()->options().value);
  EXPECT_FALSE(widget->content()->isVisible());

  ASSERT_TRUE(join(widget)) << log.lines().join(u'\n').toStdString();
  // The bind carried this PC's name, MAC and version, and reached the back end once.
  ASSERT_EQ(binder->asked.size(), 1);
  const QStringList parts = binder->asked.first().split(u'|');
  ASSERT_EQ(parts.size(), 3);
  for (const QString& part : parts) EXPECT_FALSE(part.isEmpty()) << binder->asked.first().toStdString();
  EXPECT_EQ(backEnd.callsTo(u"/vornic/remote.add"_s).size(), 1);
  EXPECT_EQ(account->map.value(kAccount), u"77"_s);
  // The service holds the binding, and the block says so.
  EXPECT_NE(needBind(), u"0"_s);
  EXPECT_TRUE(GeneralConfigRpc::getBindStatus());
  EXPECT_TRUE(model->bindDevicelist()) << "the join's outcome did not reach the model";
  EXPECT_TRUE(widget->joined());
  EXPECT_TRUE(widget->checkbox()->options().value);
  EXPECT_TRUE(widget->content()->isVisible());
  EXPECT_TRUE(tracks.contains(u"设置_安全|加入设备列表|开启"_s)) << tracks.join(u", "_s).toStdString();
  EXPECT_TRUE(openDialogs().isEmpty());
}

TEST_F(SafeJoinE2eTest, LeavingAsksThroughTheRealQuestionACancelKeepsTheBindingAndConfirmingUnbindsOnTheService) {
  backEnd.answer(u"/vornic/remote.add"_s, 200,
                 QJsonObject{{u"code"_s, 0}, {u"datas"_s, QJsonObject{{u"remoteid"_s, u"79"_s}, {u"key"_s, u"K"_s}}}});
  auto* widget = place();
  ASSERT_TRUE(join(widget));
  ASSERT_TRUE(widget->checkbox()->options().value);
  ASSERT_NE(needBind(), u"0"_s);

  // The question, answered in `answer`, then the leave's end.
  const auto leave = [&](const std::function<void()>& answer) {
    bool finished = false;
    const auto connection = QObject::connect(widget, &UnattendeSafedWidget::finished, [&] { finished = true; });
    click(widget->checkbox()->checkbox());
    EXPECT_TRUE(vn::test::waitUntil([&] { return !openDialogs().isEmpty(); }, 5000)) << "no question before leaving";
    passLock();
    if (!openDialogs().isEmpty()) {
      EXPECT_EQ(alert()->options().title.value_or(QString()), u"Remove from Device List"_s);
      answer();
    }
    EXPECT_TRUE(vn::test::waitUntil([&] {
      QCoreApplication::processEvents();
      return finished;
    }, 20000));
    QObject::disconnect(connection);
    router_test::settle();
  };

  leave([&] { pressCancel(); });
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(widget->checkbox()->options().value);
  EXPECT_FALSE(widget->checkbox()->options().disabled) << "the box stays tappable after a cancel";
  EXPECT_NE(needBind(), u"0"_s);

  leave([&] { pressSure(); });
  EXPECT_TRUE(vn::test::waitUntil([&] { return needBind() == u"0"_s; }, 10000)) << needBind().toStdString();
  EXPECT_FALSE(GeneralConfigRpc::getBindStatus());
  EXPECT_FALSE(widget->joined());
  EXPECT_FALSE(widget->checkbox()->options().value);
  EXPECT_FALSE(widget->content()->isVisible());
  EXPECT_TRUE(tracks.contains(u"设置_安全|加入设备列表|关闭"_s)) << tracks.join(u", "_s).toStdString();
}

TEST_F(SafeJoinE2eTest, ABindTheBackEndRefusesLeavesTheRowUntickedAndTellsTheUser) {
  // The stand-in back end's scripted refusal of this PC.
  backEnd.answer(u"/vornic/remote.add"_s, 200, QJsonObject{{u"code"_s, 40012}, {u"msg"_s, u"refused"_s}});
  auto* widget = place();
  ASSERT_TRUE(join(widget)) << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(backEnd.callsTo(u"/vornic/remote.add"_s).size(), 1);
  EXPECT_EQ(needBind(), u"0"_s);
  EXPECT_FALSE(model->bindDevicelist());
  EXPECT_FALSE(widget->joined());
  EXPECT_FALSE(widget->checkbox()->options().value);
  EXPECT_FALSE(widget->content()->isVisible());
  // The add-host failure: told on screen, and logged with the back end's code.
  EXPECT_TRUE(log.lines().join(u'\n').contains(u"[process_dialog] [showAddHostFailed] binding failed"_s))
      << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(toastText(), getLocalizations(root()).operateFail());
  // A second try with the back end willing joins.
  backEnd.answer(u"/vornic/remote.add"_s, 200,
                 QJsonObject{{u"code"_s, 0}, {u"datas"_s, QJsonObject{{u"remoteid"_s, u"78"_s}, {u"key"_s, u"K"_s}}}});
  ASSERT_TRUE(join(widget));
  EXPECT_TRUE(widget->checkbox()->options().value);
  EXPECT_NE(needBind(), u"0"_s);
}

TEST_F(SafeJoinE2eTest, UntickingRemoteAssistanceWritesHarassOptionThroughTheHomeViewModelAndHidesThePanel) {
  auto homeServices = std::make_shared<AssistanceHomeServices>();
  HomeServices::install(homeServices);
  ProviderScope scope(QList<ProviderEntry>{
      ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s, false, [] { return std::make_unique<HomeViewModel>(); })});
  SafeSetupPageServices::current() = SafeSetupPageServices::defaults();
  SafeSetupPageServices::current().isInternational = [] { return true; };
  ASSERT_NE(ProviderScope::maybeRead<HomeViewModel>(), nullptr);
  auto* navigator = qobject_cast<PexaNavigator*>(delegate->context());
  QWidget* page = navigator != nullptr ? navigator->widgetFor(*delegate->getPages().first()) : nullptr;
  auto* remote = new FastCodeSafeWidget(*model, page != nullptr ? page : root());
  remote->resize(800, remote->sizeHint().height());
  remote->show();
  router_test::settle();
  ASSERT_TRUE(remote->assistanceBox()->row()->options().value);
  ASSERT_TRUE(remote->panel()->isVisible());

  click(remote->assistanceBox()->row()->checkbox());
  router_test::settle();
  const auto harass = [] {
    return service->command({{u"cmd"_s, u"config"_s}, {u"section"_s, u"Security"_s}, {u"key"_s, u"HarassOption"_s}})
        .value("value"_L1)
        .toString();
  };
  EXPECT_TRUE(vn::test::waitUntil([&] { return harass() == u"0"_s; }, 10000)) << harass().toStdString();
  EXPECT_FALSE(ProviderScope::maybeRead<HomeViewModel>()->enableAssistance());
  EXPECT_FALSE(remote->assistanceBox()->row()->options().value);
  EXPECT_FALSE(remote->panel()->isVisible());
  EXPECT_TRUE(remote->hiddenFileBox()->isVisible());

  // And back on.
  click(remote->assistanceBox()->row()->checkbox());
  router_test::settle();
  EXPECT_TRUE(vn::test::waitUntil([&] { return harass() == u"1"_s; }, 10000)) << harass().toStdString();
  EXPECT_TRUE(remote->panel()->isVisible());
  delete remote;
  SafeSetupPageServices::current() = SafeSetupPageServices::defaults();
  HomeServices::install(nullptr);
}

}  // namespace
