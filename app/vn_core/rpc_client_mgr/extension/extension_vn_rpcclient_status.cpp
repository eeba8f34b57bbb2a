// ExtensionVNRpcclientStatus on VNRpcclientMgr: the main client's start and connection test, and
// the service's sign-in record.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "dynamic_library.h"
#include "rpc_facade_support.h"
#include "vn_logger.h"
#include "vn_rpc_client_interface.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kMainEndpoint = "16308";
constexpr int32_t kAssistancePropertyId = 11;
constexpr uint32_t kLoginInfoWaitMs = 1000;

}  // namespace

bool VNRpcclientMgr::start() {
  if (!supportRpc()) {
    return false;
  }
  return rpcInterface().start(nativeIndex(), kMainEndpoint);
}

bool VNRpcclientMgr::isConnect() {
  if (!supportRpc()) {
    return false;
  }
  // Every settings read asks this first: an installation without a loadable service library
  // has no service to be connected to, and must fall back to defaults instead of failing.
  try {
    return rpcInterface().is_connect(nativeIndex());
  } catch (const vn::c_adapter::LibraryOpenError& error) {
    VnLogger::error(u"[vn_rpcclient_mgr] [isConnect] service library unavailable"_s, error);
  } catch (const vn::c_adapter::SymbolLookupError& error) {
    VnLogger::error(u"[vn_rpcclient_mgr] [isConnect] service library unavailable"_s, error);
  }
  return false;
}

std::optional<VnrcLoginInfo> VNRpcclientMgr::getRpcLoginInfo(bool isUpdateLogininfo) {
  if (!supportRpc() || !isConnect()) {
    return std::nullopt;
  }
  VNRpcClientInterface& rpc = rpcInterface();
  // Without a record the service has not said otherwise, so assistance counts as on.
  bool assistance = true;
  if (VN_PropertyParam_* record =
          rpc.get_service_property(nativeIndex(), kAssistancePropertyId, nullptr)) {
    assistance = record->data.asInt32 == 1;
    rpc.vn_rpc_client_release_vnparam(record);
  }
  const char* text = rpc.get_login_info(nativeIndex(), kLoginInfoWaitMs);
  if (text == nullptr) {
    return std::nullopt;
  }
  QJsonObject map = QJsonDocument::fromJson(copyRpcString(text).toUtf8()).object();
  const QJsonValue fastcode = map.value("fastcode"_L1);
  // The service keeps the partner ID behind a one-letter prefix.
  if (fastcode.isString() && !fastcode.toString().isEmpty()) {
    map.insert(u"fastcode"_s, fastcode.toString().mid(1));
  }
  VnrcLoginInfo info = VnrcLoginInfo::fromJson(map);
  info.assistance = assistance;
  if (const std::shared_ptr<IRpcLoginInfoReceiver> receiver = _loginInfoReceiver.lock()) {
    receiver->updateRpcLoginInfo(info, isUpdateLogininfo);
  }
  return info;
}
