#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "control_usbip_listener.h"
#include "usbip_device.h"
#include "usbip_device_view_data.h"
#include "usbip_ipc_client.h"
#include "vn_plugin_mgr.h"

namespace vn::toolkit {
class Timer;
}

struct RemoteUsbipVMServices;

// The USB window of the helper process for one host. It lists this PC's USB devices as the local
// service's table holds them, turns the user's requests there (waitMap, waitUnMap) into the core's
// map and unmap calls, writes the core's outcome and counters back, re-sends a mapping after 8 s
// and an unmapping after 12 s, pushes the session's speed limit, and ends its host's redirections
// before the window goes. Several helpers share the table: it touches only devices whose
// "RemoteId" is its host and, at close, whose owner is this process or nobody.
class RemoteUsbipVM final : public QObject,
                            public IPluginMgrStateListener,
                            public ControlUsbipListener,
                            public UsbipIpcClientListener,
                            public std::enable_shared_from_this<RemoteUsbipVM> {
  Q_OBJECT

 public:
  static constexpr qint64 kMapRetryMs = 8000;
  static constexpr qint64 kUnmapRetryMs = 12000;
  static constexpr qint64 kDriverCheckMs = 30000;
  static constexpr qint64 kServiceLostDestroyMs = 10000;

  // The window's own operations; the page gives its window.
  struct WindowOps {
    std::function<void()> hide;
    std::function<void()> destroy;
  };

  static std::shared_ptr<RemoteUsbipVM> create(const QString& remoteId, WindowOps window = {});
  ~RemoteUsbipVM() override;

  // The live instance, through which the tray reaches the window; null when none.
  static std::shared_ptr<RemoteUsbipVM> liveInstance();
  // Whether the host's feature is connected, as the window close asks (true until told otherwise).
  static bool pluginConnected();
  // The title bar's or the system's close while the feature is connected.
  static void notifyWindowCloseFromTray();

  const QString& remoteId() const { return _remoteId; }
  qint64 processId() const { return _processId; }
  QList<UsbipDeviceViewData> deviceItems() const { return _rows; }
  const QList<UsbipDevice>& devices() const { return _devices; }
  bool isClosing() const { return _closing; }
  bool isDestroyed() const { return _destroyed; }
  const QSet<QString>& pendingClose() const { return _pendingClose; }
  void setWindowOps(WindowOps window) { _window = std::move(window); }

  void onWindowClose();
  void openRefreshTimer();
  void closeRefreshTimer();
  void requestRefresh();
  QCoro::Task<> getDevicesAndUpdateList();
  QCoro::Task<> syncDevices(QList<UsbipDevice> devices);
  QCoro::Task<> mapDevice(UsbipDevice device, bool reconnect);
  QCoro::Task<bool> unmapDevice(QString busId);
  QCoro::Task<> checkUsbipDriver();
  void setSpeedLimitIfNeed();
  void setSpeedLimit(bool enabled, qint64 value);
  void destroy();
  void dispose();

  // IPluginMgrStateListener
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;
  // ControlUsbipListener
  void OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) override;
  void OnDeviceListChanged() override;
  void OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) override;
  // UsbipIpcClientListener
  void onUsbipMsgNotify(int id, const QVariantList& message) override;

 Q_SIGNALS:
  void changed();

 private:
  RemoteUsbipVM(QString remoteId, WindowOps window);
  void _start();
  QCoro::Task<> _refreshLoop();
  QCoro::Task<> _mapFlow(UsbipDevice device, bool reconnect);
  QCoro::Task<> _unmapFlow(QString busId, UsbipDeviceStatus firstStatus);
  QCoro::Task<> _recoverMapping(UsbipDevice device);
  QCoro::Task<> _recoverUnmapping(UsbipDevice device);
  void _clearMapState(const QString& busId);
  void _clearUnmapState(const QString& busId);
  void _rebuildRows();
  void _checkPendingClose();
  void _leaveListeners();
  void _hideWindow();
  void _destroyWindow();
  void _run(QCoro::Task<> task, const QString& where);

  std::shared_ptr<RemoteUsbipVMServices> _services;
  QString _remoteId;
  qint64 _processId = 0;
  WindowOps _window;
  QList<UsbipDevice> _devices;
  QList<UsbipDeviceViewData> _rows;
  QSet<QString> _mapInFlight;
  QSet<QString> _unmapInFlight;
  QHash<QString, qint64> _mapStartTimes;
  QHash<QString, qint64> _unmapStartTimes;
  QSet<QString> _pendingClose;
  bool _closing = false;
  bool _destroyed = false;
  bool _disposed = false;
  bool _windowDestroyed = false;
  bool _refreshRunning = false;
  bool _refreshRequested = false;
  std::unique_ptr<vn::toolkit::Timer> _refreshTimer;
  std::unique_ptr<vn::toolkit::Timer> _speedLimitTimer;
  std::unique_ptr<vn::toolkit::Timer> _windowDestroyTimer;
  int _speedLimitAttempts = 0;
  std::optional<qint64> _lastDriverCheck;

  Q_DISABLE_COPY_MOVE(RemoteUsbipVM)
};
