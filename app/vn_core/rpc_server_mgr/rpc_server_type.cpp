#include "rpc_server_type.h"

using namespace Qt::Literals::StringLiterals;

QString toString(RpcServerType type) {
  switch (type) {
    case RpcServerType::cloudStorage: return u"RpcServerType.cloudStorage"_s;
  }
  return {};
}
