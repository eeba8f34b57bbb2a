#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "connector_listener.h"
#include "credit_connect_params.h"
#include "status_enums.h"
#include "dynamic_library.h"
#include "extension_express_on_vn_host.h"
#include "p2p_server_info.h"
#include "plugin_error.h"
#include "plugin_type.h"

class ConnectorWrapper;
class VNHost;
class VNPluginConnector;
struct RemoteAddrSvrInfo;

namespace vn::toolkit {
class Timer;
}

// The manager's side of a connector's state changes.
class IConnectorStateListener {
 public:
  virtual ~IConnectorStateListener() = default;
  virtual void _pluginConnectorStateModify(const std::shared_ptr<VNPluginConnector>& connector,
                                           PluginState state,
                                           const std::optional<PluginError>& error) = 0;
};

// What the feature's event listener object tells its connector.
class IPluginStateListener {
 public:
  virtual ~IPluginStateListener() = default;
  virtual void _pluginPluginStateModify(PluginState state, std::optional<PluginError> error) = 0;
};

// How one reconnect attempt ended: `ReconnectResult` of the window status enums, the one the
// status lines print.

// The named options of a reconnect attempt.
struct ReStartOptions {
  bool isCredit = false;
  bool isSession = false;
  QString reConnectSession;
  std::optional<QString> sysName;
  std::optional<QString> sysPwd;
};

// The named options of a connect; every one is optional.
struct PluginConnectOptions {
  std::optional<QString> captchaVerifyParam;
  QString changeControlPwd;
  std::optional<CreditConnectParams> creditParams;
  ExpressDelegate delegate;
  std::optional<QString> firstLogEventId;
  std::optional<bool> isCameraVoice;
  bool isChangeControlConnect = false;
  bool isCreditPwd = false;
  bool isFastCode = false;
  bool isSecondLogin = false;
  // Asked once for another server line when the login fails; none keeps the line.
  std::function<QCoro::Task<std::optional<qint64>>(ExpressError error, qint64 serverLine)>
      onExpressLoginFailedRetryLine;
  std::optional<QString> personalCreditParamsJson;
  std::optional<QString> sceneId;
  std::optional<qint64> serverLine;
  std::optional<QString> sysName;
  std::optional<QString> sysPwd;
};

// One feature of one host: logs in to the host, starts the feature's core plug-in with the host's
// address list and follows the connection's state. Per-feature subclasses add the feature's
// control interface and its event listener object. Created shared by the manager's connect and
// kept in the connector registry; used on the engine's event loop only.
class VNPluginConnector : public ConnectorListener,
                          public IPluginStateListener,
                          public std::enable_shared_from_this<VNPluginConnector> {
 public:
  VNPluginConnector(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                    std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginConnector() override;
  VNPluginConnector(const VNPluginConnector&) = delete;
  VNPluginConnector& operator=(const VNPluginConnector&) = delete;

  QString remoteId() const;
  PluginType type() const { return _type; }
  const std::shared_ptr<VNHost>& host() const { return _host; }
  const std::shared_ptr<ConnectorWrapper>& wrapper() const { return _wrapper; }

  // The only way a state changes: while the channel is being switched only `disconnect` may pass;
  // an equal state changes nothing, a new one reaches the manager.
  PluginState state() const { return _state; }
  void setState(PluginState state);
  // Whether a coming `disconnect` may start a reconnect series; only the desktop family answers.
  virtual bool getShouldReconnect() const { return false; }
  virtual void setShouldReconnect(bool value) { Q_UNUSED(value) }

  // Subclass hooks: the feature's control interface over the core library (made once, right after
  // construction) and its event listener object (made when the core plug-in starts).
  virtual void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) { Q_UNUSED(library) }
  virtual std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) {
    Q_UNUSED(pluginIndex)
    return nullptr;
  }
  // ConnectorListener: a core connection event of this connector's plug-in.
  void onEvent(int state, int error) override;
  // IPluginStateListener: sets `error` (also to none), then the state.
  void _pluginPluginStateModify(PluginState state, std::optional<PluginError> error) override;

  // The ordinary road: connect handshake, then the core plug-in; true when the plug-in started.
  QCoro::Task<bool> start(PluginConnectOptions options, std::optional<QString> extendScreenString);
  // The session road of sound, folder sharing and the auxiliary channel.
  QCoro::Task<bool> startVoice(QString action, QString session, bool isFastCode);
  // The power road of restart and shutdown; no core plug-in.
  QCoro::Task<bool> startPower(std::optional<QString> captchaVerifyParam, std::optional<QString> creditJson,
                               bool isCredit, std::optional<QString> sceneId, QString sysName, QString sysPwd);
  // Opens the host's saved forwarding rules and hands them back to the main window; always true.
  QCoro::Task<bool> startPortForward(QString remoteId);
  void cancelRequest();

  // The address list text and the number of HTTPS addresses in it; none without an address.
  static std::optional<std::pair<QString, int>> getAddUrl(const VNHost& host, bool forwardedOnly,
                                                          const QString& pluginName, bool usingP2PCMD = true);
  static std::optional<P2PServerInfo> getP2pServerInfo(const std::optional<RemoteAddrSvrInfo>& server,
                                                       bool isForward = false);
  // Starts the core plug-in once; false when it was started before or the host has no address.
  QCoro::Task<bool> _connectPlugin(bool usingP2PCMD);
  // Ends the core plug-in (it stays for a restart) and sets `disconnect`; false when never started.
  bool stopPlugin();
  // The core plug-in entity id.
  std::optional<qint64> _pluginId() const;
  // Binds a split-screen channel to the existing core entity `entityId`.
  void startSplit(qint64 entityId);

  // One reconnect attempt: a session login (`isSession`) or a full login, then the core plug-in
  // connects the existing entity again.
  QCoro::Task<ReconnectResult> reStart(bool isFastCode, qint64 serverLine, ReStartOptions options);
  bool _reConnectPlugin(bool usingP2PCMD);
  // The error's code is the normal end of a session.
  bool isNormalDisconnect() const;
  // More than ten whole minutes since the network-down mark.
  bool isNetworkReconnectTimeout() const;
  void setNetworkDown();
  void setNetworkUp();
  // Switches the running channel to the forward channel (`isForward`) or back; `callback` learns
  // whether the switch was started.
  QCoro::Task<> forward(bool isFastCode, bool isForward, std::function<void(bool)> callback, QString localFastcode,
                        QString session);

  // Type, remote id, state and code; never a password, session or key.
  QString toString() const;

  // Port-forward channels, answered by the port-forward connector.
  virtual qint64 newChannelPortForward(const QString& localPort, const QString& target) {
    Q_UNUSED(localPort) Q_UNUSED(target)
    return 0;
  }
  virtual QString getChannelAddress(qint64 channelId) {
    Q_UNUSED(channelId)
    return {};
  }

  bool isNetworkDown = false;
  std::optional<QDateTime> networkDownTime;
  std::optional<QString> reconnectSysName;
  std::optional<QString> reconnectPwd;
  std::optional<PluginError> reconnectError;
  bool reconnectIsFastCode = false;
  bool reconnectIsCredit = false;
  std::optional<qint64> reconnectServerLine;
  bool isSwitchingChannel = false;
  bool needFilter = false;
  int pendingAddressCount = 0;
  std::optional<int> pluginIndex;
  QString sid;
  QString sysName;
  QString sysPwd;
  bool isCredit = false;
  std::optional<CreditConnectParams> creditParams;
  std::optional<QString> creditParamsJson;
  qint64 serverLine = 0;
  QString firstLogEventId;
  std::shared_ptr<BaseListener> pluginListener;
  std::optional<PluginError> error;
  int reConnectCount = 0;
  qint64 reconnectStartTime = 0;
  QHash<QString, qint64> lastReconnectTimes;
  bool hasReconnected = false;
  bool needReconfig = false;
  std::weak_ptr<IConnectorStateListener> stateListener;
  std::optional<qint64> pluginid;

 protected:
  // The login values every road reads: local fast code, MAC address, account name and user id.
  struct LoginIdentity {
    QString localFastcode;
    QString macAddr;
    QString account;
    QString userid;
    QString clientId;
  };
  QCoro::Task<LoginIdentity> loginIdentity(bool accountFallback, bool helperValues);
  // The authorisation JSON sent with a login: the kept text, else the parameters' JSON.
  std::optional<QString> creditJson() const;
  void failLogin(const ExpressError& failure);
  void reportLoginResult(const std::optional<QString>& failureCode);

 private:
  void registerPluginObject(int index);

  std::shared_ptr<VNHost> _host;
  PluginType _type;
  std::shared_ptr<ConnectorWrapper> _wrapper;
  PluginState _state = PluginState::undefined;
  std::unique_ptr<vn::toolkit::Timer> _powerTimer;
};
