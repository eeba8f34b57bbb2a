#include "smart_device_vm.h"

#include <QtCore/QStringDecoder>
#include <QtCore/QTimer>

#include <exception>
#include <utility>

#include "bt_device_manager.h"
#include "app_localizations.h"
#include "l10n.h"
#include "notice/notification_bar.h"
#include "smart_scan_services.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;
using vn::platform::BleAdapterState;
using vn::platform::BleScanResult;
using vn::platform::BluetoothPermission;
using vn::platform::PermissionStatus;

namespace {

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

}  // namespace

// ---- scanning ----

BleScanMixin::BleScanMixin(QObject* parent) : QObject(parent) {}

BleScanMixin::~BleScanMixin() = default;

BTDeviceManager& BleScanMixin::manager() const { return BTDeviceManager::instance(); }

void BleScanMixin::initBt() {
  vn::platform::BleClient& client = manager().client();
  _scanningSubscription = QObject::connect(&client, &vn::platform::BleClient::scanningChanged, this,
                                           [this](bool scanning) {
                                             if (!_disposed) onScanningFlag(scanning);
                                           });
  onScanningFlag(client.isScanning());
}

void BleScanMixin::onScanningFlag(bool scanning) {
  if (scanning == _isScanning) return;
  _isScanning = scanning;
  notifyListeners();
}

void BleScanMixin::scanDevice() {
  if (_disposed) return;
  _isScanning = true;
  QCoro::Task<void> scanning = runScan(nameForScanning());
  Q_UNUSED(scanning)
  notifyListeners();
}

QCoro::Task<void> BleScanMixin::runScan(QStringList names) {
  const QPointer<BleScanMixin> self(this);
  BTDeviceManager& devices = manager();
  const bool scansNothing = names.isEmpty() || !devices.client().isSupported();
  try {
    QCoro::Task<void> scanning = devices.scanDevicesByNames(
        names,
        [self](const QList<BleScanResult>& results) {
          if (self && !self->_disposed) self->onScanResult(results);
        },
        scanTimeoutMs());
    co_await std::move(scanning);
  } catch (const std::exception& error) {
    VnLogger::error(u"[smart_device] scan failed"_s, error);
    if (self && !self->_disposed) {
      self->_isScanning = false;
      self->notifyListeners();
    }
    co_return;
  }
  // Nothing to scan for: the platform's flag never moves, so the view model clears its own.
  if (scansNothing && self && !self->_disposed && self->_isScanning) {
    self->_isScanning = false;
    self->notifyListeners();
  }
}

QCoro::Task<void> BleScanMixin::stopScan() {
  QCoro::Task<void> stopping = manager().stopScan();
  co_await std::move(stopping);
}

QCoro::Task<void> BleScanMixin::connect(vn::platform::BleDevice device, _BlufiSession::ErrorCallback onError,
                                        _BlufiSession::ReadyCallback onReady, qint64 timeoutMs) {
  QCoro::Task<void> connecting = manager().connect(std::move(device), std::move(onError), std::move(onReady), timeoutMs);
  co_await std::move(connecting);
}

void BleScanMixin::disconnect() {
  QCoro::Task<void> closing = manager().blufiClose();
  Q_UNUSED(closing)
}

void BleScanMixin::dispose() {
  QObject::disconnect(_scanningSubscription);
  disconnect();
  QCoro::Task<void> stopping = stopScan();
  Q_UNUSED(stopping)
}

// ---- permission and adapter ----

void BlePermissionCheckMixin::_showPermissionNotificationBar() {
  if (!isListPage() || !notificationBarController) return;
  const AppLocalizations& texts = l10n();
  notificationBarController->show(texts.bleScanPermission(), texts.bleScanPermissionIfAddHardware());
}

void BlePermissionCheckMixin::_hidePermissionNotificationBar() {
  if (!isListPage() || !notificationBarController) return;
  notificationBarController->hide();
}

void BlePermissionCheckMixin::showPermissionDialog() {
  SmartScanServices::instance().showPermissionDialog([] {
    []() -> QCoro::Task<void> {
      QCoro::Task<bool> opening = BluetoothPermission::shared().openAppSettings();
      const bool opened = co_await std::move(opening);
      VnLogger::info(u"[smart_device] openAppSettings: "_s + boolText(opened));
    }();
  });
}

void BlePermissionCheckMixin::turnOnAdapter() {
  QCoro::Task<void> turning = manager().client().turnOn();
  Q_UNUSED(turning)
}

QCoro::Task<bool> BlePermissionCheckMixin::checkAndRequestBluetoothPermission(std::function<void()> onGranted) {
  const QPointer<BlePermissionCheckMixin> self(this);
  BluetoothPermission& permission = BluetoothPermission::shared();
  QCoro::Task<PermissionStatus> asking = permission.status();
  const PermissionStatus status = co_await std::move(asking);
  if (!self || _disposed) co_return false;
  if (status == PermissionStatus::denied) _showPermissionNotificationBar();
  if (status == PermissionStatus::permanentlyDenied) {
    if (isListPage()) _permanentlyDenied = true;
    _permissionGranted = false;
    notifyListeners();
    co_return false;
  }
  if (vn::platform::isDeniedOrRestricted(status)) {
    QCoro::Task<PermissionStatus> requesting = permission.request();
    const PermissionStatus answer = co_await std::move(requesting);
    if (!self || _disposed) co_return false;
    const bool a = answer == PermissionStatus::permanentlyDenied;
    const bool b = vn::platform::isDeniedOrRestricted(answer);
    const bool c = vn::platform::isGrantedOrLimited(answer);
    QCoro::Task<bool> rationale = permission.shouldShowRationale();
    const bool showRationale = co_await std::move(rationale);
    if (!self || _disposed) co_return false;
    VnLogger::info(u"[smart_device] permission request: permanentlyDenied="_s + boolText(a) + u" denied="_s +
                   boolText(b) + u" granted="_s + boolText(c) + u" rationale="_s + boolText(showRationale));
    if (isListPage()) _permanentlyDenied = a;
    _permissionGranted = (!a && !b) ? c : false;
    if (*_permissionGranted) _hidePermissionNotificationBar();
    if (a) showPermissionDialog();
  } else {
    _permanentlyDenied = false;
    _permissionGranted = true;
  }
  notifyListeners();
  const bool granted = _permissionGranted.value_or(false);
  if (granted && _bluetoothOn == true && onGranted) onGranted();
  co_return granted;
}

QCoro::Task<bool> BlePermissionCheckMixin::_checkAndRequestBluetooth(std::optional<bool> on,
                                                                     std::function<void()> onGranted) {
  const QPointer<BlePermissionCheckMixin> self(this);
  QCoro::Task<bool> checking = checkAndRequestBluetoothPermission(std::move(onGranted));
  const bool granted = co_await std::move(checking);
  if (!self || !granted) co_return false;
  if (on == true) co_return true;
  if (on == false) turnOnAdapter();
  co_return false;
}

QCoro::Task<bool> BlePermissionCheckMixin::checkAndRequestBluetooth() {
  const QPointer<BlePermissionCheckMixin> self(this);
  if (!_adapterSubscription) {
    vn::platform::BleClient& client = manager().client();
    _adapterSubscription = QObject::connect(&client, &vn::platform::BleClient::adapterStateChanged, this,
                                            [this](BleAdapterState state) { onAdapterState(state); });
    onAdapterState(client.adapterState());
    if (!self || _disposed) co_return false;
  }
  QCoro::Task<bool> checking = _checkAndRequestBluetooth(_bluetoothOn, [self] {
    if (self) self->onPermissionGranted();
  });
  co_return co_await std::move(checking);
}

QCoro::Task<bool> BlePermissionCheckMixin::checkAndRequestBluetoothWhenClick(std::function<void()> action) {
  const BleAdapterState state = manager().client().adapterState();
  std::optional<bool> on;
  if (state == BleAdapterState::on) on = true;
  if (state == BleAdapterState::off) on = false;
  if (on != _bluetoothOn) {
    _bluetoothOn = on;
    notifyListeners();
  }
  QCoro::Task<bool> checking = _checkAndRequestBluetooth(on, std::move(action));
  co_return co_await std::move(checking);
}

QCoro::Task<void> BlePermissionCheckMixin::refreshBluetoothPermissionStatus() {
  const QPointer<BlePermissionCheckMixin> self(this);
  QCoro::Task<PermissionStatus> asking = BluetoothPermission::shared().status();
  const PermissionStatus status = co_await std::move(asking);
  if (!self || _disposed) co_return;
  const bool a = status == PermissionStatus::permanentlyDenied;
  const bool b = vn::platform::isDeniedOrRestricted(status);
  const bool c = vn::platform::isGrantedOrLimited(status);
  _permanentlyDenied = a;
  _permissionGranted = (!a && !b) ? c : false;
  if (*_permissionGranted) _hidePermissionNotificationBar();
  notifyListeners();
  VnLogger::info(u"[smart_device] permission refreshed: permanentlyDenied="_s + boolText(a) + u" denied="_s +
                 boolText(b) + u" granted="_s + boolText(c));
  if (_bluetoothOn == false) turnOnAdapter();
}

void BlePermissionCheckMixin::onAdapterState(BleAdapterState state) {
  if (_disposed) return;
  VnLogger::info(u"[smart_device] adapter state "_s + QString::number(static_cast<int>(state)));
  if (state == BleAdapterState::off) {
    _bluetoothOn = false;
    onBluetoothAdapterOff();
    notifyListeners();
  } else if (state == BleAdapterState::on) {
    _bluetoothOn = true;
    notifyListeners();
    if (_permissionGranted == true) onPermissionGranted();
  }
}

void BlePermissionCheckMixin::dispose() {
  QObject::disconnect(_adapterSubscription);
  BleScanMixin::dispose();
}

// ---- the list ----

SmartDeviceVM::SmartDeviceVM(int crossAxisCount, NotificationBarController* bar, CatalogLoader loader,
                             QObject* parent)
    : BlePermissionCheckMixin(parent), _loader(std::move(loader)), _crossAxisCount(crossAxisCount) {
  notificationBarController = bar;
  if (!_loader) _loader = [] { return AddDeviceRequest::loadAllDevice(); };
  initBt();
  QCoro::Task<void> loading = loadData();
  Q_UNUSED(loading)
}

SmartDeviceVM::~SmartDeviceVM() {
  if (!_disposed) dispose();
}

void SmartDeviceVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  BlePermissionCheckMixin::dispose();
}

void SmartDeviceVM::setCrossAxisCount(int count) {
  _crossAxisCount = count;
  _sectionOffsets = SmartDeviceScrollMixin::computeSectionOffsets(_categories, _crossAxisCount);
}

QCoro::Task<void> SmartDeviceVM::loadData() {
  const QPointer<SmartDeviceVM> self(this);
  _loading = true;
  _errorText.reset();
  notifyListeners();
  ADHostGroup group;
  try {
    QCoro::Task<ADHostGroup> loading = _loader();
    group = co_await std::move(loading);
  } catch (const std::exception& error) {
    if (!self || _disposed) co_return;
    VnLogger::error(u"[smart_device] catalogue failed"_s, error);
    _errorText = l10n().networkAnomaly();
    _loading = false;
    notifyListeners();
    co_return;
  }
  if (!self || _disposed) co_return;
  _categories = formSmartDeviceCategories(group);
  _sectionOffsets = SmartDeviceScrollMixin::computeSectionOffsets(_categories, _crossAxisCount);
  _selectedIndex = _categories.isEmpty() ? -1 : 0;
  _loading = false;
  notifyListeners();
  QCoro::Task<bool> checking = checkAndRequestBluetooth();
  Q_UNUSED(checking)
}

void SmartDeviceVM::selectCategory(int index) {
  if (index == _selectedIndex || index < 0 || index >= _categories.size()) return;
  _selectedIndex = index;
  notifyListeners();
}

void SmartDeviceVM::updateSelectedByScrollOffset(double position) {
  const int index = SmartDeviceScrollMixin::computeSelectedByScrollOffset(_sectionOffsets, position);
  if (index >= 0 && index != _selectedIndex) {
    _selectedIndex = index;
    notifyListeners();
  }
}

QStringList SmartDeviceVM::nameForScanning() const {
  QStringList names;
  for (const SmartDeviceCategory& category : _categories) {
    for (const SmartDevice& device : category.devices) {
      if (device.isBluetoothAddPlugCatalog()) names << device.hardwareName;
    }
  }
  return names;
}

void SmartDeviceVM::onScanResult(const QList<BleScanResult>& results) {
  if (_disposed) return;
  QList<ScannedSmartDevice> found;
  for (const BleScanResult& result : results) {
    const QString advertised = smart_scan::advertisedName(result);
    if (advertised.isEmpty()) continue;
    const std::optional<SmartDevice> entry = smart_scan::matchCatalog(_categories, advertised);
    if (!entry) continue;
    found.append(ScannedSmartDevice{result.device, entry->info, smart_scan::displayedName(advertised), entry->image});
  }
  _results = std::move(found);
  notifyListeners();
}

void SmartDeviceVM::onScanningFlag(bool scanning) {
  if (scanning == _isScanning) return;
  _isScanning = scanning;
  if (!scanning) onScanStopped();
  notifyListeners();
}

void SmartDeviceVM::rescanDevice() {
  if (_disposed) return;
  _results.clear();
  _paused = false;
  scanDevice();
}

QCoro::Task<void> SmartDeviceVM::stopScanWithPause() {
  _paused = true;
  QCoro::Task<void> stopping = stopScan();
  co_await std::move(stopping);
}

void SmartDeviceVM::onScanStopped() {
  if (_paused || _disposed) return;
  if (!_results.isEmpty()) {
    // Devices keep turning up: keep looking.
    scanDevice();
    return;
  }
  QTimer::singleShot(kTipsDelayMs, this, [this] {
    if (_results.isEmpty() && !_paused && !_disposed && _bluetoothOn != false) _showScanTipsDialog();
  });
}

void SmartDeviceVM::_showScanTipsDialog() {
  if (_tipsDialogShown) return;
  _tipsDialogShown = true;
  const QPointer<SmartDeviceVM> self(this);
  [](QPointer<SmartDeviceVM> vm) -> QCoro::Task<void> {
    QCoro::Task<> showing = SmartScanServices::instance().showNotFoundDialog(true);
    co_await std::move(showing);
    if (vm) vm->_tipsDialogShown = false;
  }(self);
}

void SmartDeviceVM::onPermissionGranted() {
  if (!_disposed && !_paused) rescanDevice();
}

void SmartDeviceVM::onBluetoothAdapterOff() { _results.clear(); }

// ---- the single-model scan ----

SmartDeviceScanVM::SmartDeviceScanVM(SmartDevice device, QObject* parent)
    : BlePermissionCheckMixin(parent), _device(std::move(device)) {
  QCoro::Task<bool> checking = checkAndRequestBluetooth();
  Q_UNUSED(checking)
  initBt();
}

SmartDeviceScanVM::~SmartDeviceScanVM() {
  if (!_disposed) dispose();
}

void SmartDeviceScanVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  BlePermissionCheckMixin::dispose();
}

QStringList SmartDeviceScanVM::nameForScanning() const { return {_device.hardwareName}; }

void SmartDeviceScanVM::onScanResult(const QList<BleScanResult>& results) {
  if (_disposed) return;
  const QList<SmartDeviceCategory> only{SmartDeviceCategory{QString(), {_device}}};
  QList<ScannedSmartDeviceItem> found;
  for (const BleScanResult& result : results) {
    const QString advertised = smart_scan::advertisedName(result);
    if (advertised.isEmpty()) continue;
    const std::optional<SmartDevice> entry = smart_scan::matchCatalog(only, advertised);
    if (!entry) continue;
    ScannedSmartDeviceItem item;
    item.device = result.device;
    item.info = entry->info;
    item.image = entry->image;
    item.name = smart_scan::displayedName(advertised);
    std::tie(item.title, item.subtitle) = smart_scan::titleAndSubtitle(item.name);
    found.append(item);
  }
  _results = std::move(found);
  notifyListeners();
}

void SmartDeviceScanVM::rescanDevice() {
  if (_disposed) return;
  if (_bluetoothOn == false) {
    QCoro::Task<bool> checking = checkAndRequestBluetooth();
    Q_UNUSED(checking)
    return;
  }
  _results.clear();
  scanDevice();
}

void SmartDeviceScanVM::onPermissionGranted() {
  if (!_disposed) scanDevice();
}

void SmartDeviceScanVM::onBluetoothAdapterOff() { _results.clear(); }

// ---- names ----

namespace smart_scan {

QString advertisedName(const BleScanResult& result) {
  QString name = result.device.platformName.trimmed();
  if (name.isEmpty()) name = result.advertisedName.trimmed();
  return name;
}

QString displayedName(const QString& advertised) {
  QByteArray bytes;
  bytes.reserve(advertised.size());
  for (const QChar c : advertised) {
    if (c.unicode() > 255) return advertised;
    bytes.append(static_cast<char>(c.unicode()));
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(bytes);
  if (decoder.hasError()) return advertised;
  return decoded;
}

std::optional<SmartDevice> matchCatalog(const QList<SmartDeviceCategory>& categories, const QString& advertised) {
  const QString name = advertised.toLower();
  for (const SmartDeviceCategory& category : categories) {
    for (const SmartDevice& device : category.devices) {
      const QString wanted = device.hardwareName.toLower();
      if (wanted.isEmpty()) continue;
      if (name == wanted || name.contains(wanted)) return device;
    }
  }
  return std::nullopt;
}

std::pair<QString, QString> titleAndSubtitle(const QString& displayed) {
  QStringList parts = displayed.split(u'-');
  const QString last = parts.takeLast();
  return {parts.join(u'-'), u"SN: "_s + last};
}

}  // namespace smart_scan
