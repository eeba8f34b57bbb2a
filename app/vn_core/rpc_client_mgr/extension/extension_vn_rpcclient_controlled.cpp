// ExtensionVNRpcclientFunction on VNRpcclientMgr: answers of the controlled side to incoming
// sessions, security and report functions, stored credentials and the partner-product calls.

#include "native_utf8.h"
#include "rpc_facade_support.h"
#include "vn_rpc_client_interface.h"
#include "vn_rpcclient_mgr.h"

using vn::c_adapter::NativeUtf8;

namespace {

// The remote update answer always carries this third argument.
constexpr uint32_t kRemoteUpdateResponseFlag = 1;

uint32_t flag(bool on) { return on ? 1u : 0u; }

}  // namespace

bool VNRpcclientMgr::responseRemoteControlRequest(uint32_t session, uint32_t answer, bool option1,
                                                  bool option2, bool option3) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().send_control_response2(nativeIndex(), session, answer, flag(option1),
                                                 flag(option2), flag(option3));
  });
}

bool VNRpcclientMgr::sendWinUserControlResponse(uint32_t session, uint32_t answer) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().send_win_user_control_response(nativeIndex(), session, answer);
  });
}

bool VNRpcclientMgr::sendChangeControlResponse(uint32_t session, int32_t answer) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().send_change_control_response(nativeIndex(), session, answer);
  });
}

bool VNRpcclientMgr::setAcceptRejectMouseKey(uint32_t session, uint32_t answerBits) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().acceptrefuse_kmauthor_response(nativeIndex(), session, answerBits);
  });
}

bool VNRpcclientMgr::saveControlPermission(uint32_t session, uint32_t permissionBits) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().save_serverauth_param(nativeIndex(), session, permissionBits);
  });
}

bool VNRpcclientMgr::updateControlPermission(uint32_t session, uint32_t permissionBits) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().update_ctrlauthor_desktop(nativeIndex(), session, permissionBits);
  });
}

bool VNRpcclientMgr::sendVoiceResponse(uint32_t session, int32_t answer) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().send_voice_response(nativeIndex(), session, answer);
  });
}

bool VNRpcclientMgr::saveVoiceParam(uint32_t session, int32_t value) {
  return _rpcGuard(*this, false,
                   [&] { return rpcInterface().save_voice_param(nativeIndex(), session, value); });
}

bool VNRpcclientMgr::sendChatMessage(uint32_t session, const QString& text) {
  return _rpcGuard(*this, false, [&] {
    const NativeUtf8 nText(text);
    return rpcInterface().send_chat_message(nativeIndex(), session, nText.get());
  });
}

bool VNRpcclientMgr::stopPlugin(int session) {
  return _rpcGuard(*this, false,
                   [&] { return rpcInterface().stop_plugin(nativeIndex(), session); });
}

void VNRpcclientMgr::notifyControlStatus(bool hasControl) {
  _rpcVoidGuard(*this,
                [&] { rpcInterface().notify_server_hascontrol(nativeIndex(), hasControl); });
}

bool VNRpcclientMgr::setRiskInfo(const QString& riskKey, const QString& riskText,
                                 const QString& riskLevelJson) {
  return _rpcGuard(*this, false, [&] {
    const NativeUtf8 nKey(riskKey), nText(riskText), nLevel(riskLevelJson);
    return rpcInterface().set_risk_info(nativeIndex(), nKey.get(), nText.get(), nLevel.get());
  });
}

bool VNRpcclientMgr::sendRemoteupdateResponse(uint32_t answer) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().send_remoteupdate_response(nativeIndex(), answer,
                                                     kRemoteUpdateResponseFlag);
  });
}

bool VNRpcclientMgr::sendOpenClientCloudDiskResponse(uint32_t session, bool success) {
  return _rpcGuard(*this, false, [&] {
    return rpcInterface().send_client_open_cloud_disk_response(nativeIndex(), session,
                                                               flag(success));
  });
}

QString VNRpcclientMgr::getSensitiveProcess(bool flagValue) {
  return _rpcGuard(*this, QString(), [&] {
    return _releaseRpcString(*this, rpcInterface().get_sensitive_process(nativeIndex(), flagValue));
  });
}

QString VNRpcclientMgr::getSensitiveProcessInfo() {
  return _rpcGuard(*this, QString(), [&] {
    return _releaseRpcString(*this, rpcInterface().get_sensitive_process_info(nativeIndex()));
  });
}

void VNRpcclientMgr::clearSensitiveProcess(bool flagValue) {
  _rpcVoidGuard(*this,
                [&] { rpcInterface().clear_sensitive_process(nativeIndex(), flagValue); });
}

void VNRpcclientMgr::sendtoWrongProcess(const QString& a, const QString& b) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nA(a), nB(b);
    rpcInterface().sendto_wrong_process(nativeIndex(), nA.get(), nB.get());
  });
}

void VNRpcclientMgr::uploadLocalAppsInfo(const QString& json) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nJson(json);
    rpcInterface().upload_local_apps_info(nativeIndex(), nJson.get());
  });
}

void VNRpcclientMgr::uploadWallpaper(const QString& path) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nPath(path);
    rpcInterface().upload_wallerpaper(nativeIndex(), nPath.get());
  });
}

void VNRpcclientMgr::updatePrimaryScreen(int32_t width, int32_t height) {
  _rpcVoidGuard(*this,
                [&] { rpcInterface().update_primary_screen(nativeIndex(), width, height); });
}

void VNRpcclientMgr::addCredForSystem(const QString& a, const QString& b, const QString& c) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nA(a), nB(b), nC(c);
    rpcInterface().add_cred_for_system(nativeIndex(), nA.get(), nB.get(), nC.get());
  });
}

QString VNRpcclientMgr::readCredForSystem(const QString& a, const QString& b) {
  return _rpcGuard(*this, QString(), [&] {
    const NativeUtf8 nA(a), nB(b);
    return _releaseRpcString(*this,
                             rpcInterface().read_cred_for_system(nativeIndex(), nA.get(), nB.get()));
  });
}

void VNRpcclientMgr::deleteCredForSystem(const QString& a, const QString& b) {
  _rpcVoidGuard(*this, [&] {
    const NativeUtf8 nA(a), nB(b);
    rpcInterface().delete_cred_for_system(nativeIndex(), nA.get(), nB.get());
  });
}

// The nine partner-product calls share one shape: one JSON text in, a released text out.
#define VN_PARTNER_CALL(Operation, symbol)                                               \
  QString VNRpcclientMgr::Operation(const QString& json) {                               \
    return _rpcGuard(*this, QString(), [&] {                                             \
      const NativeUtf8 nJson(json);                                                      \
      return _releaseRpcString(*this, rpcInterface().symbol(nativeIndex(), nJson.get())); \
    });                                                                                  \
  }

VN_PARTNER_CALL(pluginStartQfl, plugin_start_qfl)
VN_PARTNER_CALL(pluginStopQfl, plugin_stop_qfl)
VN_PARTNER_CALL(pluginStateQfl, plugin_state_qfl)
VN_PARTNER_CALL(pluginStartFnc, plugin_start_fnc)
VN_PARTNER_CALL(pluginStopFnc, plugin_stop_fnc)
VN_PARTNER_CALL(pluginMappingCreateFnc, plugin_mapping_create_fnc)
VN_PARTNER_CALL(pluginMappingListFnc, plugin_mapping_list_fnc)
VN_PARTNER_CALL(pluginMappingUpdateFnc, plugin_mapping_update_fnc)
VN_PARTNER_CALL(pluginMappingDeleteFnc, plugin_mapping_delete_fnc)

#undef VN_PARTNER_CALL
