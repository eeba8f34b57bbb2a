#include "device_wakeup_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "firmware_upgrade_detect_throttle_store.h"
#include "hardware_setting_loaders.h"
#include "host_panel_rows.h"
#include "l10n.h"
#include "pexa_map.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

// Held weakly by the manager; forwards to the panel while it exists.
class DeviceWakeupWidget::Listener final : public IHardwareMgrListener {
 public:
  explicit Listener(DeviceWakeupWidget* panel) : _panel(panel) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) override {
    if (_panel) _panel->hardwareMgrHardwareDetailDidChanged(item);
  }

 private:
  QPointer<DeviceWakeupWidget> _panel;
};

namespace {

QString trimmedSn(const WakeupDeviceItem& item) { return item.sn.value_or(QString()).trimmed(); }

}  // namespace

DeviceWakeupWidget::DeviceWakeupWidget(std::shared_ptr<VNHost> host, VNHardwareMgr* hardwareMgr,
                                       QWidget* parent)
    : QWidget(parent),
      _host(std::move(host)),
      _listener(std::make_shared<Listener>(this)),
      _layout(new QVBoxLayout(this)) {
  setObjectName(u"DeviceWakeupWidget"_s);
  _layout->setContentsMargins(0, 0, 0, 0);
  (hardwareMgr ? *hardwareMgr : VNHardwareMgr::share()).addWeakListener(_listener);
  _boundItem = hardware();
  rebuild();
  _checkHardwareUpgrade();
}

DeviceWakeupWidget::~DeviceWakeupWidget() = default;

std::shared_ptr<WakeupDeviceItem> DeviceWakeupWidget::hardware() const {
  return _host ? _host->hardwareInfo() : nullptr;
}

void DeviceWakeupWidget::setHost(std::shared_ptr<VNHost> host) {
  _host = std::move(host);
  const auto bound = hardware();
  rebuild();
  if (bound == _boundItem) return;
  _boundItem = bound;
  _checkHardwareUpgrade();
}

bool DeviceWakeupWidget::_isSameBoundHardware(const std::shared_ptr<WakeupDeviceItem>& item) const {
  const auto bound = hardware();
  if (!bound || !item) return false;
  if (bound == item) return true;
  const QString sn = trimmedSn(*bound);
  if (!sn.isEmpty() && sn == trimmedSn(*item)) return true;
  return bound->deviceId && bound->deviceId == item->deviceId;
}

void DeviceWakeupWidget::hardwareMgrHardwareDetailDidChanged(
    const std::shared_ptr<WakeupDeviceItem>& item) {
  if (_isSameBoundHardware(item)) _checkHardwareUpgrade(true);
}

// Counts the checks in flight, so that the panel can tell when its hint is final.
QCoro::Task<void> DeviceWakeupWidget::_checkHardwareUpgrade(bool bypassThrottle) {
  const QPointer<DeviceWakeupWidget> self(this);
  ++_checksRunning;
  QCoro::Task<void> checking = checkHardwareUpgrade(bypassThrottle);
  co_await std::move(checking);
  if (!self) co_return;
  --_checksRunning;
  Q_EMIT upgradeChecked();
}

QCoro::Task<void> DeviceWakeupWidget::checkHardwareUpgrade(bool bypassThrottle) {
  const QPointer<DeviceWakeupWidget> self(this);
  const std::shared_ptr<WakeupDeviceItem> item = hardware();
  if (!item || !item->isenable) {
    if (_isUpgrade) {
      _isUpgrade = false;
      rebuild();
    }
    co_return;
  }
  const QString key = trimmedSn(*item);
  if (!bypassThrottle && !key.isEmpty()) {
    QCoro::Task<bool> throttled = FirmwareUpgradeDetectThrottleStore::isWithinThrottleWindow(key);
    if (co_await std::move(throttled)) {
      if (!self) co_return;
      if (_isUpgrade || _upgradeInfo) {
        _isUpgrade = false;
        _upgradeInfo.reset();
        rebuild();
      }
      co_return;
    }
  }
  const QString sn = item->sn.value_or(QString());
  QCoro::Task<std::optional<PlugUpgradeInfo>> loading = HardwareSettingLoaders::loadUpgradeInfo(sn);
  const std::optional<PlugUpgradeInfo> info = co_await std::move(loading);
  if (!key.isEmpty()) {
    QCoro::Task<void> recording = FirmwareUpgradeDetectThrottleStore::recordLastDetectionTime(key);
    co_await std::move(recording);
  }
  if (!self) co_return;
  _upgradeInfo = info;
  _isUpgrade = info && info->hasActionableFirmwareUpgrade();
  rebuild();
}

void DeviceWakeupWidget::rebuild() {
  host_panel_rows::clear(_layout);
  const auto item = hardware();
  if (!item) return;
  const QString name = PexaMap(item->raw).safeStringValue(u"name"_s);
  _layout->addWidget(host_panel_rows::textRow(u"hardwareRow"_s, {name}, this));
  if (_isUpgrade) {
    _layout->addWidget(host_panel_rows::textRow(
        u"upgradeHint"_s, {getLocalizations(this).findNewFirmware()}, this));
  }
}
