#include "vn_plugin_connector.h"

#include <QtCore/QVariantMap>

#include "connector_wrapper.h"
#include "desktop_upload_event_handler.h"
#include "plugin_mgr_p.h"
#include "time_source.h"
#include "upload_log_event_manager.h"
#include "vn_host.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;

VNPluginConnector::VNPluginConnector(std::shared_ptr<VNHost> host, PluginType type,
                                     std::shared_ptr<ConnectorWrapper> wrapper, std::optional<qint64> pluginid)
    : pluginid(pluginid), _host(std::move(host)), _type(type), _wrapper(std::move(wrapper)) {}

VNPluginConnector::~VNPluginConnector() = default;

QString VNPluginConnector::remoteId() const { return _host ? _host->remoteId() : QString(); }

void VNPluginConnector::_pluginPluginStateModify(PluginState state, std::optional<PluginError> newError) {
  error = std::move(newError);
  setState(state);
}

void VNPluginConnector::cancelRequest() {
  if (_host) VnPluginMgrServices::instance().cancelRequest(*_host);
}

QString VNPluginConnector::toString() const {
  return u"VNPluginConnector(type: "_s + ::toString(_type) + u", remoteId: "_s + remoteId() + u", state: "_s +
         ::toString(_state) + u", errCode: "_s + (error ? QString::number(error->errCode()) : u"null"_s) + u")"_s;
}

QCoro::Task<VNPluginConnector::LoginIdentity> VNPluginConnector::loginIdentity(bool accountFallback,
                                                                                bool helperValues) {
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  const bool helper = helperValues && services.isHelperMode();
  LoginIdentity identity;
  identity.localFastcode = helper ? services.helperLoginValue(u"local_fastcode"_s) : services.localFastcode();
  if (helper) {
    auto account = services.installConfigValue(u"account"_s);
    identity.account = (co_await std::move(account)).value_or(QString());
    identity.userid = services.helperLoginValue(u"owner_id"_s);
    auto mac = services.installConfigValue(u"macaddress"_s);
    identity.macAddr = (co_await std::move(mac)).value_or(QString());
    identity.clientId = services.helperLoginValue(u"local_client_id"_s);
    co_return identity;
  }
  auto askInfo = services.sendMessageToMain(u"getMainInfo"_s, {});
  const QCborValue info = co_await std::move(askInfo);
  if (info.isMap()) {
    const QCborMap map = info.toMap();
    if (map.value(u"name"_s).isString()) identity.account = map.value(u"name"_s).toString();
    if (map.value(u"userId"_s).isString()) identity.userid = map.value(u"userId"_s).toString();
  }
  if (accountFallback && identity.account.isEmpty()) identity.account = services.signedInAccountName();
  if (accountFallback && identity.userid.isEmpty()) identity.userid = services.signedInUserId();
  auto askMac = services.sendMessageToMain(u"getMacAddr"_s, {});
  const QCborValue mac = co_await std::move(askMac);
  if (mac.isString()) identity.macAddr = mac.toString();
  co_return identity;
}

std::optional<QString> VNPluginConnector::creditJson() const {
  if (creditParamsJson) return creditParamsJson;
  if (creditParams) return creditParams->toJsonString();
  return std::nullopt;
}

void VNPluginConnector::failLogin(const ExpressError& failure) {
  const PluginErrorType kind = failure.type == ExpressErrorType::expressFail ? PluginErrorType::expressLoginFail
                                                                            : PluginErrorType::remoteAddrFail;
  error = PluginError(kind, std::nullopt, failure);
  setState(PluginState::disconnect);
}

void VNPluginConnector::reportLoginResult(const std::optional<QString>& failureCode) {
  const std::shared_ptr<DesktopUploadEventHandler> report =
      UploadLogEventManager::instance().getEventHandler(firstLogEventId);
  if (!report) return;
  std::optional<UploadExpressInfo> express;
  if (_host && _host->expressInfo) {
    const ExpressInfo& answer = *_host->expressInfo;
    express = UploadExpressInfo{answer.osInfo.toVariantMap(), answer.version, answer.publicIp, answer.mac,
                                answer.httpsAddress};
  }
  vn::plugin_mgr::detachTask(report->onLoginResult(remoteId(), sid, firstLogEventId, express, failureCode),
                             u"[vn_plugin_connector] [reportLoginResult] first-connection report failed: "_s);
}
