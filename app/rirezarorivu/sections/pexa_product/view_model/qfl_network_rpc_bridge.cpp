#include "qfl_network_rpc_bridge.h"

#include <utility>

#include "app_localizations.h"
#include "integrat_plugin_auth_guard.h"
#include "l10n.h"
#include "qfl_network_error_helper.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QflNetworkRpcBridge& QflNetworkRpcBridge::share() {
  static QflNetworkRpcBridge bridge;
  return bridge;
}

QflNetworkRpcBridge::QflNetworkRpcBridge() { setExecute({}); }

void QflNetworkRpcBridge::setExecute(Execute execute) {
  _execute = execute ? std::move(execute) : Execute(&IntegratPluginAuthGuard::executeWithAuth);
}

bool QflNetworkRpcBridge::_isQflOff(const QflRpcResult& reply) {
  return reply.errorCode == 150904849 || reply.errorCode == -150904849 ||
         reply.message.toLower().contains(u"qfl already off"_s);
}

QCoro::Task<QflNetworkRpcResult> QflNetworkRpcBridge::querySmartNetwork(bool isSelfClient, QString remoteId) {
  const QString target = isSelfClient ? QString() : remoteId;
  VnLogger::info(u"[qfl_network_rpc_bridge] [querySmartNetwork] remoteId: "_s + remoteId + u", call remoteId: "_s +
                 target);
  const QString method = u"qfl.state"_s;
  const QString param = u"{}"_s;
  const std::optional<QString> callId = target;
  const PluginExecuteResult result = co_await _execute(method, param, callId);
  if (!result.isSuccess && result.qfl() == nullptr) {
    VnLogger::info(u"[qfl_network_rpc_bridge] [querySmartNetwork] execute failed: "_s +
                   result.error.value_or(result.result));
    co_return QflNetworkRpcResult::fail(result.error.value_or(result.result));
  }
  const QflRpcResult* reply = result.qfl();
  if (reply == nullptr) {
    VnLogger::info(u"[qfl_network_rpc_bridge] [querySmartNetwork] parsed result is null"_s);
    co_return QflNetworkRpcResult::fail(l10n().fncMappingCommonErrorTips());
  }
  if (reply->success) {
    co_return QflNetworkRpcResult::ok(true, reply->virtualIp(), QflNetworkErrorHelper::isNetworkInfoUnreliable(*reply));
  }
  if (_isQflOff(*reply)) {
    VnLogger::info(u"[qfl_network_rpc_bridge] [querySmartNetwork] qfl is off (offline), error: "_s +
                   QString::number(reply->errorCode) + u", msg: "_s + reply->message);
  } else {
    VnLogger::info(u"[qfl_network_rpc_bridge] [querySmartNetwork] rpc error, treated as fault with switch off, error: "_s +
                   QString::number(reply->errorCode) + u", msg: "_s + reply->message);
  }
  co_return QflNetworkRpcResult::ok(false);
}

QCoro::Task<QflNetworkRpcResult> QflNetworkRpcBridge::setSmartNetwork(bool enable, bool isSelfClient, QString remoteId) {
  const QString method = enable ? u"qfl.start"_s : u"qfl.stop"_s;
  const QString param = u"{}"_s;
  const std::optional<QString> callId = isSelfClient ? QString() : remoteId;
  const PluginExecuteResult result = co_await _execute(method, param, callId);
  if (!result.isSuccess && result.canceled) co_return QflNetworkRpcResult::fail(QString(), QflNetworkRpcError::unknown, true);
  const QflRpcResult* reply = result.qfl();
  if (reply == nullptr) {
    VnLogger::info(u"[qfl_network_rpc_bridge] [setSmartNetwork] parsed result is null"_s);
    co_return QflNetworkRpcResult::fail(result.apiErrorMessage.value_or(l10n().fncMappingCommonErrorTips()));
  }
  if (!reply->success) co_return _failFromRpc(*reply, isSelfClient, u"rpc error"_s);
  if (!enable) co_return QflNetworkRpcResult::ok(false);
  const bool unreliable = QflNetworkErrorHelper::isNetworkInfoUnreliable(*reply);
  if (!reply->startSuccess() && !unreliable) co_return _failFromRpc(*reply, isSelfClient, u"start failed"_s);
  co_return QflNetworkRpcResult::ok(true, reply->virtualIp(), unreliable);
}

QflNetworkRpcResult QflNetworkRpcBridge::_failFromRpc(const QflRpcResult& reply, bool isSelfClient, const QString& stage) {
  const QString tip = QflNetworkErrorHelper::tipOf(reply, isSelfClient);
  VnLogger::info(u"[qfl_network_rpc_bridge] [setSmartNetwork] "_s + stage + u", error: "_s +
                 QString::number(reply.errorCode) + u", msg: "_s + reply.message + u", hasBusinessErrorCode: "_s +
                 (reply.hasBusinessErrorCode() ? u"true"_s : u"false"_s) + u", error_code: "_s +
                 QString::number(reply.businessErrorCode()) + u", error_message: "_s + reply.businessErrorMessage() +
                 u", errorCode: QflNetworkRpcError.unknown, tip: "_s + tip);
  QString text = tip;
  if (text.isEmpty()) text = reply.businessErrorMessage();
  if (text.isEmpty()) text = reply.message;
  if (text.isEmpty()) text = u"rpc error "_s + QString::number(reply.errorCode);
  return QflNetworkRpcResult::fail(text, QflNetworkRpcError::unknown);
}
