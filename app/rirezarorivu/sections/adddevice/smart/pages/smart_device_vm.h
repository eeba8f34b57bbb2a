#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "ble_client.h"
#include "bluetooth_permission.h"
#include "blufi_session.h"
#include "scanned_smart_device.h"
#include "smart_device_catalog.h"

class BTDeviceManager;
class NotificationBarController;

// Scanning, connecting and disconnecting through the app's Bluetooth manager, for one view model.
class BleScanMixin : public QObject {
  Q_OBJECT

 public:
  ~BleScanMixin() override;

  bool isScanning() const { return _isScanning; }
  bool isDisposed() const { return _disposed; }

  void scanDevice();
  QCoro::Task<void> stopScan();
  QCoro::Task<void> connect(vn::platform::BleDevice device, _BlufiSession::ErrorCallback onError,
                            _BlufiSession::ReadyCallback onReady, qint64 timeoutMs);
  void disconnect();
  // Closes the view model: no report, answer or timer touches it afterwards.
  virtual void dispose();

 Q_SIGNALS:
  void changed();

 protected:
  explicit BleScanMixin(QObject* parent = nullptr);

  BTDeviceManager& manager() const;
  // Subscribes to the platform's scanning flag (its current value first).
  void initBt();
  void notifyListeners() { Q_EMIT changed(); }

  virtual QStringList nameForScanning() const = 0;
  virtual void onScanResult(const QList<vn::platform::BleScanResult>& results) = 0;
  virtual qint64 scanTimeoutMs() const = 0;
  // The platform's scanning flag changed to `scanning`.
  virtual void onScanningFlag(bool scanning);

  bool _isScanning = false;
  bool _disposed = false;

 private:
  QCoro::Task<void> runScan(QStringList names);
  QMetaObject::Connection _scanningSubscription;
};

// The Bluetooth permission, the adapter's on/off state, the permission dialog and bar.
class BlePermissionCheckMixin : public BleScanMixin {
  Q_OBJECT

 public:
  // unknown until known
  std::optional<bool> permissionGranted() const { return _permissionGranted; }
  std::optional<bool> bluetoothOn() const { return _bluetoothOn; }
  bool permanentlyDenied() const { return _permanentlyDenied; }

  QCoro::Task<bool> checkAndRequestBluetoothPermission(std::function<void()> onGranted);
  QCoro::Task<bool> checkAndRequestBluetooth();
  QCoro::Task<bool> checkAndRequestBluetoothWhenClick(std::function<void()> action);
  QCoro::Task<void> refreshBluetoothPermissionStatus();
  void showPermissionDialog();
  // Asks the platform to switch the adapter on, without waiting.
  void turnOnAdapter();
  void dispose() override;

 protected:
  using BleScanMixin::BleScanMixin;

  QCoro::Task<bool> _checkAndRequestBluetooth(std::optional<bool> on, std::function<void()> onGranted);
  virtual void onPermissionGranted() = 0;
  virtual void onBluetoothAdapterOff() = 0;
  // The list page keeps the refused-for-good flag and the notification bar; the scan page not.
  virtual bool isListPage() const = 0;

  void _showPermissionNotificationBar();
  void _hidePermissionNotificationBar();

  QPointer<NotificationBarController> notificationBarController;
  std::optional<bool> _permissionGranted;
  std::optional<bool> _bluetoothOn;
  bool _permanentlyDenied = false;

 private:
  void onAdapterState(vn::platform::BleAdapterState state);
  QMetaObject::Connection _adapterSubscription;
};

// The smart-hardware list: the catalogue and the endless scan for its Bluetooth models.
class SmartDeviceVM final : public BlePermissionCheckMixin {
  Q_OBJECT

 public:
  static constexpr qint64 kScanTimeoutMs = 180000;
  static constexpr int kTipsDelayMs = 500;

  // The catalogue's source; the default asks the back end.
  using CatalogLoader = std::function<QCoro::Task<ADHostGroup>()>;

  SmartDeviceVM(int crossAxisCount, NotificationBarController* notificationBarController,
                CatalogLoader loader = {}, QObject* parent = nullptr);
  ~SmartDeviceVM() override;

  bool isLoading() const { return _loading; }
  const std::optional<QString>& errorText() const { return _errorText; }
  QList<SmartDeviceCategory> categories() const { return _categories; }
  int selectedIndex() const { return _selectedIndex; }
  int crossAxisCount() const { return _crossAxisCount; }
  void setCrossAxisCount(int count);
  const QList<double>& sectionOffsets() const { return _sectionOffsets; }
  bool isPaused() const { return _paused; }
  const QList<ScannedSmartDevice>& results() const { return _results; }
  bool hasResults() const { return !_results.isEmpty(); }
  bool isTipsDialogShown() const { return _tipsDialogShown; }

  QCoro::Task<void> loadData();
  void selectCategory(int index);
  void updateSelectedByScrollOffset(double position);

  QStringList nameForScanning() const override;
  void onScanResult(const QList<vn::platform::BleScanResult>& results) override;
  void rescanDevice();
  QCoro::Task<void> stopScanWithPause();
  void onScanStopped();
  void dispose() override;

 protected:
  qint64 scanTimeoutMs() const override { return kScanTimeoutMs; }
  void onScanningFlag(bool scanning) override;
  void onPermissionGranted() override;
  void onBluetoothAdapterOff() override;
  bool isListPage() const override { return true; }

 private:
  void _showScanTipsDialog();

  CatalogLoader _loader;
  bool _loading = true;
  std::optional<QString> _errorText;
  QList<SmartDeviceCategory> _categories;
  int _selectedIndex = 0;
  int _crossAxisCount = 2;
  QList<double> _sectionOffsets;
  bool _paused = false;
  QList<ScannedSmartDevice> _results;
  bool _tipsDialogShown = false;
};

// The single-model scan: one model, 30 s a run.
class SmartDeviceScanVM final : public BlePermissionCheckMixin {
  Q_OBJECT

 public:
  static constexpr qint64 kScanTimeoutMs = 30000;

  explicit SmartDeviceScanVM(SmartDevice device, QObject* parent = nullptr);
  ~SmartDeviceScanVM() override;

  const SmartDevice& device() const { return _device; }
  const QList<ScannedSmartDeviceItem>& results() const { return _results; }

  QStringList nameForScanning() const override;
  void onScanResult(const QList<vn::platform::BleScanResult>& results) override;
  void rescanDevice();
  void dispose() override;

 protected:
  qint64 scanTimeoutMs() const override { return kScanTimeoutMs; }
  void onPermissionGranted() override;
  void onBluetoothAdapterOff() override;
  bool isListPage() const override { return false; }

 private:
  SmartDevice _device;
  QList<ScannedSmartDeviceItem> _results;
};

namespace smart_scan {

// The platform's name, else the advertisement's local name, trimmed; empty when both are.
QString advertisedName(const vn::platform::BleScanResult& result);
// The advertised name's characters taken as bytes and read as UTF-8; a name that is not such a
// byte string is shown as it stands.
QString displayedName(const QString& advertised);
// The first catalogue entry whose lower-cased hardware name equals or is inside the lower-cased
// advertised name.
std::optional<SmartDevice> matchCatalog(const QList<SmartDeviceCategory>& categories, const QString& advertised);
// "J7-AB-12" -> ("J7-AB", "SN: 12"); without "-" the title is empty.
std::pair<QString, QString> titleAndSubtitle(const QString& displayed);

}  // namespace smart_scan
