#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "plugin_error.h"
#include "plugin_type.h"
#include "host_kvm_requests.h"
#include "system_type.h"
#include "vn_plugin_connector.h"

class AppWindowRemoteModel;
class IPluginMgrCreditListener;
class CameraVM;
class IPluginMgrStateListener;
class QWidget;
class VNHost;

// The calls the feature connect screen makes into other subsystems, so that tests can replace
// them. Window messages to the main window are not here: the screen sends them through the host
// store and the window framework, which a test answers in its own (main) engine. The product
// default is the real owner; where the owner has not been built, a pending-list placeholder.
class PluginConnectServices {
 public:
  virtual ~PluginConnectServices() = default;

  static PluginConnectServices& instance();
  // nullptr puts the product's services back.
  static void install(std::shared_ptr<PluginConnectServices> services);

  // The engine's feature connector.
  virtual PluginState state(std::optional<PluginType> type, const QString& remoteId);
  virtual std::optional<PluginError> error(std::optional<PluginType> type, const QString& remoteId);
  virtual void clearError(PluginType type, const QString& remoteId);
  virtual QCoro::Task<int> connect(std::shared_ptr<VNHost> host, PluginType type, PluginConnectOptions options);
  virtual void cancelRequest(PluginType type, const QString& remoteId);
  virtual void disconnect(PluginType type, const QString& remoteId, bool closeTab);
  virtual void setVirtualState(PluginType type, const QString& remoteId, PluginState state);
  virtual void addStateListener(const std::shared_ptr<IPluginMgrStateListener>& listener, PluginType type,
                                const QString& remoteId);
  virtual void removeStateListener(const std::shared_ptr<IPluginMgrStateListener>& listener, PluginType type,
                                   const QString& remoteId);
  virtual void addCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& listener);
  virtual void removeCreditListener(const std::shared_ptr<IPluginMgrCreditListener>& listener);
  virtual void setAuxiliaryChannelMode(const QString& remoteId, bool enable);
  virtual void startSplitScreen(std::shared_ptr<VNHost> host, qint64 pluginId, PluginType type);
  // The connector's session id; "" without a connector.
  virtual QString sessionId(PluginType type, const QString& remoteId);
  // The view model that opens the host's camera while the camera feature starts.
  virtual std::shared_ptr<CameraVM> createCameraVM(const QString& remoteId);

  // The saved sign-in facts of a host.
  virtual QCoro::Task<qint64> visitType(std::shared_ptr<const VNHost> host);
  virtual QCoro::Task<bool> canAutoLogin(std::shared_ptr<const VNHost> host);
  virtual bool isSupportLoginType(const VNHost& host, HostLoginType type);

  // This engine.
  virtual std::shared_ptr<AppWindowRemoteModel> registryEntry(const QString& keyCode);
  virtual bool isSubWindow();
  virtual bool isUsbIpHelperMode();
  // "InnerClosePlugin" to this session window: it closes the tab.
  virtual void closeOwnTab(QCborMap payload);
  // A standalone screen's page leaves its route.
  virtual void popRoute(QWidget* context);
  virtual void setWindowTitle(const QString& title);
  virtual void hideWindow();
  virtual void keepAwake();

  // Presentation and analytics.
  virtual void toast(QWidget* context, const QString& text);
  virtual void track(const QString& clientPage, const QString& action, const QString& value);
  virtual bool isInternational();
  // The remote-control setting that reminds the user when the network switches to mobile data.
  virtual bool mobileNetworkRemind();

  // Side work of the screen.
  virtual void prepareDesktop(bool isSeamless, bool isSplitScreen, PluginType type, const QString& remoteId);
  virtual QCoro::Task<bool> powerAction(std::shared_ptr<VNHost> host, QString wireName);
  virtual QCoro::Task<> applySocketCountDownAfterShutdown(std::shared_ptr<VNHost> host);
  // The host manager's KVM wake-up calls: whether the KVM of `remoteId` can wake its computer, and
  // the read, set or delete of its wake-up MAC address.
  virtual QCoro::Task<bool> kvmSupportWakeUp(QString remoteId);
  virtual QCoro::Task<bool> kvmMacAddress(std::shared_ptr<VNHost> host, QString mac, OperateMethod method);
  virtual void disconnectAndClosePluginConnect(const QString& remoteId, PluginType type);
  virtual void uploadLog(int days, QCborMap uploadParams);
  virtual void addRecent(bool isFastCode, const QString& id);
  virtual void firstLogStartRemote(const QString& eventId, const QString& wireName, int result);
};
