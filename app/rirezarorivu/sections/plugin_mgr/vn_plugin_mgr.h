#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dynamic_library.h"
#include "plugin_error.h"
#include "plugin_type.h"
#include "vn_plugin_connector.h"

class ConnectorWrapper;
class VNPluginAudioControl;
class VNPluginAuxChannelControl;
class VNPluginCameraControl;
class VNPluginCMDControl;
class VNPluginFolderShareControl;
class VNPluginPortForwardControl;
class VNPluginRDPControl;
class VNPluginSSHControl;
class VNPluginUsbipControl;
class VNPluginDesktopConnector;
struct VN_PropertyParam_;
class VNCoreLinkRuntime;
class VNHost;

namespace vn::toolkit {
class NativePort;
}

// A screen or view model that follows the state of one feature of one host.
class IPluginMgrStateListener {
 public:
  virtual ~IPluginMgrStateListener() = default;
  virtual void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) = 0;
};

// A feature connect screen that shows the first-authorisation notice of a pushed event.
class IPluginMgrCreditListener {
 public:
  virtual ~IPluginMgrCreditListener() = default;
  virtual void onCreditFirstApp() = 0;
};

// A named event handler of a feature's view model; its answer reaches the emitter.
using PluginEventCallback = std::function<QCoro::Task<QVariant>(QVariant data)>;

// The named options of the disconnect operations.
struct PluginDisconnectOptions {
  bool closeTab = true;
  bool disconnectAllPlugin = false;
  std::optional<qint64> errorMsgType;
  bool removePlugin = true;
};

// The engine's single feature manager: its link to the core (receive port, library, runtime, one
// native connector), the connector registry's users, weakly held state and first-authorisation
// listeners, and named events between windows and feature view models. Every screen and view
// model reaches a feature through it. Used on the engine's event loop only.
class VNPluginMgr final : public IConnectorStateListener, public std::enable_shared_from_this<VNPluginMgr> {
 public:
  static VNPluginMgr& share();
  static std::shared_ptr<VNPluginMgr> shared();
  // Drops the engine's manager, so that the next use makes a fresh one (tests).
  static void _resetShareForTest();

  ~VNPluginMgr() override;
  VNPluginMgr(const VNPluginMgr&) = delete;
  VNPluginMgr& operator=(const VNPluginMgr&) = delete;

  // Life cycle.
  void ensureNativeInited();
  const std::shared_ptr<ConnectorWrapper>& _wrapper();
  void uninit();

  qint64 windowsId() const { return _windowsId; }
  bool nativeInited() const { return isNativeInited; }
  bool splitStarted() const { return isSplitStarted; }
  const vn::c_adapter::DynamicLibraryPtr& coreLib() const { return _coreLib; }

  // ExtensionConnectState: queries.
  PluginState state(std::optional<PluginType> type, const std::optional<QString>& remoteId);
  std::optional<PluginError> error(std::optional<PluginType> type, const std::optional<QString>& remoteId);
  void setError(PluginType type, const QString& remoteId);
  std::shared_ptr<VNPluginConnector> _getConnector(PluginType type, const std::optional<QString>& remoteId);
  void setVirtualState(PluginType type, const QString& remoteId, PluginState state);
  void removeVirtualState(PluginType type, const QString& remoteId);

  // State listeners, called newest first; dead ones are dropped.
  void addWeakListener(const std::shared_ptr<IPluginMgrStateListener>& listener, PluginType type,
                       const QString& remoteId);
  void removeWeakListener(const std::shared_ptr<IPluginMgrStateListener>& listener, PluginType type,
                          const QString& remoteId);
  void _notifyStateModify(const VNPluginConnector& connector, PluginState state,
                          const std::optional<PluginError>& error);
  // IConnectorStateListener.
  void _pluginConnectorStateModify(const std::shared_ptr<VNPluginConnector>& connector, PluginState state,
                                   const std::optional<PluginError>& error) override;

  void addWeakCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& screen);
  void removeWeakCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& screen);
  void sendCreditFirstAppToPlugin();

  // Named events.
  void onEventCallback(const QString& eventId, PluginEventCallback callback, PluginType type, const QString& remoteId);
  void offEventCallback(const QString& eventId, PluginType type, const QString& remoteId);
  // The callback's answer; none without a callback, for a null answer and for a failing callback.
  QCoro::Task<std::optional<QVariant>> emitRaw(QString eventId, PluginType type, QString remoteId, QVariant data);
  template <typename T>
  QCoro::Task<T> emit(T defaultValue, QString eventId, PluginType type, QString remoteId, QVariant data = {}) {
    auto call = emitRaw(std::move(eventId), type, std::move(remoteId), std::move(data));
    const std::optional<QVariant> answer = co_await std::move(call);
    if (!answer || !answer->canConvert<T>()) co_return defaultValue;
    co_return answer->value<T>();
  }

  // Connecting: 0 after a successful start, -1 when the start failed. Throws std::invalid_argument
  // for `unknown` before any connector is made.
  QCoro::Task<int> connect(std::shared_ptr<VNHost> host, PluginType type, PluginConnectOptions options = {});
  QCoro::Task<> startSpliScreen(std::shared_ptr<VNHost> host, qint64 entityId, PluginType type);
  void cancelRequest(std::optional<PluginType> type, const QString& remoteId);

  // Disconnecting.
  void disconnect(PluginType type, const QString& remoteId, PluginDisconnectOptions options = {});
  void disconnectAll(std::optional<qint64> errorMsgType = std::nullopt, bool removePlugin = true);
  void disconnectWithHostCode(std::optional<PluginType> type, const std::optional<QString>& remoteId,
                              std::optional<qint64> errorMsgType = std::nullopt, bool removePlugin = true);
  void disconnectWithPluginType(std::optional<qint64> errorMsgType, PluginType type, bool removePlugin);

  // Reconnecting a dropped remote desktop.
  struct ReconnectRequest {
    std::optional<PluginError> error;
    qint64 serverLine = 0;
    QString password;
    bool isCredit = false;
    bool isFastCode = false;
    QString sysName;
  };
  void reConnect(const std::shared_ptr<VNPluginConnector>& connector, ReconnectRequest request);
  QCoro::Task<> _reconnectImpl(std::shared_ptr<VNPluginConnector> connector, ReconnectRequest request);
  void _abortReconnect(VNPluginConnector& connector);
  // The remote desktop view model's marks of this PC losing and regaining its network.
  void networkDown(const QString& remoteId);
  void networkUp(const QString& remoteId);
  void networkUpReconnect(const std::shared_ptr<VNPluginConnector>& connector);
  // Switches the host's running desktop to the forward channel or back; nothing without one.
  void forward(bool isFastCode, bool isForward, std::function<void(bool)> callback, const QString& localFastcode,
               const QString& remoteId);
  bool connectorIsReconnect(PluginType type, const QString& remoteId);
  void setConnectorNeedReconfig(PluginType type, const QString& remoteId);
  bool getConnectorNeedReconfig(PluginType type, const QString& remoteId);

  // Gives a property record of the core back.
  void releasePropertyparam(VN_PropertyParam_* record);
  // ExtensionDesktopOnMgr and ExtensionAuxChannelOnMgr: the registry's connector of the pair when
  // it is of the feature's class, else null.
  std::shared_ptr<VNPluginDesktopConnector> desktopInterface(PluginType type, const QString& remoteId);
  void setAuxiliaryChannelMode(const QString& remoteId, bool enable);
  std::shared_ptr<VNPluginAuxChannelControl> auxiliaryChannelInterface(const QString& remoteId);
  std::optional<qint64> auxiliaryChannelPluginId(const QString& remoteId);
  // Extension<Feature>OnMgr: the host's connector of the feature when it is of the feature's
  // control class, else null. Sound looks through audio, cameraAudio, chatAudio and audioV1.
  std::shared_ptr<VNPluginCameraControl> cameraInterface(const QString& remoteId);
  std::shared_ptr<VNPluginCMDControl> cmdInterface(const QString& remoteId);
  std::shared_ptr<VNPluginSSHControl> sshInterface(const QString& remoteId);
  std::shared_ptr<VNPluginRDPControl> rdpInterface(const QString& remoteId);
  std::shared_ptr<VNPluginAudioControl> audioInterface(const QString& remoteId);
  std::shared_ptr<VNPluginFolderShareControl> folderShareInterface(const QString& remoteId);
  std::shared_ptr<VNPluginUsbipControl> usbipInterface(const QString& remoteId);
  std::shared_ptr<VNPluginPortForwardControl> portForwardInterface(const QString& remoteId);

  std::optional<PluginError> reconnectFirstError;

 private:
  VNPluginMgr();
  static std::shared_ptr<VNPluginMgr> _newSelf();

  void _disconnectConnector(const std::shared_ptr<VNPluginConnector>& connector, std::optional<qint64> errorMsgType,
                            PluginType type, bool removePlugin, bool closeTab = true);
  void _removeConnector(VNPluginConnector& connector);
  void _dispose();
  void copySplitData();
  QCoro::Task<std::optional<QString>> extendScreenInformation(VNHost& host);

  using WeakStateList = std::vector<std::weak_ptr<IPluginMgrStateListener>>;

  std::unique_ptr<vn::toolkit::NativePort> _vncorelinkPort;
  vn::c_adapter::DynamicLibraryPtr _coreLib;
  std::unique_ptr<VNCoreLinkRuntime> _coreLinkRuntimeLib;
  qint64 _windowsId = -1;
  std::optional<qint64> splitDataFirst;
  std::optional<qint64> splitDataSecond;
  bool isNativeInited = false;
  std::shared_ptr<ConnectorWrapper> _connectorWrapper;
  bool isSplitStarted = false;
  QHash<QString, PluginState> virtualStates;
  QHash<int, QHash<QString, WeakStateList>> stateListeners;
  QHash<int, QHash<QString, QHash<QString, PluginEventCallback>>> eventCallbacks;
  std::vector<std::weak_ptr<IPluginMgrCreditListener>> creditListeners;
};
