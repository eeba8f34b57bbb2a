// ExtensionVNRpcclientFunction on VNRpcclientMgr: the main client's service functions for the
// configuration file, service control, this device's identity, sign-in and codes.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "native_utf8.h"
#include "rpc_facade_support.h"
#include "vn_rpc_client_interface.h"
#include "vn_rpcclient_mgr.h"

using vn::c_adapter::NativeUtf8;

namespace {

constexpr uint32_t kMainWaitConnectMs = 1000;
// The version switch always asks for the other client version.
constexpr int kSwitchToOtherVersion = 1;
constexpr size_t kChangeControlCodeBufferSize = 256;

}  // namespace

bool VNRpcclientMgr::waitConnect() {
  if (!supportRpc()) {
    return false;
  }
  return rpcInterface().wait_connect(nativeIndex(), kMainWaitConnectMs);
}

QString VNRpcclientMgr::getConfig(const QString& section, const QString& key,
                                  const QString& defaultValue) {
  return _rpcGuard(*this, QString(), [&] {
    const NativeUtf8 nSection(section), nKey(key), nDefault(defaultValue);
    return _releaseRpcString(
        *this, rpcInterface().get_config(nativeIndex(), nSection.get(), nKey.get(), nDefault.get()));
  });
}

int VNRpcclientMgr::setConfig(const QString& section, const QString& key, const QString& value) {
  return _rpcGuard(*this, 0, [&] {
    const NativeUtf8 nSection(section), nKey(key), nValue(value);
    return rpcInterface().set_config(nativeIndex(), nSection.get(), nKey.get(), nValue.get());
  });
}

bool VNRpcclientMgr::updateConfig(int kind) {
  return _rpcGuard(*this, false, [&] { return rpcInterface().update_config(nativeIndex(), kind); });
}

bool VNRpcclientMgr::stopService() {
  return _rpcGuard(*this, false, [&] { return rpcInterface().stop_service(nativeIndex()); });
}

void VNRpcclientMgr::switchVersion() {
  _rpcVoidGuard(*this, [&] { rpcInterface().switch_version(nativeIndex(), kSwitchToOtherVersion); });
}

bool VNRpcclientMgr::uiUpdateInstall(const QString& installerPath) {
  return _rpcGuard(*this, false, [&] {
    const NativeUtf8 nPath(installerPath);
    return rpcInterface().ui_update_install(nativeIndex(), nPath.get());
  });
}

void VNRpcclientMgr::downloadBinaryFile(const QString& fileName, const QString& version,
                                        const QString& targetFolder, bool flag) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nName(fileName), nVersion(version), nFolder(targetFolder);
    rpcInterface().download_binary_file(nativeIndex(), nName.get(), nVersion.get(), nFolder.get(),
                                        flag);
  });
}

void VNRpcclientMgr::killOtherShell() {
  _rpcVoidGuard(*this, [&] { rpcInterface().kill_other_shell(nativeIndex()); });
}

void VNRpcclientMgr::sendCommand(const QString& command) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nCommand(command);
    rpcInterface().send_command(nativeIndex(), nCommand.get());
  });
}

bool VNRpcclientMgr::writefallbackinfo(const QString& a, const QString& b, const QString& c) {
  const NativeUtf8 nA(a), nB(b), nC(c);
  return rpcInterface().write_fallback_info(nativeIndex(), nA.get(), nB.get(), nC.get());
}

void VNRpcclientMgr::notifyOverseasApiChanged(const QString& productApi,
                                              const QString& clientApi,
                                              const QString& clientApiServer,
                                              const QString& secondClientApiServer,
                                              const QString& userApiServer) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nProduct(productApi), nClient(clientApi), nServer(clientApiServer),
        nSecond(secondClientApiServer), nUser(userApiServer);
    rpcInterface().notify_server_change_api(nativeIndex(), nProduct.get(), nClient.get(),
                                            nServer.get(), nSecond.get(), nUser.get());
  });
}

void VNRpcclientMgr::setClientapiDomain(const QString& domain) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nDomain(domain);
    rpcInterface().set_clientapi_domain(nativeIndex(), nDomain.get());
  });
}

QString VNRpcclientMgr::getClientId() {
  return _rpcGuard(*this, QString(),
                   [&] { return copyRpcString(rpcInterface().get_client_id(nativeIndex())); });
}

QString VNRpcclientMgr::getSecretId() {
  return _rpcGuard(*this, QString(),
                   [&] { return copyRpcString(rpcInterface().get_secret_id(nativeIndex())); });
}

int32_t VNRpcclientMgr::getServiceLoginStatus() {
  return _rpcGuard(*this, int32_t{0}, [&] { return rpcInterface().get_logon_status(nativeIndex()); });
}

bool VNRpcclientMgr::loginWithConfig() {
  return _rpcGuard(*this, false, [&] { return rpcInterface().login_with_config(nativeIndex()); });
}

bool VNRpcclientMgr::logoutNodisconnectplugin() {
  return _rpcGuard(*this, false,
                   [&] { return rpcInterface().logout_nodisconnectplugin(nativeIndex()); });
}

void VNRpcclientMgr::reLogin() {
  _rpcVoidGuard(*this, [&] { rpcInterface().relogin(nativeIndex()); });
}

void VNRpcclientMgr::reloginControled() {
  _rpcVoidGuard(*this, [&] { rpcInterface().relogin_controled(nativeIndex()); });
}

bool VNRpcclientMgr::unbind(bool clearPassword) {
  return _rpcGuard(*this, false,
                   [&] { return rpcInterface().unbind(nativeIndex(), clearPassword); });
}

void VNRpcclientMgr::refreshDeviceVerifyCode(const QString& text) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nText(text);
    rpcInterface().refresh_identifycode(nativeIndex(), nText.get());
  });
}

QString VNRpcclientMgr::refreshChangeControlCode(const QString& text) {
  // Zero-filled, so a library that writes nothing still leaves a terminated text; the last byte
  // is never handed out for writing past it.
  const std::unique_ptr<char, decltype(&std::free)> buffer(
      static_cast<char*>(std::calloc(kChangeControlCodeBufferSize, 1)), &std::free);
  if (!buffer) {
    throw std::bad_alloc();
  }
  const NativeUtf8 nText(text);
  if (!rpcInterface().refresh_change_control_code(nativeIndex(), nText.get(), buffer.get())) {
    return QString();
  }
  buffer.get()[kChangeControlCodeBufferSize - 1] = '\0';
  return QString::fromUtf8(buffer.get());
}

bool VNRpcclientMgr::refreshProjectionCode(const QString& hostAddress,
                                           const QString& serverAddress, const QString& extra,
                                           const QString& newServer) {
  return _rpcGuard(*this, false, [&] {
    const NativeUtf8 nHost(hostAddress), nServer(serverAddress), nExtra(extra),
        nNewServer(newServer);
    return rpcInterface().refresh_projection_code(nativeIndex(), nHost.get(), nServer.get(),
                                                  nExtra.get(), nNewServer.get());
  });
}

void VNRpcclientMgr::updateFastcodeTemporaryControl(bool on) {
  _rpcVoidGuard(*this,
                [&] { rpcInterface().update_fastcode_temporary_control(nativeIndex(), on); });
}

void VNRpcclientMgr::seAuthMode(bool on) {
  _rpcVoidGuard(*this, [&] { rpcInterface().set_auth_mode(nativeIndex(), on); });
}

QString VNRpcclientMgr::getCreditQrcode() {
  return _rpcGuard(*this, QString(), [&] {
    return _releaseRpcString(*this, rpcInterface().get_credit_qrcode(nativeIndex()));
  });
}

void VNRpcclientMgr::notifyRefreshCreditQrcode(bool on) {
  _rpcVoidGuard(*this,
                [&] { rpcInterface().notify_refresh_credit_qrcode(nativeIndex(), on ? 1u : 0u); });
}

void VNRpcclientMgr::registerOtpParams(const QString& text, int32_t a, int64_t b, int64_t c) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nText(text);
    rpcInterface().register_otp_params(nativeIndex(), nText.get(), a, b, c);
  });
}

int VNRpcclientMgr::isSupportExtendscreen() {
  return _rpcGuard(*this, -1, [&] { return rpcInterface().is_support_extendscreen(nativeIndex()); });
}

bool VNRpcclientMgr::rediscoveryWakeup() {
  return _rpcGuard(*this, false, [&] { return rpcInterface().rediscover_wakeup(nativeIndex()); });
}
