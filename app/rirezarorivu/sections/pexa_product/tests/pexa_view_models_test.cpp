#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>
#include <vector>

#include "await_task.h"
#include "bool_value_notifier.h"
#include "fnc_view_model.h"
#include "qfl_network_rpc_bridge.h"
#include "qfl_network_view_model.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

PluginExecuteResult fncReply(const QString& text) {
  const FncRpcResult record = FncRpcResult::fromJson(text);
  return PluginExecuteResult::success(record, text, record.success);
}

class FncViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  FncViewModelServices services() {
    FncViewModelServices s;
    s.executeWithAuth = [this](QString method, QString, std::optional<QString> remoteId) -> QCoro::Task<PluginExecuteResult> {
      calls.push_back({method, remoteId});
      const PluginExecuteResult answer = reply;
      co_return answer;
    };
    s.persistHasEverEnabled = [this]() -> QCoro::Task<bool> {
      ++enabledWrites;
      co_return true;
    };
    s.persistHasEverTrulyCreated = [this]() -> QCoro::Task<bool> {
      ++createdWrites;
      co_return true;
    };
    s.commonConfig = [this] { return config; };
    s.openMappingDialog = [this](QWidget*, QString, QString remoteId) -> QCoro::Task<std::optional<bool>> {
      dialogRemoteIds.push_back(remoteId);
      const std::optional<bool> value = dialogValue;
      co_return value;
    };
    return s;
  }

  vn::test::RecordingLogger log;
  PluginExecuteResult reply = fncReply(u"{\"error\":0}"_s);
  std::vector<std::pair<QString, std::optional<QString>>> calls;
  int enabledWrites = 0;
  int createdWrites = 0;
  std::optional<CommonModuleConfig> config;
  std::vector<QString> dialogRemoteIds;
  std::optional<bool> dialogValue = true;
};

TEST_F(FncViewModelTest, FirstEnableCreatesTheNotifierAndPersistsOnce) {
  FncViewModel model(services());
  model.setEnabled(u"r1"_s, true);
  EXPECT_TRUE(model.isEnabled(u"r1"_s));
  EXPECT_TRUE(model.enabledListenableOf(u"r1"_s)->value());
  EXPECT_FALSE(log.contains(u"[fnc_view_model] [setEnabled]"_s));
  EXPECT_TRUE(model.hasEverEnabledNotifier()->value());
  model.setEnabled(u"r2"_s, true);
  model.setHasEverEnabledOnAccount(true);
  EXPECT_EQ(enabledWrites, 1);
  model.setEnabled(u"r1"_s, false);
  EXPECT_TRUE(log.contains(u"info:[fnc_view_model] [setEnabled] remoteId: r1, enabled: false"_s));
  EXPECT_FALSE(model.isEnabled(u"unknown"_s));
}

TEST_F(FncViewModelTest, ServerValuesAreTakenWithoutWritingBack) {
  FncViewModel model(services());
  model.setHasEverEnabledOnAccount(true);
  model.setHasEverTrulyCreatedOnAccount(true);
  EXPECT_EQ(enabledWrites, 1);
  EXPECT_EQ(createdWrites, 1);
  CommonModuleConfig server;
  server.hasEverEnabledFncMapping = false;
  server.hasEverTrulyCreatedFncMapping = true;
  config = server;
  model.callbackVNUserConfigChange(ModuleName::common);
  EXPECT_FALSE(model.hasEverEnabled());
  EXPECT_TRUE(model.hasEverTrulyCreated());
  model.resetAccountState();
  EXPECT_TRUE(model.hasEverTrulyCreated());
  EXPECT_EQ(enabledWrites, 1);
  EXPECT_EQ(createdWrites, 1);
}

TEST_F(FncViewModelTest, SyncFromRemote) {
  FncViewModel model(services());
  awaitTask(model.syncFromRemote(u""_s, false));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.contains(u"warning:[fnc_view_model] [syncFromRemote] remoteId is empty"_s));

  awaitTask(model.syncFromRemote(u"self"_s, true));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, u"fnc.mapping.list"_s);
  EXPECT_FALSE(calls[0].second.has_value());
  EXPECT_TRUE(model.isEnabled(u"self"_s));

  reply = fncReply(u"{\"error\":150904850,\"msg\":\"off\"}"_s);
  awaitTask(model.syncFromRemote(u"self"_s, false));
  EXPECT_EQ(calls[1].second, u"self"_s);
  EXPECT_FALSE(model.isEnabled(u"self"_s));
  EXPECT_TRUE(log.contains(u"[fnc_view_model] [syncFromRemote] execution failed: null"_s));

  reply = PluginExecuteResult::success(std::monostate(), u"x"_s, true);
  model.setEnabled(u"r3"_s, true);
  awaitTask(model.syncFromRemote(u"r3"_s, false));
  EXPECT_FALSE(model.isEnabled(u"r3"_s));
  EXPECT_TRUE(log.contains(u"[fnc_view_model] [syncFromRemote] RPC failed: null"_s));
}

TEST_F(FncViewModelTest, EntryTapOnThisPcStoresUnderItsOwnId) {
  FncViewModel model(services());
  auto self = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"555"_s}, {u"name"_s, u"Me"_s}});
  auto other = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"777"_s}, {u"name"_s, u"Other"_s}});
  const bool selfIsSelf = self->isSelfClient();
  awaitTask(model.onEntryTap(nullptr, other));
  EXPECT_EQ(dialogRemoteIds.back(), u"777"_s);
  EXPECT_TRUE(model.isEnabled(u"777"_s));
  dialogValue = std::nullopt;
  awaitTask(model.onEntryTap(nullptr, other));
  EXPECT_TRUE(model.isEnabled(u"777"_s));
  if (selfIsSelf) {
    dialogValue = true;
    awaitTask(model.onEntryTap(nullptr, self));
    EXPECT_EQ(dialogRemoteIds.back(), u""_s);
    EXPECT_TRUE(model.isEnabled(u"555"_s));
  }
}

// ---- networking

PluginExecuteResult qflReply(const QString& text) {
  const QflRpcResult record = QflRpcResult::fromJsonString(text);
  return PluginExecuteResult::success(record, text, record.success);
}

class QflNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    QflNetworkRpcBridge::share().setExecute(
        [this](QString method, QString, std::optional<QString> remoteId) -> QCoro::Task<PluginExecuteResult> {
          calls.push_back({method, remoteId});
          if (gate) {
            QTimer* timer = gate.get();
            co_await qCoro(timer, &QTimer::timeout);
          }
          const PluginExecuteResult answer = reply;
          co_return answer;
        });
    host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"r1"_s}, {u"status_code"_s, 0}});
  }
  void TearDown() override {
    QflNetworkRpcBridge::share().setExecute({});
    VnLogger::setImpl(nullptr);
  }

  QflNetworkViewModelServices services() {
    QflNetworkViewModelServices s;
    s.persistHasEverEnabled = [this]() -> QCoro::Task<bool> {
      ++writes;
      co_return true;
    };
    s.commonConfig = [] { return std::optional<CommonModuleConfig>(); };
    s.hostOf = [this](const QString& id) { return id == u"r1"_s ? host : nullptr; };
    s.localHostOf = [](const QString&) { return std::shared_ptr<VNHost>(); };
    return s;
  }

  vn::test::RecordingLogger log;
  PluginExecuteResult reply = qflReply(u"{\"error\":0}"_s);
  std::vector<std::pair<QString, std::optional<QString>>> calls;
  std::shared_ptr<VNHost> host;
  std::unique_ptr<QTimer> gate;
  int writes = 0;
};

TEST_F(QflNetworkTest, StartWithUnreliableInfoIsEnabled) {
  QflNetworkViewModel model(services());
  reply = qflReply(uR"({"error":0,"payload":{"error_code":201416770,"session":{"virtual_ip":"10.9.0.4"}}})"_s);
  const QflNetworkRpcResult result = awaitTask(model.setEnabled(u"r1"_s, true, false));
  EXPECT_TRUE(result.success);
  EXPECT_TRUE(model.isEnabled(u"r1"_s));
  EXPECT_TRUE(model.isInfoUnreliable(u"r1"_s));
  EXPECT_EQ(model.networkIp(u"r1"_s), u"10.9.0.4"_s);
  EXPECT_EQ(calls.back(), (std::pair<QString, std::optional<QString>>{u"qfl.start"_s, u"r1"_s}));
  ASSERT_TRUE(host->statusCode.has_value());
  EXPECT_EQ(*host->statusCode & 0x280000, 0x280000);

  // A start without an IP keeps the old one; a stop clears state and both bits.
  reply = qflReply(u"{\"error\":0,\"payload\":{}}"_s);
  awaitTask(model.setEnabled(u"r1"_s, true, false));
  EXPECT_EQ(model.networkIp(u"r1"_s), u"10.9.0.4"_s);
  EXPECT_FALSE(model.isInfoUnreliable(u"r1"_s));
  awaitTask(model.setEnabled(u"r1"_s, false, false));
  EXPECT_EQ(model.stateOf(u"r1"_s), QflNetworkState{});
  EXPECT_EQ(*host->statusCode & 0x280000, 0);
  EXPECT_EQ(writes, 1);
}

TEST_F(QflNetworkTest, BusinessFailureTexts) {
  struct Case {
    QString reply;
    QString text;
  };
  const std::vector<Case> cases{
      {uR"({"error":0,"msg":"m","payload":{"error_code":201408512,"error_message":"x"}})"_s, u"x"_s},
      {uR"({"error":0,"msg":"m","payload":{"error_code":201408512}})"_s, u"m"_s},
      {uR"({"error":0,"payload":{"error_code":201408512}})"_s, u"rpc error 0"_s},
      {uR"({"error":7,"payload":{"error_code":201408512}})"_s, u"rpc error 7"_s},
  };
  QflNetworkViewModel model(services());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.toStdString());
    reply = qflReply(c.reply);
    const QflNetworkRpcResult result = awaitTask(model.setEnabled(u"r1"_s, true, false));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorMessage, c.text);
    EXPECT_FALSE(model.isEnabled(u"r1"_s));
  }
}

TEST_F(QflNetworkTest, GuardsAgainstEmptyIdsAndOverlappingCalls) {
  QflNetworkViewModel model(services());
  EXPECT_EQ(awaitTask(model.setEnabled(u""_s, true, false)).errorMessage, u"remoteId empty"_s);
  EXPECT_TRUE(calls.empty());
  gate = std::make_unique<QTimer>();
  gate->setSingleShot(true);
  int fired = 0;
  QObject::connect(model.listenableOf(u"r1"_s), &QflNetworkDeviceNotifier::changed, [&fired] { ++fired; });
  QCoro::Task<QflNetworkRpcResult> first = model.setEnabled(u"r1"_s, true, false);
  EXPECT_TRUE(model.isRequesting(u"r1"_s));
  EXPECT_EQ(awaitTask(model.setEnabled(u"r1"_s, false, false)).errorMessage, u"requesting"_s);
  gate->start(0);
  EXPECT_TRUE(awaitTask(std::move(first)).success);
  EXPECT_FALSE(model.isRequesting(u"r1"_s));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_GE(fired, 2);
}

TEST_F(QflNetworkTest, FailedStateRepliesReadAsOff) {
  QflNetworkViewModel model(services());
  model.updateState(u"r1"_s, true, u"10.0.0.1"_s);
  for (const QString& text : {u"{\"error\":150904849}"_s, u"{\"error\":-150904849}"_s,
                              u"{\"error\":3,\"msg\":\"QFL ALREADY OFF\"}"_s, u"{\"error\":9}"_s}) {
    reply = qflReply(text);
    const QflNetworkRpcResult result = awaitTask(QflNetworkRpcBridge::share().querySmartNetwork(true, u"r1"_s));
    EXPECT_TRUE(result.success) << text.toStdString();
    EXPECT_FALSE(result.enabled);
    EXPECT_EQ(calls.back().second, u""_s);
  }
  EXPECT_TRUE(log.contains(u"qfl is off (offline)"_s));
  awaitTask(model.syncFromRemote(u"r1"_s, false));
  EXPECT_FALSE(model.isEnabled(u"r1"_s));
  EXPECT_EQ(model.networkIp(u"r1"_s), u""_s);
}

TEST_F(QflNetworkTest, UpdateStateNotifiesOnlyOnChangeAndFlagWritesOnce) {
  QflNetworkViewModel model(services());
  BoolValueNotifier* enabled = model.enabledListenableOf(u"r2"_s);
  int fired = 0;
  QObject::connect(model.listenableOf(u"r2"_s), &QflNetworkDeviceNotifier::changed, [&fired] { ++fired; });
  model.updateState(u"r2"_s, true, u"1.2.3.4"_s);
  model.updateState(u"r2"_s, true, u"1.2.3.4"_s);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(enabled->value());
  model.setHasEverEnabledOnAccount(true);
  model.setHasEverEnabledOnAccount(true);
  model.resetAccountState();
  EXPECT_FALSE(model.hasEverEnabledQflNetwork());
  EXPECT_EQ(writes, 1);
}

}  // namespace
