#pragma once

#include <QtCore/QHash>

#include <memory>

#include "i_message_parse_listener.h"
#include "message_info.h"
#include "web_socket_message_parse.h"
#include "ws_receivers.h"

// What the dispatcher hands back to the push channel that owns it.
class IWsSessionSink {
 public:
  virtual ~IWsSessionSink() = default;
  virtual void brokerSession(const QString& sessionId, qint64 ttl) = 0;
  virtual void loginError(qint64 serialNumber, qint64 code, const QString& message) = 0;
};

// The receiving end of the push channel: parses each frame and calls the receiver of its kind.
class WebSocketDispatchHandle final : public IMessageParseListener,
                                      public std::enable_shared_from_this<WebSocketDispatchHandle> {
 public:
  // Throws PushFrameError (or a receiver's own failure) out of a frame that does not decode.
  void handleMessage(const QByteArray& data);
  void dispatchMessage(qint64 serialNumber, const QString& description, int msgType, const QByteArray& body) override;
  void dispatchLoginError(qint64 serialNumber, qint64 code, const QString& message) override;
  void dispatchBrokerSession(qint64 serialNumber, const QString& sessionId, qint64 ttl) override;
  void saveMessageInfo(qint64 serialNumber, const MessageInfo& info) { _sent.insert(serialNumber, info); }
  bool hasMessageInfo(qint64 serialNumber) const { return _sent.contains(serialNumber); }

  void setSessionSink(IWsSessionSink* sink) { _sink = sink; }

  // An open receiver for one request's answers; preferred over the slot, so opens in flight
  // each get their own answer.
  void setOpenReceiverFor(qint64 serialNumber, std::weak_ptr<IRequestControlOpenListener> receiver);

  std::shared_ptr<IHostStatusChangeListener> hostStatus;
  std::shared_ptr<IRemoteManagerStatusChangeListener> remoteManager;
  std::shared_ptr<INewClientMessageListener> newClient;
  std::shared_ptr<ISecurityControlListener> securityControl;
  std::shared_ptr<ICreditListener> credit;
  std::shared_ptr<ICreditApplyOpenNotifyListener> creditApplyOpenNotify;
  std::shared_ptr<IExtendScreenListener> extendScreen;
  std::shared_ptr<IBlackListsListener> blackList;
  std::shared_ptr<INotifyMessageListener> notify;
  std::shared_ptr<IVNP2PTelemetryCommandListener> telemetry;
  std::shared_ptr<IControlStatusChangeListener> controlStatus;
  std::shared_ptr<IChannelChangeListener> channelChange;
  std::shared_ptr<IKillChannel> killChannel;
  std::shared_ptr<ISpefilyKillChannel> spefilyKillChannel;
  std::shared_ptr<IUpgradeServiceListener> upgradeService;
  std::shared_ptr<IUserClientConfigListener> userClientConfig;
  std::shared_ptr<ISmartPlugSensorChangeListener> smartPlugSensor;
  std::shared_ptr<ISmartPlugOutletStatusChangeListener> smartPlugOutlet;
  std::shared_ptr<IRequestControlOpenListener> controlOpen;
  std::shared_ptr<IRequestControlCloseListener> controlClose;
  std::shared_ptr<IRequestControlKeepAlive> controlKeepAlive;

 private:
  void dispatchAnswer(qint64 serialNumber, const QByteArray& body);
  bool dispatchPush(qint64 serialNumber, const QString& description, const QByteArray& body);
  bool dispatchCredit(const QString& description, const QByteArray& body);
  std::shared_ptr<IRequestControlOpenListener> openReceiverFor(qint64 serialNumber);

  std::unique_ptr<WebSocketMessageParse> _parser;
  QHash<qint64, MessageInfo> _sent;
  QHash<qint64, std::weak_ptr<IRequestControlOpenListener>> _openBySerial;
  IWsSessionSink* _sink = nullptr;
};
