#include "rpc_connect_status.h"

using namespace Qt::Literals::StringLiterals;

QString toString(RpcConnectStatus status) {
  switch (status) {
    case RpcConnectStatus::connecting:
      return u"RpcConnectStatus.connecting"_s;
    case RpcConnectStatus::reconnecting:
      return u"RpcConnectStatus.reconnecting"_s;
    case RpcConnectStatus::logging:
      return u"RpcConnectStatus.logging"_s;
    case RpcConnectStatus::success:
      return u"RpcConnectStatus.success"_s;
    case RpcConnectStatus::failed:
      return u"RpcConnectStatus.failed"_s;
  }
  return u"RpcConnectStatus.failed"_s;
}
