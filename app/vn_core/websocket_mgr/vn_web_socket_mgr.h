#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "message_info.h"
#include "time_source.h"
#include "web_socket_client.h"
#include "web_socket_dispatch_handle.h"
#include "web_socket_retry.h"
#include "ws_models.h"

class VnWebSocket;

enum class WebSocketConnectionState { connected, reconnecting, disconnected, failed };

class IWebSocketConnectionStateListener {
 public:
  virtual ~IWebSocketConnectionStateListener() = default;
  virtual void onConnectionStateChanged(WebSocketConnectionState state) = 0;
};

// The app's one push channel: binds this terminal after sign-in, opens the WebSocket with the
// login target, watches and reconnects it, and hands every frame to the dispatcher.
class VNWebSocketMgr final : public IWsSessionSink {
 public:
  static VNWebSocketMgr& share();
  VNWebSocketMgr();
  ~VNWebSocketMgr() override;
  Q_DISABLE_COPY_MOVE(VNWebSocketMgr)

  bool isConnect() const;
  QCoro::Task<> loginSuccess();
  QCoro::Task<> bindSuccess(QString remoteId);
  QCoro::Task<> logout();
  void disconnect();
  QCoro::Task<> connectWebSocketNormal();
  void sendMessage(const QByteArray& frame, const MessageInfo& info, qint64 serialNumber);
  void brokerSession(const QString& sessionId, qint64 ttl) override;
  void loginError(qint64 serialNumber, qint64 code, const QString& message) override;

  void setConnectionStateListener(std::shared_ptr<IWebSocketConnectionStateListener> listener);
  void removeConnectionStateListener(const std::shared_ptr<IWebSocketConnectionStateListener>& listener);

  void setHostStatusChangeListener(std::shared_ptr<IHostStatusChangeListener> l);
  void setRemoteManagerStatusChangeListener(std::shared_ptr<IRemoteManagerStatusChangeListener> l);
  void setNewClientListener(std::shared_ptr<INewClientMessageListener> l);
  void setSecurityControlListener(std::shared_ptr<ISecurityControlListener> l);
  void setCreditListener(std::shared_ptr<ICreditListener> l);
  void setCreditApplyOpenNotifyListener(std::shared_ptr<ICreditApplyOpenNotifyListener> l);
  void setExtendScreenListener(std::shared_ptr<IExtendScreenListener> l);
  void setBlackListListener(std::shared_ptr<IBlackListsListener> l);
  void setNotifyListener(std::shared_ptr<INotifyMessageListener> l);
  void setVNP2PTelemetryListener(std::shared_ptr<IVNP2PTelemetryCommandListener> l);
  void setControlStatusChangeListener(std::shared_ptr<IControlStatusChangeListener> l);
  void setChannelChangeListener(std::shared_ptr<IChannelChangeListener> l);
  void setKillChannelListener(std::shared_ptr<IKillChannel> l);
  void setSpefilyKillChangeListener(std::shared_ptr<ISpefilyKillChannel> l);
  void setUpgradeServiceListener(std::shared_ptr<IUpgradeServiceListener> l);
  void setUserClientConfigListener(std::shared_ptr<IUserClientConfigListener> l);
  void setSmartPlugSensorChangeListener(std::shared_ptr<ISmartPlugSensorChangeListener> l);
  void setSmartPlugOutletStatusChangeListener(std::shared_ptr<ISmartPlugOutletStatusChangeListener> l);
  void setRequestControlOpenListener(std::shared_ptr<IRequestControlOpenListener> l);
  // Routes the answers of one open request to `l`, whatever was registered after it.
  void setRequestControlOpenListenerFor(qint64 serialNumber, std::shared_ptr<IRequestControlOpenListener> l);
  void setRequestControlCloseListener(std::shared_ptr<IRequestControlCloseListener> l);
  void setRequestControlKeepAlive(std::shared_ptr<IRequestControlKeepAlive> l);

  WebSocketConnectionState connectionState() const { return _connectionState; }
  QString sessionId() const { return _sessionId.value_or(QString()); }
  QString remoteId() const { return _remoteId; }
  WebSocketDispatchHandle& dispatchHandle() { return *_dispatchHandle; }
  const WebSocketRetry& retry() const { return _retry; }
  VnWebSocket* socket() const { return _socket.get(); }
  bool isStopped() const { return _isStopped; }
  int retryCount() const { return _retryCount; }

 private:
  QCoro::Task<> _doBindTerminal();
  QCoro::Task<bool> _bindTerminal(QString remoteId = {});
  void _retryBindTerminal();
  QCoro::Task<bool> _useCacheWss(QString name);
  void _retryWithoutNecessaryInfo();
  bool _retryAtOnce();
  QCoro::Task<> connectWebSocket(WSSLoginInfo target);
  void _handleConnectFail();
  void _dataHandler(const QByteArray& message);
  void _doneHandler();
  void _errorHandler(const QString& error);
  void _scheduleReconnect();
  void _reConnectWebSocket();
  void _handlePingInterval(qint64 ttl);
  void _startHeartbeatCheck();
  void _listenNetworkChange();
  void _onNetworkChange(const QString& kind);
  QCoro::Task<> _unBindTerminal();
  void _updateConnectionState(WebSocketConnectionState state);

  std::unique_ptr<VnWebSocket> _socket;
  QString _remoteId;
  std::optional<QString> _sessionId;
  bool _isSignedOut = true;
  bool _isStopped = false;
  bool _isConnecting = false;
  bool _isLinkFailed = false;
  bool _isUsingCache = false;
  bool _isCacheFailed = false;
  // A login target was fetched from the back end in this run (not only read from the store).
  bool _hasFetchedTarget = false;
  bool _isLoginError = false;
  // The one immediate retry of the failures since the last link was up is spent.
  bool _hasRetriedAtOnce = false;
  int _retryCount = 0;
  // Counts stops, so that an attempt waiting across a stop knows it is stale.
  quint64 _stopGeneration = 0;
  std::unique_ptr<vn::toolkit::Timer> _reconnectTimer;
  std::unique_ptr<vn::toolkit::Timer> _bindRetryTimer;
  std::unique_ptr<vn::toolkit::Timer> _heartbeatTimer;
  std::shared_ptr<void> _networkSubscription;
  WebSocketRetry _retry;
  WebSocketClient _client;
  std::shared_ptr<WebSocketDispatchHandle> _dispatchHandle;
  WebSocketConnectionState _connectionState = WebSocketConnectionState::disconnected;
  QList<std::shared_ptr<IWebSocketConnectionStateListener>> _stateListeners;
  std::shared_ptr<bool> _alive;
};
