#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "plugin_execute_result.h"
#include "qfl_network_state.h"

// The three networking methods through the sign-in guard.
class QflNetworkRpcBridge final {
 public:
  using Execute = std::function<QCoro::Task<PluginExecuteResult>(QString method, QString param,
                                                                 std::optional<QString> remoteId)>;
  static QflNetworkRpcBridge& share();
  // An empty function puts the sign-in guard back.
  void setExecute(Execute execute);

  QCoro::Task<QflNetworkRpcResult> querySmartNetwork(bool isSelfClient, QString remoteId);
  QCoro::Task<QflNetworkRpcResult> setSmartNetwork(bool enable, bool isSelfClient, QString remoteId);

  static bool _isQflOff(const QflRpcResult& reply);
  static QflNetworkRpcResult _failFromRpc(const QflRpcResult& reply, bool isSelfClient, const QString& stage);

 private:
  QflNetworkRpcBridge();
  Execute _execute;
};
