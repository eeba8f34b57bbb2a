#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <optional>

#include "i_rpc_login_info_receiver.h"
#include "service_property_value.h"
#include "vn_owned_rpc_client_mgr_base.h"
#include "vnrc_login_info.h"

// The main service client (endpoint "16308"), created at the engine's start-up and stopped at
// exit. Its status and function operations are defined in extension files of their own.
class VNRpcclientMgr final : public VnOwnedRpcClientMgrBase {
 public:
  static VNRpcclientMgr& share();

  // Stops the RPC library (and closes its port) when the link is supported; run at exit after
  // the clients were stopped.
  void unInitRpcClient();

  // ExtensionVNRpcclientStatus (extension/extension_vn_rpcclient_status.cpp)
  // start(index, "16308"); false when the link is unsupported.
  bool start();
  // is_connect(index); false when the link is unsupported. Every configuration access asks it.
  bool isConnect();
  // The service's sign-in record: null when the link is off, the client is not connected or the
  // service gives no text. Assistance is on unless property 11 holds a value other than 1; the
  // partner ID loses the service's one-letter prefix. The record goes to the login-info receiver
  // (listeners notified when `isUpdateLogininfo`) before it is returned.
  std::optional<VnrcLoginInfo> getRpcLoginInfo(bool isUpdateLogininfo = false);

  // The account manager that keeps the record getRpcLoginInfo reads; none until one is set.
  void setLoginInfoReceiver(std::weak_ptr<IRpcLoginInfoReceiver> receiver) {
    _loginInfoReceiver = std::move(receiver);
  }

  // ExtensionVNRpcclientFunction (extension/extension_vn_rpcclient_function.cpp and, for the
  // service property, extension_vn_rpcclient_property.cpp)
  // wait_connect(index, 1000): whether the client connected within a second; blocks that long.
  bool waitConnect();
  // Unless said otherwise: guarded by the link flag, with the default named here; texts are
  // passed as UTF-8 copies freed after the call; "released" texts are given back to the library.
  // Configuration and service control.
  // Released; "".
  QString getConfig(const QString& section, const QString& key, const QString& defaultValue);
  int setConfig(const QString& section, const QString& key, const QString& value);  // 0
  bool updateConfig(int kind);  // false
  bool stopService();           // false
  void switchVersion();         // switch_version(index, 1)
  bool uiUpdateInstall(const QString& installerPath);  // false
  void downloadBinaryFile(const QString& fileName, const QString& version,
                          const QString& targetFolder, bool flag);
  void killOtherShell();
  void sendCommand(const QString& command);
  // Not guarded: the library is called whatever the link flag says.
  bool writefallbackinfo(const QString& a, const QString& b, const QString& c);
  void notifyOverseasApiChanged(const QString& productApi, const QString& clientApi,
                                const QString& clientApiServer,
                                const QString& secondClientApiServer,
                                const QString& userApiServer);
  void setClientapiDomain(const QString& domain);
  // This device's identity, sign-in and codes.
  QString getClientId();  // not released; ""
  QString getSecretId();  // not released; ""
  int32_t getServiceLoginStatus();  // 0; 1 means signed in
  bool loginWithConfig();           // false
  bool logoutNodisconnectplugin();  // false
  void reLogin();
  void reloginControled();
  bool unbind(bool clearPassword);  // false
  void refreshDeviceVerifyCode(const QString& text);
  // Not guarded: the code the library writes into a 256-byte buffer, "" when it answers false.
  QString refreshChangeControlCode(const QString& text);
  bool refreshProjectionCode(const QString& hostAddress, const QString& serverAddress,
                             const QString& extra, const QString& newServer);  // false
  void updateFastcodeTemporaryControl(bool on);
  void seAuthMode(bool on);
  QString getCreditQrcode();  // released; ""
  void notifyRefreshCreditQrcode(bool on);
  void registerOtpParams(const QString& text, int32_t a, int64_t b, int64_t c);
  int isSupportExtendscreen();  // -1; 1 means yes
  bool rediscoveryWakeup();     // false
  // Null when the link is off, the client is not connected, the library gives no record or the
  // tag is unknown; the record is given back whenever there is one. An empty name goes as null.
  std::optional<ServicePropertyValue> getServiceProperty(int32_t id, const QString& name = {});

  // ExtensionVNRpcclientFunction, controlled side (extension/extension_vn_rpcclient_controlled.cpp)
  // Every bool answer defaults to false, every text to "".
  bool responseRemoteControlRequest(uint32_t session, uint32_t answer, bool option1, bool option2,
                                    bool option3);
  bool sendWinUserControlResponse(uint32_t session, uint32_t answer);
  bool sendChangeControlResponse(uint32_t session, int32_t answer);
  bool setAcceptRejectMouseKey(uint32_t session, uint32_t answerBits);
  bool saveControlPermission(uint32_t session, uint32_t permissionBits);
  bool updateControlPermission(uint32_t session, uint32_t permissionBits);
  bool sendVoiceResponse(uint32_t session, int32_t answer);
  bool saveVoiceParam(uint32_t session, int32_t value);
  bool sendChatMessage(uint32_t session, const QString& text);
  bool stopPlugin(int session);
  void notifyControlStatus(bool hasControl);
  bool setRiskInfo(const QString& riskKey, const QString& riskText, const QString& riskLevelJson);
  bool sendRemoteupdateResponse(uint32_t answer);  // send_remoteupdate_response(index, answer, 1)
  bool sendOpenClientCloudDiskResponse(uint32_t session, bool success);
  // Security, reports and stored credentials.
  QString getSensitiveProcess(bool flag);  // released
  QString getSensitiveProcessInfo();       // released
  void clearSensitiveProcess(bool flag);
  void sendtoWrongProcess(const QString& a, const QString& b);
  void uploadLocalAppsInfo(const QString& json);
  void uploadWallpaper(const QString& path);
  void updatePrimaryScreen(int32_t width, int32_t height);
  void addCredForSystem(const QString& a, const QString& b, const QString& c);
  QString readCredForSystem(const QString& a, const QString& b);  // released
  void deleteCredForSystem(const QString& a, const QString& b);
  // Partner products: the request's JSON in, the service's answer out (released).
  QString pluginStartQfl(const QString& json);
  QString pluginStopQfl(const QString& json);
  QString pluginStateQfl(const QString& json);
  QString pluginStartFnc(const QString& json);
  QString pluginStopFnc(const QString& json);
  QString pluginMappingCreateFnc(const QString& json);
  QString pluginMappingListFnc(const QString& json);
  QString pluginMappingUpdateFnc(const QString& json);
  QString pluginMappingDeleteFnc(const QString& json);

 private:
  VNRpcclientMgr() = default;

  std::weak_ptr<IRpcLoginInfoReceiver> _loginInfoReceiver;
};
