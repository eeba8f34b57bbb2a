#include "facade_commands.h"

#include <QtCore/QHash>

#include <memory>
#include <stdexcept>

#include "i_rpc_login_info_receiver.h"
#include "i_vn_rc_config_model.h"
#include "service_config_file.h"
#include "vn_rpc_helperclient_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "vn_usbip_rpc_client_mgr.h"
#include "vnrc_verify_config.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::service_probe {

namespace {

std::function<void(const QJsonObject&)>& eventPrinter() {
  static std::function<void(const QJsonObject&)> printer;
  return printer;
}

void printEvent(const QJsonObject& event) {
  if (eventPrinter()) eventPrinter()(event);
}

QJsonObject loginInfoJson(const VnrcLoginInfo& info) {
  return QJsonObject{{u"account"_s, info.account},   {u"fastcode"_s, info.fastcode},
                     {u"remoteid"_s, info.remoteid}, {u"hostname"_s, info.hostname},
                     {u"hostdesc"_s, info.hostdesc}, {u"userid"_s, info.userid},
                     {u"assistance"_s, info.assistance}};
}

// The account manager's side of getRpcLoginInfo, printed.
class PrintingLoginInfoReceiver final : public IRpcLoginInfoReceiver {
 public:
  void updateRpcLoginInfo(const VnrcLoginInfo& info, bool notify) override {
    printEvent(QJsonObject{{u"updateRpcLoginInfo"_s, loginInfoJson(info)}, {u"notify"_s, notify}});
  }
};

// The settings model under the verification settings, printing every change it is asked for.
class PrintingRcConfigModel final : public IVNRcConfigModel {
 public:
  bool useCustomPassword() const override { return false; }
  bool useSystemUser() const override { return false; }
  bool curUserHavePwd() const override { return false; }
  void setUseCustomPassword(const std::optional<QString>& password, const QString& tips) override {
    printEvent(QJsonObject{{u"model"_s, u"setUseCustomPassword"_s},
                           {u"given"_s, password.has_value()},
                           {u"tips"_s, tips}});
  }
  void setUseSystemUser(bool on) override {
    printEvent(QJsonObject{{u"model"_s, u"setUseSystemUser"_s}, {u"on"_s, on}});
  }
};

[[noreturn]] void badArgument(qsizetype i, const char* what) {
  throw std::invalid_argument("argument " + std::to_string(i) + " must be " + what);
}

class Args {
 public:
  explicit Args(const QJsonArray& args) : _args(args) {}
  QString text(qsizetype i) const {
    if (!at(i).isString()) badArgument(i, "a text");
    return at(i).toString();
  }
  // An absent trailing text reads as empty (the optional property name).
  QString optionalText(qsizetype i) const { return i < _args.size() ? text(i) : QString(); }
  bool optionalBoolean(qsizetype i) const { return i < _args.size() && boolean(i); }
  qint64 integer(qsizetype i) const {
    if (!at(i).isDouble()) badArgument(i, "a number");
    return at(i).toInteger();
  }
  bool boolean(qsizetype i) const {
    if (!at(i).isBool()) badArgument(i, "a bool");
    return at(i).toBool();
  }
  QJsonObject object(qsizetype i) const {
    if (!at(i).isObject()) badArgument(i, "a map");
    return at(i).toObject();
  }
  uint32_t u32(qsizetype i) const { return static_cast<uint32_t>(integer(i)); }
  int32_t i32(qsizetype i) const { return static_cast<int32_t>(integer(i)); }

 private:
  QJsonValue at(qsizetype i) const {
    if (i >= _args.size()) throw std::invalid_argument("missing argument " + std::to_string(i));
    return _args.at(i);
  }
  const QJsonArray& _args;
};

QJsonValue propertyJson(const std::optional<ServicePropertyValue>& value) {
  if (!value) return QJsonValue::Null;
  struct Visitor {
    QJsonValue operator()(qint64 v) const { return v; }
    QJsonValue operator()(double v) const { return v; }
    QJsonValue operator()(const QString& v) const { return v; }
    QJsonValue operator()(const VN_POINT_& v) const {
      return QJsonObject{{u"x"_s, v.x}, {u"y"_s, v.y}};
    }
    QJsonValue operator()(const VN_SIZE_& v) const {
      return QJsonObject{{u"width"_s, v.width}, {u"height"_s, v.height}};
    }
    QJsonValue operator()(const VN_POSITION_& v) const {
      return QJsonObject{{u"position"_s, static_cast<qint64>(v.value)}};
    }
  };
  return std::visit(Visitor{}, *value);
}

using Command = std::function<QJsonValue(const Args&)>;

template <typename F>
Command none(F call) {
  return [call](const Args& a) -> QJsonValue {
    call(a);
    return QJsonValue::Null;
  };
}

VNRpcclientMgr& mainClient() { return VNRpcclientMgr::share(); }
VNUsbipRpcClientMgr& usbip() { return VNUsbipRpcClientMgr::share(); }

void verifyChange(const std::function<void(VnrcVerifyConfig&)>& change) {
  PrintingRcConfigModel model;
  VnrcVerifyConfig config(model);
  change(config);
}

const QHash<QString, Command>& commands() {
  static const QHash<QString, Command> table{
      // Status
      {u"isConnect"_s, [](const Args&) -> QJsonValue { return mainClient().isConnect(); }},
      {u"waitConnect"_s, [](const Args&) -> QJsonValue { return mainClient().waitConnect(); }},
      {u"getRpcLoginInfo"_s,
       [](const Args& a) -> QJsonValue {
         static const auto receiver = std::make_shared<PrintingLoginInfoReceiver>();
         mainClient().setLoginInfoReceiver(receiver);
         const auto info = mainClient().getRpcLoginInfo(a.optionalBoolean(0));
         return info ? QJsonValue(loginInfoJson(*info)) : QJsonValue(QJsonValue::Null);
       }},
      // Configuration and service control
      {u"getConfig"_s, [](const Args& a) -> QJsonValue { return mainClient().getConfig(a.text(0), a.text(1), a.text(2)); }},
      {u"setConfig"_s, [](const Args& a) -> QJsonValue { return mainClient().setConfig(a.text(0), a.text(1), a.text(2)); }},
      {u"updateConfig"_s, [](const Args& a) -> QJsonValue { return mainClient().updateConfig(static_cast<int>(a.integer(0))); }},
      {u"stopService"_s, [](const Args&) -> QJsonValue { return mainClient().stopService(); }},
      {u"switchVersion"_s, none([](const Args&) { mainClient().switchVersion(); })},
      {u"uiUpdateInstall"_s, [](const Args& a) -> QJsonValue { return mainClient().uiUpdateInstall(a.text(0)); }},
      {u"downloadBinaryFile"_s, none([](const Args& a) { mainClient().downloadBinaryFile(a.text(0), a.text(1), a.text(2), a.boolean(3)); })},
      {u"killOtherShell"_s, none([](const Args&) { mainClient().killOtherShell(); })},
      {u"sendCommand"_s, none([](const Args& a) { mainClient().sendCommand(a.text(0)); })},
      {u"writefallbackinfo"_s, [](const Args& a) -> QJsonValue { return mainClient().writefallbackinfo(a.text(0), a.text(1), a.text(2)); }},
      {u"notifyOverseasApiChanged"_s, none([](const Args& a) { mainClient().notifyOverseasApiChanged(a.text(0), a.text(1), a.text(2), a.text(3), a.text(4)); })},
      {u"setClientapiDomain"_s, none([](const Args& a) { mainClient().setClientapiDomain(a.text(0)); })},
      // Identity, sign-in and codes
      {u"getClientId"_s, [](const Args&) -> QJsonValue { return mainClient().getClientId(); }},
      {u"getSecretId"_s, [](const Args&) -> QJsonValue { return mainClient().getSecretId(); }},
      {u"getServiceLoginStatus"_s, [](const Args&) -> QJsonValue { return mainClient().getServiceLoginStatus(); }},
      {u"loginWithConfig"_s, [](const Args&) -> QJsonValue { return mainClient().loginWithConfig(); }},
      {u"logoutNodisconnectplugin"_s, [](const Args&) -> QJsonValue { return mainClient().logoutNodisconnectplugin(); }},
      {u"reLogin"_s, none([](const Args&) { mainClient().reLogin(); })},
      {u"reloginControled"_s, none([](const Args&) { mainClient().reloginControled(); })},
      {u"unbind"_s, [](const Args& a) -> QJsonValue { return mainClient().unbind(a.boolean(0)); }},
      {u"refreshDeviceVerifyCode"_s, none([](const Args& a) { mainClient().refreshDeviceVerifyCode(a.text(0)); })},
      {u"refreshChangeControlCode"_s, [](const Args& a) -> QJsonValue { return mainClient().refreshChangeControlCode(a.text(0)); }},
      {u"refreshProjectionCode"_s, [](const Args& a) -> QJsonValue { return mainClient().refreshProjectionCode(a.text(0), a.text(1), a.text(2), a.text(3)); }},
      {u"updateFastcodeTemporaryControl"_s, none([](const Args& a) { mainClient().updateFastcodeTemporaryControl(a.boolean(0)); })},
      {u"seAuthMode"_s, none([](const Args& a) { mainClient().seAuthMode(a.boolean(0)); })},
      {u"getCreditQrcode"_s, [](const Args&) -> QJsonValue { return mainClient().getCreditQrcode(); }},
      {u"notifyRefreshCreditQrcode"_s, none([](const Args& a) { mainClient().notifyRefreshCreditQrcode(a.boolean(0)); })},
      {u"registerOtpParams"_s, none([](const Args& a) { mainClient().registerOtpParams(a.text(0), a.i32(1), a.integer(2), a.integer(3)); })},
      {u"isSupportExtendscreen"_s, [](const Args&) -> QJsonValue { return mainClient().isSupportExtendscreen(); }},
      {u"rediscoveryWakeup"_s, [](const Args&) -> QJsonValue { return mainClient().rediscoveryWakeup(); }},
      {u"getServiceProperty"_s, [](const Args& a) -> QJsonValue { return propertyJson(mainClient().getServiceProperty(a.i32(0), a.optionalText(1))); }},
      // Controlled side
      {u"responseRemoteControlRequest"_s, [](const Args& a) -> QJsonValue { return mainClient().responseRemoteControlRequest(a.u32(0), a.u32(1), a.boolean(2), a.boolean(3), a.boolean(4)); }},
      {u"sendWinUserControlResponse"_s, [](const Args& a) -> QJsonValue { return mainClient().sendWinUserControlResponse(a.u32(0), a.u32(1)); }},
      {u"sendChangeControlResponse"_s, [](const Args& a) -> QJsonValue { return mainClient().sendChangeControlResponse(a.u32(0), a.i32(1)); }},
      {u"setAcceptRejectMouseKey"_s, [](const Args& a) -> QJsonValue { return mainClient().setAcceptRejectMouseKey(a.u32(0), a.u32(1)); }},
      {u"saveControlPermission"_s, [](const Args& a) -> QJsonValue { return mainClient().saveControlPermission(a.u32(0), a.u32(1)); }},
      {u"updateControlPermission"_s, [](const Args& a) -> QJsonValue { return mainClient().updateControlPermission(a.u32(0), a.u32(1)); }},
      {u"sendVoiceResponse"_s, [](const Args& a) -> QJsonValue { return mainClient().sendVoiceResponse(a.u32(0), a.i32(1)); }},
      {u"saveVoiceParam"_s, [](const Args& a) -> QJsonValue { return mainClient().saveVoiceParam(a.u32(0), a.i32(1)); }},
      {u"sendChatMessage"_s, [](const Args& a) -> QJsonValue { return mainClient().sendChatMessage(a.u32(0), a.text(1)); }},
      {u"stopPlugin"_s, [](const Args& a) -> QJsonValue { return mainClient().stopPlugin(a.i32(0)); }},
      {u"notifyControlStatus"_s, none([](const Args& a) { mainClient().notifyControlStatus(a.boolean(0)); })},
      {u"setRiskInfo"_s, [](const Args& a) -> QJsonValue { return mainClient().setRiskInfo(a.text(0), a.text(1), a.text(2)); }},
      {u"sendRemoteupdateResponse"_s, [](const Args& a) -> QJsonValue { return mainClient().sendRemoteupdateResponse(a.u32(0)); }},
      {u"sendOpenClientCloudDiskResponse"_s, [](const Args& a) -> QJsonValue { return mainClient().sendOpenClientCloudDiskResponse(a.u32(0), a.boolean(1)); }},
      // Security, reports and credentials
      {u"getSensitiveProcess"_s, [](const Args& a) -> QJsonValue { return mainClient().getSensitiveProcess(a.boolean(0)); }},
      {u"getSensitiveProcessInfo"_s, [](const Args&) -> QJsonValue { return mainClient().getSensitiveProcessInfo(); }},
      {u"clearSensitiveProcess"_s, none([](const Args& a) { mainClient().clearSensitiveProcess(a.boolean(0)); })},
      {u"sendtoWrongProcess"_s, none([](const Args& a) { mainClient().sendtoWrongProcess(a.text(0), a.text(1)); })},
      {u"uploadLocalAppsInfo"_s, none([](const Args& a) { mainClient().uploadLocalAppsInfo(a.text(0)); })},
      {u"uploadWallpaper"_s, none([](const Args& a) { mainClient().uploadWallpaper(a.text(0)); })},
      {u"updatePrimaryScreen"_s, none([](const Args& a) { mainClient().updatePrimaryScreen(a.i32(0), a.i32(1)); })},
      {u"addCredForSystem"_s, none([](const Args& a) { mainClient().addCredForSystem(a.text(0), a.text(1), a.text(2)); })},
      {u"readCredForSystem"_s, [](const Args& a) -> QJsonValue { return mainClient().readCredForSystem(a.text(0), a.text(1)); }},
      {u"deleteCredForSystem"_s, none([](const Args& a) { mainClient().deleteCredForSystem(a.text(0), a.text(1)); })},
      // Partner products
      {u"pluginStartQfl"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginStartQfl(a.text(0)); }},
      {u"pluginStopQfl"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginStopQfl(a.text(0)); }},
      {u"pluginStateQfl"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginStateQfl(a.text(0)); }},
      {u"pluginStartFnc"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginStartFnc(a.text(0)); }},
      {u"pluginStopFnc"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginStopFnc(a.text(0)); }},
      {u"pluginMappingCreateFnc"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginMappingCreateFnc(a.text(0)); }},
      {u"pluginMappingListFnc"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginMappingListFnc(a.text(0)); }},
      {u"pluginMappingUpdateFnc"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginMappingUpdateFnc(a.text(0)); }},
      {u"pluginMappingDeleteFnc"_s, [](const Args& a) -> QJsonValue { return mainClient().pluginMappingDeleteFnc(a.text(0)); }},
      // USB over IP and the helper client
      {u"startUsbipClient"_s, [](const Args&) -> QJsonValue { return usbip().startUsbipClient(); }},
      {u"usbip.startPlugin"_s, [](const Args& a) -> QJsonValue { return usbip().startPlugin(a.object(0), a.text(1), a.text(2)); }},
      {u"usbip.stopPlugin"_s, [](const Args& a) -> QJsonValue { return usbip().stopPlugin(a.text(0)); }},
      {u"mapDevice"_s, none([](const Args& a) { usbip().mapDevice(a.text(0), a.text(1)); })},
      {u"updateDeviceStatus"_s, none([](const Args& a) { usbip().updateDeviceStatus(a.text(0), static_cast<int>(a.integer(1))); })},
      {u"updateDevOwnerProcessId"_s, none([](const Args& a) { usbip().updateDevOwnerProcessId(a.text(0), static_cast<int>(a.integer(1))); })},
      {u"updateDevPerf"_s, none([](const Args& a) { usbip().updateDevPerf(a.text(0)); })},
      {u"getDeviceStatus"_s, [](const Args&) -> QJsonValue { return usbip().getDeviceStatus(); }},
      {u"setService"_s, none([](const Args& a) { VNRpcHelperclientMgr::share().setService(a.boolean(0)); })},
      // Configuration access and the verification settings
      {u"getConfigFromService"_s, [](const Args& a) -> QJsonValue { return getConfigFromService(a.text(0), a.text(1), a.text(2)); }},
      {u"setConfigToService"_s, [](const Args& a) -> QJsonValue { return setConfigToService(a.text(0), a.text(1), a.text(2)); }},
      {u"verify.setUseCustomPassword"_s, none([](const Args& a) {
         const std::optional<QString> password = a.optionalText(0).isEmpty() ? std::nullopt : std::optional<QString>(a.text(0));
         verifyChange([&](VnrcVerifyConfig& config) { config.setUseCustomPassword(password); });
       })},
      {u"verify.setUseSystemUser"_s, none([](const Args& a) {
         const bool on = a.boolean(0);
         verifyChange([on](VnrcVerifyConfig& config) { config.setUseSystemUser(on); });
       })},
  };
  return table;
}

}  // namespace

void setFacadeEventPrinter(std::function<void(const QJsonObject&)> printer) {
  eventPrinter() = std::move(printer);
}

bool isFacadeCommand(const QString& name) { return commands().contains(name); }

QJsonObject runFacadeCommand(const QString& name, const QJsonArray& args) {
  const auto command = commands().constFind(name);
  if (command == commands().constEnd()) {
    return QJsonObject{{u"op"_s, name}, {u"error"_s, u"unknown operation"_s}};
  }
  try {
    return QJsonObject{{u"op"_s, name}, {u"result"_s, (*command)(Args(args))}};
  } catch (const std::exception& error) {
    return QJsonObject{{u"op"_s, name}, {u"error"_s, QString::fromUtf8(error.what())}};
  }
}

}  // namespace vn::service_probe
