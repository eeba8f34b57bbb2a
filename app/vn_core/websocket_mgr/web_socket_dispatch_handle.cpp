#include "web_socket_dispatch_handle.h"

#include <QtCore/QDebug>

#include "proto_enums.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <typename M>
M decodeBody(const QByteArray& body, const char* name) {
  M message;
  if (!message.ParseFromArray(body.constData(), static_cast<int>(body.size())))
    throw PushFrameError(std::string("body does not decode as ") + name);
  return message;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void WebSocketDispatchHandle::handleMessage(const QByteArray& data) {
  if (!_parser) {
    _parser = std::make_unique<WebSocketMessageParse>();
    _parser->setMessageParseListener(weak_from_this());
  }
  _parser->parseMessage(data);
}

void WebSocketDispatchHandle::setOpenReceiverFor(qint64 serialNumber,
                                                 std::weak_ptr<IRequestControlOpenListener> receiver) {
  _openBySerial.insert(serialNumber, std::move(receiver));
}

std::shared_ptr<IRequestControlOpenListener> WebSocketDispatchHandle::openReceiverFor(qint64 serialNumber) {
  const auto it = _openBySerial.constFind(serialNumber);
  if (it != _openBySerial.constEnd()) {
    if (auto own = it->lock()) return own;
  }
  return controlOpen;
}

void WebSocketDispatchHandle::dispatchMessage(qint64 serialNumber, const QString& description, int msgType,
                                              const QByteArray& body) {
  VnLogger::debug(u"[ws_dispatch_handle] [dispatchMessage] received websocket message, serialNumber: %1, description: %2, msgType: %3"_s
                      .arg(serialNumber).arg(description).arg(msgType));
  if (msgType == 2) {
    dispatchAnswer(serialNumber, body);
    return;
  }
  if (!dispatchPush(serialNumber, description, body))
    VnLogger::warning(u"[ws_dispatch_handle] [dispatchMessage] unHandleMessage "_s + description);
}

void WebSocketDispatchHandle::dispatchAnswer(qint64 serialNumber, const QByteArray& body) {
  const auto it = _sent.constFind(serialNumber);
  if (it == _sent.constEnd()) return;
  const QString target = it->message;
  if (target == kControlOpenTarget) {
    const auto response = decodeBody<pushdto::ControlOpenResponse>(body, "ControlOpenResponse");
    if (auto receiver = openReceiverFor(serialNumber)) receiver->onResponseOpen(response);
  } else if (target == kControlCloseTarget) {
    if (controlClose) controlClose->onResponseClose();
  } else if (target == kControlKeepAliveTarget) {
    if (controlKeepAlive) controlKeepAlive->onResponseKeepAlive();
  }
}

bool WebSocketDispatchHandle::dispatchCredit(const QString& d, const QByteArray& body) {
  if (d == u"credit-setting/apply-open-notify") {
    if (creditApplyOpenNotify)
      creditApplyOpenNotify->onCreditApplyOpenNotify(decodeBody<dto::CreditSettingDispatch>(body, "CreditSettingDispatch"));
    return true;
  }
  const bool known = d == u"credit-auth/credit-apply" || d == u"credit-auth/credit-prohibit" ||
                     d == u"credit-auth/first-auto-credit" || d == u"credit-setting/qrcode-status-notify" ||
                     d == u"credit-auth/other-credit-remote" || d == u"credit-auth/close-credit";
  if (!known) return false;
  if (!credit) return true;
  if (d == u"credit-setting/qrcode-status-notify") {
    credit->onCreditQrcodeScanSuccess(decodeBody<dto::CreditSettingDispatch>(body, "CreditSettingDispatch"));
    return true;
  }
  const auto m = decodeBody<dto::CreditAuthDispatch>(body, "CreditAuthDispatch");
  if (d == u"credit-auth/credit-apply") credit->onCreditApply(m);
  else if (d == u"credit-auth/credit-prohibit") credit->onCreditProhibit(m);
  else if (d == u"credit-auth/first-auto-credit") credit->onCreditFirstAutoCredit(m);
  else if (d == u"credit-auth/other-credit-remote") credit->onCreditOtherRemote(m);
  else credit->onCreditClose(m);
  return true;
}

bool WebSocketDispatchHandle::dispatchPush(qint64 serialNumber, const QString& d, const QByteArray& body) {
  namespace rls = pexa::vornic::remote_list_switch::service::entity;
  namespace sp = pexa::vornic::smartplug::service;
  if (d == u"client-message/ClientMessage" || d == u"message/VnUpgradeService" || d == u"rbac/AclUpdate") return true;
  if (d == u"remote-state/RemoteState") {
    const auto m = decodeBody<event::RemoteState>(body, "RemoteState");
    if (hostStatus) hostStatus->remoteStateNotification(m);
  } else if (d == u"remote/RemoteNotification") {
    const auto m = decodeBody<remote_notification_dto::RemoteNotification>(body, "RemoteNotification");
    if (hostStatus) hostStatus->remoteNotification(QString::number(m.remoteid()), vn::proto::actionOf(m), m.remote());
  } else if (d == u"fastcode/FastcodeRecordNotification") {
    const auto m = decodeBody<fastcode_record::FastcodeRecordNotification>(body, "FastcodeRecordNotification");
    if (hostStatus) hostStatus->fastcodeRecordNotification(qs(m.fastcode()), vn::proto::actionOf(m), m.fastcoderecord());
  } else if (d == u"channel/KillChannel") {
    const auto m = decodeBody<pushdto::KillChannel>(body, "KillChannel");
    VnLogger::info(u"[ws_dispatch_handle] [_handleKillChannelMessage] account %1 killid %2 osName %3 pcName %4"_s
                       .arg(qs(m.account())).arg(m.killid()).arg(qs(m.osname()), qs(m.pcname())));
    if (killChannel) killChannel->onKillChannel(serialNumber, m);
  } else if (d == u"channel/ChannelChange") {
    const auto m = decodeBody<pushdto::ChannelChange>(body, "ChannelChange");
    const auto type = vn::proto::ccTypeOf(m);
    VnLogger::debug(u"[ws_dispatch_handle] [_handleChannelChange] channel status changed, changeType: %1, clientId: %2, channelsInUse: %3"_s
                        .arg(qs(pushdto::ChangeType_Name(type)), qs(m.clientid())).arg(m.channelcount().using_()));
    if (channelChange && type == pushdto::cc_open) channelChange->onChannelOpen(qs(m.clientid()));
    if (channelChange && type == pushdto::cc_close) channelChange->onChannelRemove();
  } else if (d == u"message/NewClient") {
    const auto m = decodeBody<connection::NewClient>(body, "NewClient");
    if (newClient) newClient->newClientNotification(m);
  } else if (d == u"message/LogoutClient") {
    const auto m = decodeBody<connection::LogoutClient>(body, "LogoutClient");
    if (newClient) newClient->clientLogoutNotification(m.code());
  } else if (d == u"message/LogoutClientSingle") {
    const auto m = decodeBody<connection::LogoutClientSingle>(body, "LogoutClientSingle");
    if (newClient) newClient->clientLogoutSingle(qs(m.clientid()), qs(m.name()), m.isfrompc());
  } else if (d == u"message/DiffLogin") {
    const auto m = decodeBody<connection::DiffLogin>(body, "DiffLogin");
    if (newClient) newClient->diffLoginNotification(m);
  } else if (d == u"remote/RemoteListSwitch") {
    const auto m = decodeBody<rls::RemoteListSwitch>(body, "RemoteListSwitch");
    if (remoteManager) remoteManager->remoteManagerStatusChange(m);
  } else if (d == u"smartplug/EnergySensor") {
    const auto m = decodeBody<sp::entity::EnergySensorMessage>(body, "EnergySensorMessage");
    if (smartPlugSensor) smartPlugSensor->onSmartPlugSensorChange(m);
  } else if (d == u"smartplug/OnlineStatus") {
    decodeBody<sp::vo::SmartplugOnlineStatus>(body, "SmartplugOnlineStatus");
  } else if (d == u"smartplug/OutletStatus") {
    const auto m = decodeBody<sp::vo::SmartplugOutletStatus>(body, "SmartplugOutletStatus");
    if (smartPlugOutlet) smartPlugOutlet->onSmartPlugOutletStatusChange(m);
  } else if (d == u"remote/RemoteListGrant") {
    try {
      const auto m = decodeBody<rls::RemoteListSwitch>(body, "RemoteListSwitch");
      if (remoteManager) remoteManager->remoteManagerGrantChange(m);
    } catch (const PushFrameError& e) {
      qDebug().noquote() << (u"[ws_dispatch_handle] [_handleRemoteManagerGrantMessage] parse RemoteListGrant failed: "_s +
                             QString::fromUtf8(e.what()));
    }
  } else if (d == u"service/Update") {
    if (upgradeService) upgradeService->onServiceSyncComplete();
  } else if (d == u"security/ControlException") {
    const auto m = decodeBody<vo::ControlException>(body, "ControlException");
    if (securityControl) securityControl->onControlException(qs(m.clientid()));
  } else if (d == u"security/Disconnect") {
    const auto m = decodeBody<vo::ControlException>(body, "ControlException");
    if (securityControl) securityControl->onDisconnectPlugin(qs(m.clientid()));
  } else if (d == u"security/DisconnectSuccess") {
    if (securityControl) securityControl->onDisconnectPluginSuccess();
  } else if (d == u"security/Sensitive") {
    if (securityControl) securityControl->onControlSensitive();
  } else if (d == u"message/NewsClientMessage") {
    const auto m = decodeBody<entity::NewsClientMessage>(body, "NewsClientMessage");
    if (notify) notify->onNotifyMessage(m);
  } else if (d == u"remote-blacklist/UserClientBlacklists") {
    const auto m = decodeBody<pexa::vornic::remote_blacklist::service::entity::RemoteUserClientBlacklists>(body, "RemoteUserClientBlacklists");
    if (blackList) blackList->onBlackListsUpdate(m);
  } else if (d == u"screen/ExtendSend") {
    const auto m = decodeBody<pexa::vornic::extendscreen::dto::ScreenExtendSend>(body, "ScreenExtendSend");
    if (extendScreen) extendScreen->onExtendScreenSend(m);
  } else if (d == u"screen/ExtendClose") {
    const auto m = decodeBody<pexa::vornic::extendscreen::dto::ScreenExtendClose>(body, "ScreenExtendClose");
    if (extendScreen) extendScreen->onExtendScreenClose(m);
  } else if (d.startsWith(u"credit-")) {
    return dispatchCredit(d, body);
  } else if (d == u"vnp2p/TelemetryCommand") {
    const auto m = decodeBody<vnp2ptelemetry::TelemetryCommand>(body, "TelemetryCommand");
    if (telemetry) telemetry->onTelemetryCommand(m);
  } else if (d == u"remote-channel/connect-status") {
    const auto m = decodeBody<entity::RemoteConnect>(body, "RemoteConnect");
    if (controlStatus) controlStatus->onControlStatusChange(m.remoteid(), m.action() == "connect" ? u"1"_s : u"0"_s);
  } else if (d == u"inherited/KillChannel") {
    const auto m = decodeBody<vo::ControlException>(body, "ControlException");
    VnLogger::info(u"[ws_dispatch_handle] [_handleSpefilyKillChannelMessage] clientId="_s + qs(m.clientid()));
    if (spefilyKillChannel) spefilyKillChannel->onSpefilyKillChannel(qs(m.clientid()));
  } else if (d == u"config/ClientConfigModified") {
    const auto m = decodeBody<entity::ClientConfigModified>(body, "ClientConfigModified");
    if (userClientConfig) userClientConfig->onClientConfigModified(m);
  } else {
    return false;
  }
  return true;
}

void WebSocketDispatchHandle::dispatchLoginError(qint64 serialNumber, qint64 code, const QString& message) {
  VnLogger::debug(u"[ws_dispatch_handle] [dispatchLoginError] serialNumber %1 code %2 message %3"_s.arg(serialNumber)
                      .arg(code).arg(message));
  const auto it = _sent.constFind(serialNumber);
  const QString target = it == _sent.constEnd() ? QString() : it->message;
  if (target == kControlOpenTarget) {
    if (auto receiver = openReceiverFor(serialNumber)) receiver->loginError(serialNumber, code, message);
    return;
  }
  if (target == kControlCloseTarget) {
    if (controlClose) controlClose->loginError(serialNumber, code, message);
    return;
  }
  if (target == kControlKeepAliveTarget) {
    if (controlKeepAlive) controlKeepAlive->loginError(serialNumber, code, message);
    return;
  }
  if (_sink) _sink->loginError(serialNumber, code, message);
}

void WebSocketDispatchHandle::dispatchBrokerSession(qint64 serialNumber, const QString& sessionId, qint64 ttl) {
  VnLogger::debug(u"[ws_dispatch_handle] [dispatchBrokerSession] serialNumber %1 sessionId %2 ttl %3"_s.arg(serialNumber)
                      .arg(sessionId).arg(ttl));
  if (_sink) _sink->brokerSession(sessionId, ttl);
}
