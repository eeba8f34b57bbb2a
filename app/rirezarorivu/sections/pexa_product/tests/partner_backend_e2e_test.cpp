// The partner-product road for another host on the stand-in back end: the networking switch goes
// through the sign-in guard with the host's saved access password, the executor's remote plug-in
// task and the back end's plug-in emulation, and the host record gets the plug-in's bits.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include "access_password_reader.h"
#include "button/pexa_button.h"
#include "fnc_mapping_setting_dialog.h"
#include "fnc_view_model.h"
#include "host_standin_fixture.h"
#include "integrat_plugin_auth_guard.h"
#include "localization_scope.h"
#include "qfl_fnc_executor.h"
#include "qfl_network_view_model.h"
#include "switch/custom_brivell_switch.h"
#include "switch/pexa_switch.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHost = u"2000000001"_s;  // generated online

class PartnerBackendE2eTest : public host_test::HostStandinTest {
 protected:
  // The base SetUp comes first, as standin() and generate() are used right after it. The
  // partner.host command gives the emulated host its access password, door-42, before a sign-in
  // can be tried.
  void SetUp() override {
    host_test::HostStandinTest::SetUp();
    generate(2);
    standin().command({{u"cmd"_s, u"partner.host"_s}, {u"remote_id"_s, kHost}, {u"access_password"_s, u"door-42"_s}});
    host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, kHost}, {u"name"_s, u"Host 1"_s}});
    IntegratPluginAuthGuardServices guard;
    // The main window's per-host store and the core's cipher stand outside this process; the
    // saved password is the store's, enciphered as the core does with the installation factor.
    guard.findHost = [this](const QString& id) { return id == kHost ? host : nullptr; };
    // Kind 2 makes the guard look for the saved access password, the one secret that savedSecret
    // below hands out.
    guard.getVisitType = [](std::shared_ptr<const VNHost>) -> QCoro::Task<qint64> { co_return 2; };
    guard.canAutoLogin = [](std::shared_ptr<const VNHost>) -> QCoro::Task<bool> { co_return true; };
    guard.isSupportLoginType = [](const VNHost&, HostLoginType) { return false; };
    // savedPassword is read at each request through this, so a test can set a wrong one after
    // SetUp and still have it used.
    guard.savedSecret = [this](QString what, QString) -> QCoro::Task<QString> {
      const QString value = what == u"visitPwd"_s ? savedPassword : QString();
      co_return value;
    };
    guard.clearLoginInfo = [](const QString&) {};
    guard.clientId = []() -> QCoro::Task<QString> { co_return u"standin-client-id"_s; };
    guard.clientSecret = []() -> QCoro::Task<QString> { co_return u"standin-secret-id"_s; };
    guard.encryptPassword = [](const QString& text) {
      return vn::service_standin::encryptAccessText(text.toUtf8(), vn::service_standin::installedAccessFactor(), true);
    };
    // Notes why the dialog was opened and closes it at once, which the guard reports as canceled.
    // It does not call onRequest or onSaveAuth, and the services that save a login are left unset;
    // a test that accepts typed credentials would have to supply them too.
    guard.showDialog = [this](IntegratLoginDialogRequest request) -> QCoro::Task<std::optional<PluginExecuteResult>> {
      dialogErrors.append(request.errorText);
      co_return std::nullopt;
    };
    IntegratPluginAuthGuard::setServices(std::move(guard));
  }
  // The guard lets go of its lambdas first, while the fixture and the back end they rely on are
  // still there.
  void TearDown() override {
    IntegratPluginAuthGuard::setServices({});
    host_test::HostStandinTest::TearDown();
  }


  // The guard and the networking view model get this same record, so bits set while switching can
  // be read here directly.
  std::shared_ptr<VNHost> host;
  QString savedPassword = u"door-42"_s;
  QStringList dialogErrors;
};

// Switching on must leave the same state in the view model, the host record and the emulation. An
// empty dialogErrors shows that the saved password was enough.
TEST_F(PartnerBackendE2eTest, SwitchingNetworkingOnSetsTheHostBitsAndTheEmulationRuns) {
  QflNetworkViewModelServices s;
  s.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
  s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
  s.hostOf = [this](const QString& id) { return id == kHost ? host : nullptr; };
  // No local host is offered, so kHost is handled as another PC and the call has to go out through
  // the remote task.
  s.localHostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
  QflNetworkViewModel networking(std::move(s));
  const QflNetworkRpcResult on = awaitTask(networking.setEnabled(kHost, true, false));
  ASSERT_TRUE(on.success) << on.errorMessage.toStdString();
  EXPECT_TRUE(dialogErrors.isEmpty());
  EXPECT_TRUE(networking.isEnabled(kHost));
  EXPECT_TRUE(networking.networkIp(kHost).startsWith(u"10.77."_s)) << networking.networkIp(kHost).toStdString();
  ASSERT_TRUE(host->statusCode.has_value());
  // 0x280000 is 0x80000 plus 0x200000, the on and working bits of networking. Comparing with the
  // whole mask demands both; a plain non-zero test would pass with one of them.
  EXPECT_EQ(*host->statusCode & 0x280000, 0x280000);
  // Sent without an access_password, the command is used here to read the emulated host's state.
  const QJsonObject emulated = standin().command({{u"cmd"_s, u"partner.host"_s}, {u"remote_id"_s, kHost}});
  EXPECT_TRUE(emulated.value(u"qfl_on"_s).toBool());
  // The relay got the method, the remote id, then the credentials; the log keeps no password.
  const QList<QJsonObject> tasks = callsTo(u"/remote_plugins_tasks"_s);
  // Counted before syncFromRemote below, which may add calls of its own, so this is the task that
  // setEnabled caused.
  ASSERT_EQ(tasks.size(), 1);
  EXPECT_FALSE(QJsonDocument(tasks[0]).toJson().contains("door-42"));

  // A fresh query must agree with what the switch left behind, which shows that the enabled state
  // is the remote side's too and not just a local guess.
  awaitTask(networking.syncFromRemote(kHost, false));
  EXPECT_TRUE(networking.isEnabled(kHost));
  const QflNetworkRpcResult off = awaitTask(networking.setEnabled(kHost, false, false));
  EXPECT_TRUE(off.success);
  EXPECT_EQ(*host->statusCode & 0x280000, 0);
}

// Contrasts failures that reach the caller in different ways: a sign-in rejection ends in the
// dialog, an offline host gives a transport error, and missing credentials give an error inside
// the back end's record.
TEST_F(PartnerBackendE2eTest, WrongSavedPasswordOpensTheDialogAndAnOfflineHostSaysSo) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  savedPassword = u"wrong"_s;
  const PluginExecuteResult rejected =
      awaitTask(IntegratPluginAuthGuard::executeWithAuth(u"qfl.start"_s, u"{}"_s, kHost));
  EXPECT_EQ(dialogErrors, QStringList{u"Incorrect access password"_s});
  EXPECT_TRUE(rejected.canceled);

  // The executor is called directly, without the guard. For the offline host the message and code
  // are read from the result itself, not from a plug-in record.
  const PluginExecuteResult offline =
      awaitTask(QflFncExecutor::share().execute(u"qfl.state"_s, u"{}"_s, u"2000000002"_s));
  EXPECT_FALSE(offline.isSuccess);
  EXPECT_EQ(offline.apiErrorMessage, u"Device Offline"_s);
  EXPECT_EQ(offline.errorCode, 150626313);

  // Without the guard no password is added to this guarded method. The call does reach the back
  // end, so fnc() is present and holds 150724619; through the guard the same code would count as a
  // sign-in error.
  const PluginExecuteResult missing =
      awaitTask(QflFncExecutor::share().execute(u"fnc.mapping.create"_s, u"{\"name\":\"web\"}"_s, kHost));
  ASSERT_NE(missing.fnc(), nullptr);
  EXPECT_EQ(missing.fnc()->errorCode, 150724619);
}

TEST_F(PartnerBackendE2eTest, MappingRulesGoOutInTheCallersOrderAndComeBackListed) {
  // The product is switched on before a rule is created. This also leaves an earlier remote task
  // in the log, which matters for the search below.
  ASSERT_TRUE(awaitTask(IntegratPluginAuthGuard::executeWithAuth(u"fnc.start"_s, u"{}"_s, kHost)).isSuccess);
  const PluginExecuteResult created = awaitTask(IntegratPluginAuthGuard::executeWithAuth(
      u"fnc.mapping.create"_s, u"{\"name\":\"web\",\"local_addr\":\"10.0.0.5:80\",\"protocol\":\"tcp\"}"_s, kHost));
  ASSERT_TRUE(created.isSuccess) << created.result.toStdString();
  // QJsonObject sorts its keys, so the order sent can be checked just through the field_order
  // array. The loop overwrites order at each match and so ends with the latest task, the create
  // call, rather than fnc.start.
  QJsonArray order;
  for (const QJsonObject& entry : standin().calls()) {
    if (entry.value(u"route"_s).toString() == u"remote_plugins_tasks"_s) order = entry.value(u"field_order"_s).toArray();
  }
  // The method and remote id lead, the payload's own fields keep the order of the JSON text, and
  // the password added by the guard comes last. Sorting the payload on the way would put
  // local_addr before name and fail here.
  EXPECT_EQ(order, (QJsonArray{u"method"_s, u"remote_id"_s, u"name"_s, u"local_addr"_s, u"protocol"_s, u"password"_s}));
  const PluginExecuteResult listed = awaitTask(IntegratPluginAuthGuard::executeWithAuth(u"fnc.mapping.list"_s, u""_s, kHost));
  ASSERT_NE(listed.fnc(), nullptr);
  const std::optional<FncMappingListPayload> list = listed.fnc()->fncMappingListPayload();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->totalCount(), 1);
  EXPECT_EQ(list->items.at(0).localIp(), u"10.0.0.5"_s);
  EXPECT_EQ(list->items.at(0).protocol, u"TCP"_s);
  EXPECT_FALSE(list->items.at(0).publicAddr.isEmpty());
  EXPECT_EQ(list->realNameStatusEnum(), FncRealNameStatus::realName);
}

}  // namespace

namespace {

// The settings dialog on the real guard, executor and back end: the product starts off, is
// switched on through its switch, and a rule typed into the blank row is created.
TEST_F(PartnerBackendE2eTest, TheSettingsDialogSwitchesTheProductOnAndCreatesATypedRule) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  FncViewModelServices modelServices;
  modelServices.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
  modelServices.persistHasEverTrulyCreated = []() -> QCoro::Task<bool> { co_return true; };
  modelServices.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
  // The model and tracked are declared before the dialog, so they are destroyed after it; the
  // dialog keeps a pointer to the one and a callback that refers to the other.
  FncViewModel model(modelServices);
  QStringList tracked;
  FncMappingSettingServices services;
  services.track = [&tracked](const QString& value) { tracked << value; };
  services.realNameDialog = [](const QWidget*, std::function<void(QWidget*)>) -> QCoro::Task<> { co_return; };
  services.rootContext = [] { return static_cast<QWidget*>(nullptr); };
  services.close = [](QWidget*, std::optional<bool>) {};
  services.viewModel = &model;
  FncMappingSettingDialog dialog(u"Host 1"_s, kHost, services);
  // The qualified call runs QWidget's own show, whatever show the dialog type may declare.
  dialog.QWidget::show();
  // Polls for up to 400 times 10 ms, about four seconds, running the event loop in between so that
  // replies and timers can proceed. The last done() gives the verdict even when the loop ran out.
  const auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) QTest::qWait(10);
    return done();
  };
  // Opening the dialog must send a first query without a click. A logged request does not show
  // that its reply has been handled, so the next line gives the event loop another 50 ms.
  ASSERT_TRUE(waitFor([this] { return callsTo(u"/remote_plugins_tasks"_s).size() == 1; }));
  QTest::qWait(50);
  EXPECT_FALSE(dialog.productEnabled()) << "the port-mapping plug-in starts off";
  EXPECT_FALSE(dialog.tipsVisible());
  EXPECT_FALSE(dialog.ruleArea()->isVisible());

  QWidget* track = dialog.productSwitch()->pexaSwitch()->switchWidget();
  QTest::mouseClick(track, Qt::LeftButton, {}, track->rect().center());
  // Both conditions matter: the switch may still be busy when the product already counts as
  // enabled, and the steps below need it settled.
  ASSERT_TRUE(waitFor([&dialog] { return dialog.productEnabled() && !dialog.switchBusy(); }));
  EXPECT_EQ(tracked, QStringList{u"开启"_s});
  ASSERT_TRUE(waitFor([&dialog] { return dialog.ruleArea()->isVisible(); }));
  ASSERT_EQ(dialog.rows().size(), 1);

  QTest::keyClicks(dialog.editor(0, u"nameEditor"_s), u"ssh"_s);
  dialog.chooseProtocol(0, u"TCP"_s);
  QTest::keyClicks(dialog.editor(0, u"portEditor"_s), u"8080"_s);
  PexaButton* apply = dialog.applyButton();
  QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
  // The blank row has no id, so a filled one shows that the back end has accepted the rule. The
  // emptiness check comes first because indexing an empty list is not allowed.
  ASSERT_TRUE(waitFor([&dialog] { return !dialog.rows().isEmpty() && !dialog.rows()[0].id.isEmpty(); }));
  const FncMappingItem& rule = dialog.rows()[0];
  EXPECT_EQ(rule.localAddr, u"127.0.0.1:8080"_s);
  EXPECT_EQ(rule.protocol, u"TCP"_s);
  EXPECT_FALSE(rule.publicAddr.isEmpty());
  EXPECT_TRUE(model.hasEverTrulyCreated());
  const QJsonObject emulated = standin().command({{u"cmd"_s, u"partner.host"_s}, {u"remote_id"_s, kHost}});
  EXPECT_TRUE(emulated.value(u"fnc_on"_s).toBool());
  EXPECT_EQ(emulated.value(u"rules"_s).toInt(), 1);
  bool sawCreate = false;
  for (const QJsonObject& call : callsTo(u"/remote_plugins_tasks"_s)) {
    const QByteArray text = QJsonDocument(call).toJson(QJsonDocument::Compact);
    if (text.contains("fnc.mapping.create")) {
      sawCreate = true;
      // The logged text may hold the colon as it is or percent-encoded as %3A, so either form is
      // accepted.
      EXPECT_TRUE(text.contains("127.0.0.1%3A8080") || text.contains("127.0.0.1:8080")) << text.toStdString();
      EXPECT_FALSE(text.contains("door-42")) << "the access password is not logged";
    }
  }
  EXPECT_TRUE(sawCreate);
}

}  // namespace
