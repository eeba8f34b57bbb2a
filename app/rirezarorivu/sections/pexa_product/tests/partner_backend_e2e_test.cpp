// The partner-product road for another host on the stand-in back end: the networking switch goes
// through the sign-in guard with the host's saved access password, the executor's remote plug-in
// task and the back end's plug-in emulation, and the host record gets the plug-in's bits.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "access_password_reader.h"
#include "host_standin_fixture.h"
#include "integrat_plugin_auth_guard.h"
#include "localization_scope.h"
#include "qfl_fnc_executor.h"
#include "qfl_network_view_model.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHost = u"2000000001"_s;  // generated online

class PartnerBackendE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    host_test::HostStandinTest::SetUp();
    generate(2);
    standin().command({{u"cmd"_s, u"partner.host"_s}, {u"remote_id"_s, kHost}, {u"access_password"_s, u"door-42"_s}});
    host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, kHost}, {u"name"_s, u"Host 1"_s}});
    IntegratPluginAuthGuardServices guard;
    // The main window's per-host store and the core's cipher stand outside this process; the
    // saved password is the store's, enciphered as the core does with the installation factor.
    guard.findHost = [this](const QString& id) { return id == kHost ? host : nullptr; };
    guard.getVisitType = [](std::shared_ptr<const VNHost>) -> QCoro::Task<qint64> { co_return 2; };
    guard.canAutoLogin = [](std::shared_ptr<const VNHost>) -> QCoro::Task<bool> { co_return true; };
    guard.isSupportLoginType = [](const VNHost&, HostLoginType) { return false; };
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
    guard.showDialog = [this](IntegratLoginDialogRequest request) -> QCoro::Task<std::optional<PluginExecuteResult>> {
      dialogErrors.append(request.errorText);
      co_return std::nullopt;
    };
    IntegratPluginAuthGuard::setServices(std::move(guard));
  }
  void TearDown() override {
    IntegratPluginAuthGuard::setServices({});
    host_test::HostStandinTest::TearDown();
  }


  std::shared_ptr<VNHost> host;
  QString savedPassword = u"door-42"_s;
  QStringList dialogErrors;
};

TEST_F(PartnerBackendE2eTest, SwitchingNetworkingOnSetsTheHostBitsAndTheEmulationRuns) {
  QflNetworkViewModelServices s;
  s.persistHasEverEnabled = []() -> QCoro::Task<bool> { co_return true; };
  s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
  s.hostOf = [this](const QString& id) { return id == kHost ? host : nullptr; };
  s.localHostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
  QflNetworkViewModel networking(std::move(s));
  const QflNetworkRpcResult on = awaitTask(networking.setEnabled(kHost, true, false));
  ASSERT_TRUE(on.success) << on.errorMessage.toStdString();
  EXPECT_TRUE(dialogErrors.isEmpty());
  EXPECT_TRUE(networking.isEnabled(kHost));
  EXPECT_TRUE(networking.networkIp(kHost).startsWith(u"10.77."_s)) << networking.networkIp(kHost).toStdString();
  ASSERT_TRUE(host->statusCode.has_value());
  EXPECT_EQ(*host->statusCode & 0x280000, 0x280000);
  const QJsonObject emulated = standin().command({{u"cmd"_s, u"partner.host"_s}, {u"remote_id"_s, kHost}});
  EXPECT_TRUE(emulated.value(u"qfl_on"_s).toBool());
  // The relay got the method, the remote id, then the credentials; the log keeps no password.
  const QList<QJsonObject> tasks = callsTo(u"/remote_plugins_tasks"_s);
  ASSERT_EQ(tasks.size(), 1);
  EXPECT_FALSE(QJsonDocument(tasks[0]).toJson().contains("door-42"));

  awaitTask(networking.syncFromRemote(kHost, false));
  EXPECT_TRUE(networking.isEnabled(kHost));
  const QflNetworkRpcResult off = awaitTask(networking.setEnabled(kHost, false, false));
  EXPECT_TRUE(off.success);
  EXPECT_EQ(*host->statusCode & 0x280000, 0);
}

TEST_F(PartnerBackendE2eTest, WrongSavedPasswordOpensTheDialogAndAnOfflineHostSaysSo) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  savedPassword = u"wrong"_s;
  const PluginExecuteResult rejected =
      awaitTask(IntegratPluginAuthGuard::executeWithAuth(u"qfl.start"_s, u"{}"_s, kHost));
  EXPECT_EQ(dialogErrors, QStringList{u"Incorrect access password"_s});
  EXPECT_TRUE(rejected.canceled);

  const PluginExecuteResult offline =
      awaitTask(QflFncExecutor::share().execute(u"qfl.state"_s, u"{}"_s, u"2000000002"_s));
  EXPECT_FALSE(offline.isSuccess);
  EXPECT_EQ(offline.apiErrorMessage, u"Device Offline"_s);
  EXPECT_EQ(offline.errorCode, 150626313);

  const PluginExecuteResult missing =
      awaitTask(QflFncExecutor::share().execute(u"fnc.mapping.create"_s, u"{\"name\":\"web\"}"_s, kHost));
  ASSERT_NE(missing.fnc(), nullptr);
  EXPECT_EQ(missing.fnc()->errorCode, 150724619);
}

TEST_F(PartnerBackendE2eTest, MappingRulesGoOutInTheCallersOrderAndComeBackListed) {
  ASSERT_TRUE(awaitTask(IntegratPluginAuthGuard::executeWithAuth(u"fnc.start"_s, u"{}"_s, kHost)).isSuccess);
  const PluginExecuteResult created = awaitTask(IntegratPluginAuthGuard::executeWithAuth(
      u"fnc.mapping.create"_s, u"{\"name\":\"web\",\"local_addr\":\"10.0.0.5:80\",\"protocol\":\"tcp\"}"_s, kHost));
  ASSERT_TRUE(created.isSuccess) << created.result.toStdString();
  QJsonArray order;
  for (const QJsonObject& entry : standin().calls()) {
    if (entry.value(u"route"_s).toString() == u"remote_plugins_tasks"_s) order = entry.value(u"field_order"_s).toArray();
  }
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
