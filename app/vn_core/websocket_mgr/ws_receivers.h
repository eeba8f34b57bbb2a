#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include "channel.pb.h"
#include "connection.pb.h"
#include "control_exception.pb.h"
#include "credit.pb.h"
#include "entity.pb.h"
#include "extend_screen.pb.h"
#include "fastcode_record.pb.h"
#include "remote_blacklist.pb.h"
#include "remote_list_switch.pb.h"
#include "remote_notification.pb.h"
#include "remote_state.pb.h"
#include "smartplug_entity.pb.h"
#include "smartplug_vo.pb.h"
#include "telemetry.pb.h"

// The receivers of pushed messages and control answers; each kind has one slot in the
// dispatcher, filled by the subsystem that owns the receiver.
namespace pushdto = ::pexa::vornic::channel::service::dto;

class IHostStatusChangeListener {
 public:
  virtual ~IHostStatusChangeListener() = default;
  virtual void remoteStateNotification(const event::RemoteState& message) = 0;
  virtual void remoteNotification(const QString& remoteId, remote_notification_dto::RemoteNotification_Action action,
                                  const remote_notification_dto::Remote& remote) = 0;
  virtual void fastcodeRecordNotification(const QString& fastcode,
                                          fastcode_record::FastcodeRecordNotification_Action action,
                                          const fastcode_record::FastcodeRecord& record) = 0;
};

class IRemoteManagerStatusChangeListener {
 public:
  virtual ~IRemoteManagerStatusChangeListener() = default;
  virtual void remoteManagerStatusChange(const pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch& m) = 0;
  virtual void remoteManagerGrantChange(const pexa::vornic::remote_list_switch::service::entity::RemoteListSwitch& m) = 0;
};

class INewClientMessageListener {
 public:
  virtual ~INewClientMessageListener() = default;
  virtual void newClientNotification(const connection::NewClient& message) = 0;
  virtual void clientLogoutNotification(qint64 code) = 0;
  virtual void clientLogoutSingle(const QString& clientId, const QString& name, bool isFromPc) = 0;
  virtual void diffLoginNotification(const connection::DiffLogin& message) = 0;
};

class ISecurityControlListener {
 public:
  virtual ~ISecurityControlListener() = default;
  virtual void onControlException(const QString& clientId) = 0;
  virtual void onDisconnectPlugin(const QString& clientId) = 0;
  virtual void onDisconnectPluginSuccess() = 0;
  virtual void onControlSensitive() = 0;
};

class ICreditListener {
 public:
  virtual ~ICreditListener() = default;
  virtual void onCreditApply(const dto::CreditAuthDispatch& m) = 0;
  virtual void onCreditProhibit(const dto::CreditAuthDispatch& m) = 0;
  virtual void onCreditFirstAutoCredit(const dto::CreditAuthDispatch& m) = 0;
  virtual void onCreditQrcodeScanSuccess(const dto::CreditSettingDispatch& m) = 0;
  virtual void onCreditOtherRemote(const dto::CreditAuthDispatch& m) = 0;
  virtual void onCreditClose(const dto::CreditAuthDispatch& m) = 0;
};

class ICreditApplyOpenNotifyListener {
 public:
  virtual ~ICreditApplyOpenNotifyListener() = default;
  virtual void onCreditApplyOpenNotify(const dto::CreditSettingDispatch& m) = 0;
};

class IExtendScreenListener {
 public:
  virtual ~IExtendScreenListener() = default;
  virtual void onExtendScreenSend(const pexa::vornic::extendscreen::dto::ScreenExtendSend& m) = 0;
  virtual void onExtendScreenClose(const pexa::vornic::extendscreen::dto::ScreenExtendClose& m) = 0;
};

class IBlackListsListener {
 public:
  virtual ~IBlackListsListener() = default;
  virtual void onBlackListsUpdate(const pexa::vornic::remote_blacklist::service::entity::RemoteUserClientBlacklists& m) = 0;
};

class INotifyMessageListener {
 public:
  virtual ~INotifyMessageListener() = default;
  virtual void onNotifyMessage(const entity::NewsClientMessage& m) = 0;
};

class IVNP2PTelemetryCommandListener {
 public:
  virtual ~IVNP2PTelemetryCommandListener() = default;
  virtual void onTelemetryCommand(const vnp2ptelemetry::TelemetryCommand& m) = 0;
};

class IControlStatusChangeListener {
 public:
  virtual ~IControlStatusChangeListener() = default;
  virtual void onControlStatusChange(qint64 remoteId, const QString& state) = 0;
};

class IChannelChangeListener {
 public:
  virtual ~IChannelChangeListener() = default;
  virtual void onChannelOpen(const QString& clientId) = 0;
  virtual void onChannelRemove() = 0;
};

class IKillChannel {
 public:
  virtual ~IKillChannel() = default;
  virtual void onKillChannel(qint64 serialNumber, const pushdto::KillChannel& m) = 0;
};

class ISpefilyKillChannel {
 public:
  virtual ~ISpefilyKillChannel() = default;
  virtual void onSpefilyKillChannel(const QString& clientId) = 0;
};

class IUpgradeServiceListener {
 public:
  virtual ~IUpgradeServiceListener() = default;
  virtual void onServiceSyncComplete() = 0;
};

class IUserClientConfigListener {
 public:
  virtual ~IUserClientConfigListener() = default;
  virtual void onClientConfigModified(const entity::ClientConfigModified& m) = 0;
};

class ISmartPlugSensorChangeListener {
 public:
  virtual ~ISmartPlugSensorChangeListener() = default;
  virtual void onSmartPlugSensorChange(const pexa::vornic::smartplug::service::entity::EnergySensorMessage& m) = 0;
};

class ISmartPlugOutletStatusChangeListener {
 public:
  virtual ~ISmartPlugOutletStatusChangeListener() = default;
  virtual void onSmartPlugOutletStatusChange(const pexa::vornic::smartplug::service::vo::SmartplugOutletStatus& m) = 0;
};

class IRequestControlOpenListener {
 public:
  virtual ~IRequestControlOpenListener() = default;
  virtual void onResponseOpen(const pushdto::ControlOpenResponse& response) = 0;
  virtual void loginError(qint64 serialNumber, qint64 code, const QString& message) = 0;
};

class IRequestControlCloseListener {
 public:
  virtual ~IRequestControlCloseListener() = default;
  virtual void onResponseClose() = 0;
  virtual void loginError(qint64 serialNumber, qint64 code, const QString& message) = 0;
};

class IRequestControlKeepAlive {
 public:
  virtual ~IRequestControlKeepAlive() = default;
  virtual void onResponseKeepAlive() = 0;
  virtual void loginError(qint64 serialNumber, qint64 code, const QString& message) = 0;
};
