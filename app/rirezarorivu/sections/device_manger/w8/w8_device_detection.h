#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class W8UploadOperationData;

// What the main window's box detection does outside itself: the window framework, the box's
// windows, the plug-in and the stored switch. Tests replace it; the product's comes with the
// manager's owner.
class W8DetectionServices {
 public:
  virtual ~W8DetectionServices() = default;
  virtual bool windowManagerReady() = 0;
  // The stored switch "check_w8_exist", through the engine's W8DesktopVM.
  virtual QCoro::Task<bool> checkW8Exist() = 0;
  virtual QCoro::Task<bool> isVidPidExist() = 0;
  virtual QCoro::Task<> release() = 0;
  virtual QCoro::Task<> setLedStatus(int status) = 0;
  // Requests "badgeW8CircleFloatWndView" (root circleFloatView), not shown at once.
  virtual QCoro::Task<> createCircleFloatWindow() = 0;
  virtual QCoro::Task<QString> windowId(QString keyCode) = 0;
  virtual QCoro::Task<bool> isVisible(int windowId) = 0;
  virtual QCoro::Task<bool> isFullScreen(int windowId) = 0;
  // Always on top also shows the window, so that the next tick sees it visible.
  virtual QCoro::Task<> setAlwaysOnTop(int windowId, bool on) = 0;
  virtual QCoro::Task<> setSkipTaskbar(int windowId, bool on) = 0;
  virtual QCoro::Task<> hide(int windowId) = 0;
  virtual QCoro::Task<QCborValue> sendToSub(QString method, QString windowId, QCborMap payload) = 0;
  virtual void addMainHandler(QString method, std::function<QCoro::Task<QCborValue>(QCborMap)> handler) = 0;
  virtual void removeMainHandler(QString method) = 0;
};

// The main window's watch for the KVM box: a configuration check every 500 ms (at most 20 ticks),
// then, with the switch on, a status check every 3 s that shows the box's windows while it is
// plugged in, hides them and closes the capture when it goes, and writes the "in" and "out" usage
// records. A tick that finds the previous one still running is skipped, so a slow capture close
// cannot run the removal twice. UI thread only.
class W8DeviceDetection final {
 public:
  W8DeviceDetection(std::shared_ptr<W8DetectionServices> services, std::shared_ptr<W8UploadOperationData> upload);
  ~W8DeviceDetection();
  W8DeviceDetection(const W8DeviceDetection&) = delete;
  W8DeviceDetection& operator=(const W8DeviceDetection&) = delete;

  void startW8Detection();
  void stopW8Detection();

  // One configuration-check tick and one status-check tick, as the timers run them.
  QCoro::Task<> configCheckTick();
  QCoro::Task<> checkW8Status();
  // The "w8MsgDevInfoChanged" handler.
  QCoro::Task<QCborValue> onDevInfoChanged(QCborMap payload);

  bool detecting() const { return _detectionTimer.isActive(); }
  bool configChecking() const { return _configCheckTimer.isActive(); }
  bool circleFloatCreated() const { return _circleFloatCreated; }
  bool pendingAttachInit() const { return _pendingAttachInit; }
  bool inReported() const { return _inReported; }
  const QString& videoQuality() const { return _videoQuality; }
  int configCheckTicksLeft() const { return _configCheckTicksLeft; }

 private:
  void startLoopDetectionW8();
  QCoro::Task<> handleConnected();
  QCoro::Task<> handleDisconnected();
  QCoro::Task<> hideAllWindows();
  QCoro::Task<int> idNumber(const QString& keyCode, int* cached, QString* cachedText);
  QCoro::Task<QString> idText(const QString& keyCode, QString* cached);
  void startRecord(const QString& event);

  std::shared_ptr<W8DetectionServices> _services;
  std::shared_ptr<W8UploadOperationData> _upload;
  QTimer _detectionTimer;
  bool _circleFloatCreated = false;
  int _configCheckTicksLeft = 20;
  QTimer _configCheckTimer;
  bool _lastConnected = false;
  bool _pendingAttachInit = false;
  QString _videoQuality;
  bool _inReported = false;
  bool _tickRunning = false;
  // This engine's window ids, as W8WidgetMgr caches them.
  QString _circleId, _attachId, _controlId;
  int _circleWinId = 0, _attachWinId = 0, _controlWinId = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
