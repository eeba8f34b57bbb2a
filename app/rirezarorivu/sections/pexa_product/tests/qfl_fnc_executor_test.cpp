#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

#include "await_task.h"
#include "localization_scope.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "qfl_fnc_executor.h"
#include "recording_logger.h"
#include "remote_plugin_task_request.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

using Fields = RemotePluginTaskRequest::Fields;

// Scripted transports: the RPC answers with `rpcReply`, the back end with `httpBody` or throws
// `httpError`; every request and saved key is kept.
class QflFncExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    QflFncExecutorServices services;
    services.executeRpc = [this](QString method, QString param) -> QCoro::Task<QString> {
      rpcCalls.push_back({method, param});
      const QString reply = rpcReply;
      co_return reply;
    };
    services.fire = [this](std::shared_ptr<BaseRequest> request) -> QCoro::Task<PHttpResponse> {
      auto task = std::dynamic_pointer_cast<RemotePluginTaskRequest>(request);
      sent.push_back(task);
      if (httpError) throw *httpError;
      PHttpResponse response;
      response.data = httpBody;
      response.statusCode = 200;
      response.request = request;
      co_return response;
    };
    services.cancel = [this](const QString& tag, const QString& reason) { cancels.push_back({tag, reason}); };
    services.saveCreditPublicKey = [this](const QMap<QString, QString>& keys) { savedKeys.push_back(keys); };
    QflFncExecutor::share().setServices(std::move(services));
  }
  void TearDown() override {
    QflFncExecutor::share().setServices({});
    VnLogger::setImpl(nullptr);
  }

  PluginExecuteResult run(const QString& method, const QString& param, std::optional<QString> remoteId,
                          std::optional<QMap<QString, QString>> auth = std::nullopt,
                          std::optional<QString> tag = std::nullopt) {
    return awaitTask(QflFncExecutor::share().execute(method, param, std::move(remoteId), std::move(auth),
                                                     std::move(tag)));
  }

  vn::test::RecordingLogger log;
  QString rpcReply = u"{\"error\":0}"_s;
  QCborValue httpBody = QCborMap{{u"error"_s, 0}};
  std::optional<PHttpError> httpError;
  std::vector<std::pair<QString, QString>> rpcCalls;
  std::vector<std::shared_ptr<RemotePluginTaskRequest>> sent;
  std::vector<std::pair<QString, QString>> cancels;
  std::vector<QMap<QString, QString>> savedKeys;
};

TEST_F(QflFncExecutorTest, ThisPcGoesOverRpcAndIsParsedByPrefix) {
  rpcReply = uR"({"error":0,"payload":{"items":[]}})"_s;
  for (const std::optional<QString>& remoteId : {std::optional<QString>(), std::optional<QString>(u""_s)}) {
    const PluginExecuteResult result = run(u"fnc.mapping.list"_s, u""_s, remoteId);
    EXPECT_TRUE(result.isSuccess) << result.toString().toStdString();
    ASSERT_NE(result.fnc(), nullptr);
    EXPECT_EQ(result.fnc()->fncMappingListPayload()->totalCount(), 0);
  }
  EXPECT_EQ(rpcCalls.size(), 2u);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(log.contains(u"[qfl_fnc_executor] [execute] method: fnc.mapping.list, mode: PluginDebugMode.rpc"_s));

  rpcReply = u"{\"error\":0}"_s;
  const PluginExecuteResult state = run(u"qfl.state"_s, u"{}"_s, std::nullopt);
  ASSERT_NE(state.qfl(), nullptr);
  EXPECT_TRUE(state.qfl()->success);
  EXPECT_EQ(state.qfl()->message, u""_s);
  EXPECT_FALSE(state.qfl()->hasPayload());

  rpcReply = u"{\"error\":\"7\"}"_s;
  const PluginExecuteResult failed = run(u"qfl.start"_s, u"{}"_s, std::nullopt);
  EXPECT_FALSE(failed.isSuccess);
  EXPECT_FALSE(failed.error.has_value());
  EXPECT_EQ(failed.qfl()->errorCode, 7);
}

TEST_F(QflFncExecutorTest, UnknownPrefixIsNotParsed) {
  QflFncExecutor::share().setServices({});  // the real worker path: no native call for this name
  const PluginExecuteResult result = run(u"zzz.start"_s, u"{}"_s, std::nullopt);
  EXPECT_TRUE(result.isSuccess);
  EXPECT_EQ(result.result, u"unknown method: zzz.start"_s);
  EXPECT_EQ(result.record(), nullptr);
  EXPECT_EQ(qflFncBlockingRpcIsolateEntry({{u"method"_s, u"x"_s}, {u"param"_s, u""_s}, {u"clientIdx"_s, 0}}),
            u"unknown method: x"_s);
  EXPECT_THROW(qflFncBlockingRpcIsolateEntry({{u"method"_s, u"qfl.state"_s}, {u"param"_s, u""_s}}),
               std::runtime_error);
}

TEST_F(QflFncExecutorTest, CreditKeysAreSavedOnlyFromAnObject) {
  rpcReply = uR"({"error":0,"credit_verification":"k"})"_s;
  run(u"fnc.start"_s, u"{}"_s, std::nullopt);
  EXPECT_TRUE(savedKeys.empty());
  rpcReply =
      uR"({"error":0,"credit_verification":{"remote_keys":[{"remote_id":"r1","credit_key":"pk"},{"remote_id":"","credit_key":"x"},{"remote_id":"r2","credit_key":""}]}})"_s;
  const PluginExecuteResult result = run(u"fnc.start"_s, u"{}"_s, std::nullopt);
  ASSERT_NE(result.fnc(), nullptr);
  ASSERT_TRUE(result.fnc()->creditVerification.has_value());
  ASSERT_EQ(savedKeys.size(), 1u);
  EXPECT_EQ(savedKeys.front(), (QMap<QString, QString>{{u"r1"_s, u"pk"_s}}));
  EXPECT_TRUE(log.contains(u"[qfl_fnc_executor] [_saveCreditKeys] save credit keys: [r1]"_s));
}

TEST_F(QflFncExecutorTest, OtherHostSendsTheFormInOrder) {
  run(u"fnc.mapping.create"_s, uR"({"name":"web","local_addr":"10.0.0.1:80","enabled":true,"n":3,"z":null})"_s,
      u"r77"_s, QMap<QString, QString>{{u"password"_s, u"enc"_s}, {u"name"_s, u"auth-wins"_s}}, u"tag1"_s);
  ASSERT_EQ(sent.size(), 1u);
  const Fields expected{{u"method"_s, u"fnc.mapping.create"_s}, {u"remote_id"_s, u"r77"_s},
                        {u"name"_s, u"auth-wins"_s},           {u"local_addr"_s, u"10.0.0.1:80"_s},
                        {u"enabled"_s, u"true"_s},             {u"n"_s, u"3"_s},
                        {u"z"_s, u"null"_s},                   {u"password"_s, u"enc"_s}};
  EXPECT_EQ(sent[0]->fields(), expected);
  EXPECT_EQ(sent[0]->getPath(), u"remote_plugins_tasks"_s);
  EXPECT_EQ(sent[0]->getContentType(), u"application/x-www-form-urlencoded"_s);
  EXPECT_EQ(sent[0]->receiveTimeoutMs, 60'000);
  EXPECT_EQ(sent[0]->cancelTag, u"tag1"_s);
  EXPECT_EQ(sent[0]->formBody().left(44), QByteArray("method=fnc.mapping.create&remote_id=r77&name"));

  for (const QString& param : {u""_s, u"{}"_s, u"[1]"_s}) {
    run(u"qfl.start"_s, param, u"r1"_s, QMap<QString, QString>{}, u""_s);
    EXPECT_EQ(sent.back()->fields(), (Fields{{u"method"_s, u"qfl.start"_s}, {u"remote_id"_s, u"r1"_s}}));
    EXPECT_FALSE(sent.back()->cancelTag.has_value());
  }
}

TEST_F(QflFncExecutorTest, ParamThatIsNotJsonFailsBeforeSending) {
  const PluginExecuteResult result = run(u"fnc.start"_s, u"{nope"_s, u"r1"_s);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(result.isSuccess);
  EXPECT_FALSE(result.canceled);
  EXPECT_TRUE(result.result.startsWith(u"Error: "_s));
  EXPECT_TRUE(log.contains(u"[qfl_fnc_executor] [execute] execution failed: "_s));
}

TEST_F(QflFncExecutorTest, RelayReplyAndBodylessAnswer) {
  httpBody = QCborMap{{u"error"_s, 0}, {u"payload"_s, QCborMap{{u"virtual_ip"_s, u"10.1.1.1"_s}}}};
  const PluginExecuteResult ok = run(u"qfl.state"_s, u"{}"_s, u"r1"_s);
  EXPECT_TRUE(ok.isSuccess);
  EXPECT_EQ(ok.qfl()->virtualIp(), u"10.1.1.1"_s);
  EXPECT_TRUE(ok.result.contains(u"\n  \"error\": 0"_s));
  httpBody = QCborValue();
  const PluginExecuteResult bodyless = run(u"qfl.state"_s, u"{}"_s, u"r1"_s);
  EXPECT_EQ(bodyless.result, u"statusCode: 200"_s);
  EXPECT_FALSE(bodyless.isSuccess);
  EXPECT_EQ(bodyless.qfl()->errorCode, -1);
}

TEST_F(QflFncExecutorTest, BackEndFailures) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  PHttpResponse offline;
  offline.statusCode = 500;
  offline.data = QCborMap{{u"code"_s, 150626313}, {u"error"_s, u"access/remote_host_offline"_s}};
  httpError = PHttpError(500, u"Internal Server Error"_s, offline);
  const PluginExecuteResult down = run(u"qfl.start"_s, u"{}"_s, u"r1"_s);
  EXPECT_FALSE(down.isSuccess);
  EXPECT_EQ(down.apiErrorMessage, u"Device Offline"_s);
  EXPECT_EQ(down.errorCode, 150626313);
  EXPECT_FALSE(down.canceled);

  httpError = PHttpError(-1, u"network: access/remote_host_offline"_s, std::shared_ptr<BaseRequest>());
  const PluginExecuteResult textOnly = run(u"qfl.start"_s, u"{}"_s, u"r1"_s);
  EXPECT_EQ(textOnly.apiErrorMessage, u"Device Offline"_s);
  EXPECT_FALSE(textOnly.errorCode.has_value());

  httpError = PHttpError(-1, u"user cancel"_s, std::shared_ptr<BaseRequest>());
  const PluginExecuteResult canceled = run(u"qfl.start"_s, u"{}"_s, u"r1"_s);
  EXPECT_TRUE(canceled.canceled);
  EXPECT_FALSE(canceled.isSuccess);
  EXPECT_TRUE(canceled.result.startsWith(u"Error: "_s));
  EXPECT_FALSE(canceled.apiErrorMessage.has_value());

  QflFncExecutor::cancelRequest(u""_s);
  QflFncExecutor::cancelRequest(u"t9"_s);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0], (std::pair<QString, QString>{u"t9"_s, u"user cancel"_s}));
}

}  // namespace
