#include "hardware_detail_view_model.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QPointer>

#include <exception>

#include "hardware_ops.h"
#include "hardware_record_updates.h"
#include "smartplug_api.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_smart_plug_ws_mgr.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"
#include "ws_receivers.h"

using namespace Qt::Literals::StringLiterals;

// What the manager and the push channel hold: weak to the view model, so either may outlive it.
class HardwareDetailViewModel::Receiver final : public IHardwareMgrListener,
                                                public ISmartPlugOutletStatusChangeListener,
                                                public ISmartPlugSensorChangeListener {
 public:
  explicit Receiver(HardwareDetailViewModel* owner) : _owner(owner) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) override {
    if (_owner) _owner->hardwareMgrHardwareDetailDidChanged(item);
  }
  void onSmartPlugOutletStatusChange(const OutletStatusMessage& message) override {
    if (_owner) _owner->onSmartPlugOutletStatusChange(message);
  }
  void onSmartPlugSensorChange(const SensorMessage& message) override {
    if (_owner) _owner->onSmartPlugSensorChange(message);
  }

 private:
  QPointer<HardwareDetailViewModel> _owner;
};

HardwareDetailViewModel::Services HardwareDetailViewModel::defaultServices() {
  Services services;
  services.delPlugCntDown = [](qint64 index, QString sn) -> QCoro::Task<> {
    co_await ExtensionDetailPlugOpsOnWakeupDeviceItem::delPlugCntDown(index, std::move(sn));
  };
  services.fetchHardwareLogs = [](QString sn, qint64 page) -> QCoro::Task<HardwareLogsPageResult> {
    auto request = std::make_shared<HardwareLogsRequest>(sn, QString::number(page));
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    co_return readLogsPage(response.data);
  };
  services.attachOutletStatus = [](const std::shared_ptr<ISmartPlugOutletStatusChangeListener>& receiver) {
    VNSmartPlugWsMgr::share().attachSmartPlugOutletStatusChange(receiver);
  };
  services.attachSensor = [](const std::shared_ptr<ISmartPlugSensorChangeListener>& receiver) {
    VNSmartPlugWsMgr::share().attachPlugSensorChange(receiver);
  };
  return services;
}

HardwareDetailViewModel::HardwareDetailViewModel(VNHardwareMgr& manager, Services services, QObject* parent)
    : QObject(parent), _manager(manager), _services(std::move(services)), _receiver(std::make_shared<Receiver>(this)) {
  _manager.addWeakListener(_receiver);
  if (_services.attachOutletStatus) _services.attachOutletStatus(_receiver);
  if (_services.attachSensor) _services.attachSensor(_receiver);
}

HardwareDetailViewModel::HardwareDetailViewModel() : HardwareDetailViewModel(VNHardwareMgr::share()) {}

HardwareDetailViewModel::~HardwareDetailViewModel() {
  onOutletSwitched = nullptr;
  _manager.removeListener(_receiver);
  if (_services.attachOutletStatus) _services.attachOutletStatus(nullptr);
  if (_services.attachSensor) _services.attachSensor(nullptr);
}

namespace {

std::shared_ptr<VNHost> firstBoundHost(const std::shared_ptr<WakeupDeviceItem>& item) {
  if (!item) return nullptr;
  const QList<std::shared_ptr<VNHost>> hosts = HardwareRecordUpdates::bindedHosts(*item);
  return hosts.isEmpty() ? nullptr : hosts.first();
}

std::optional<QString> snOf(const std::shared_ptr<WakeupDeviceItem>& item) {
  if (!item) return std::nullopt;
  return item->sn;
}

}  // namespace

void HardwareDetailViewModel::setSelectedHardware(std::shared_ptr<WakeupDeviceItem> item) {
  if (snOf(item) != snOf(_selectedHardware)) _logPageCache.clear();
  _selectedHardware = std::move(item);
  _bindedHost = firstBoundHost(_selectedHardware);
  Q_EMIT changed();
}

void HardwareDetailViewModel::setSelectedHardwareCntDown(std::optional<PlugCntDown> value) {
  cntDown = std::move(value);
  Q_EMIT changed();
}

void HardwareDetailViewModel::setSelectedHardwareOutletStatus(std::optional<PlugStatus> value) {
  _outletStatus = std::move(value);
  Q_EMIT changed();
}

void HardwareDetailViewModel::setSelectedHardwareElectricInfo(std::optional<PlugElectricInfo> value) {
  _electricInfo = std::move(value);
  Q_EMIT changed();
}

void HardwareDetailViewModel::setSelectedHardwareSmartElectricInfo(std::optional<SmartPlugElectricInfo> value) {
  _smartElectricInfo = std::move(value);
  Q_EMIT changed();
}

void HardwareDetailViewModel::changeInit() {
  _selectedHardware.reset();
  _bindedHost.reset();
  cntDown.reset();
  _outletStatus.reset();
  _electricInfo.reset();
  _smartElectricInfo.reset();
  _logPageCache.clear();
  onOutletSwitched = nullptr;
  Q_EMIT changed();
}

void HardwareDetailViewModel::notifyBindingStatusChanged() {
  if (!_selectedHardware) {
    _bindedHost.reset();
    cntDown.reset();
  } else {
    _bindedHost = firstBoundHost(_selectedHardware);
  }
  Q_EMIT changed();
}

void HardwareDetailViewModel::hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) {
  if (_selectedHardware && item && _selectedHardware->deviceId == item->deviceId) notifyBindingStatusChanged();
}

void HardwareDetailViewModel::onBindDeviceSucceeded(const std::shared_ptr<WakeupDeviceItem>& item, qint64 index,
                                                    const QString& remoteId) {
  if (!item) return;
  HardwareRecordUpdates::applyBindLocalUpdateAfterSuccess(_manager, item, index, remoteId);
  if (WakeupDeviceItemExtension::isMultiOutletHardware(*item)) {
    Q_EMIT changed();
  } else {
    notifyBindingStatusChanged();
  }
}

void HardwareDetailViewModel::onUnbindDeviceSucceeded(const std::shared_ptr<WakeupDeviceItem>& item,
                                                      const QString& remoteId) {
  if (!item) return;
  HardwareRecordUpdates::applyUnbindLocalUpdateAfterSuccess(_manager, item, remoteId);
  if (WakeupDeviceItemExtension::isMultiOutletHardware(*item)) {
    Q_EMIT changed();
  } else {
    notifyBindingStatusChanged();
  }
}

bool HardwareDetailViewModel::isRunningCountdown(const std::optional<PlugCntDown>& countdown) {
  return countdown && countdown->count > 0 && countdown->result == 0 && countdown->remain > 0;
}

QCoro::Task<> HardwareDetailViewModel::cancelSelectedHardwarePlugCountdownIfNeeded(qint64 index, bool notify) {
  if (!isRunningCountdown(cntDown) || !_selectedHardware || _selectedHardware->sn.isEmpty()) co_return;
  const QPointer<HardwareDetailViewModel> self(this);
  const QString sn = _selectedHardware->sn;
  const auto deleting = _services.delPlugCntDown;
  try {
    co_await deleting(index, sn);
  } catch (const std::exception&) {
    // The countdown is dropped whatever the device answered.
  }
  if (!self) co_return;
  cntDown.reset();
  if (notify) Q_EMIT changed();
}

HardwareLogsPageResult HardwareDetailViewModel::readLogsPage(const QCborValue& body) {
  HardwareLogsPageResult page;
  if (!body.isMap()) return page;
  const QCborValue data = body.toMap().value(u"data"_s);
  if (!data.isMap()) return page;
  const QCborMap map = data.toMap();
  const QCborValue logs = map.value(u"logs"_s);
  if (logs.isArray()) {
    for (const QCborValue& entry : logs.toArray()) {
      if (!entry.isMap()) continue;
      bool textKeys = true;
      for (auto it = entry.toMap().constBegin(); it != entry.toMap().constEnd(); ++it) {
        if (!it.key().isString()) textKeys = false;
      }
      if (textKeys) page.logs.append(HardwareLog::fromJson(entry));
    }
  }
  const QCborValue count = map.value(u"count"_s);
  page.count = count.isInteger() ? count.toInteger() : 0;
  return page;
}

QCoro::Task<HardwareLogsPageResult> HardwareDetailViewModel::getHardwareLogs(qint64 page, QString sn, bool forceRefresh) {
  if (sn.isEmpty()) co_return HardwareLogsPageResult{};
  if (!forceRefresh && _selectedHardware && _selectedHardware->sn == sn) {
    const auto cached = _logPageCache.constFind(page);
    if (cached != _logPageCache.constEnd()) {
      HardwareLogsPageResult copy = *cached;
      co_return copy;
    }
  }
  const QPointer<HardwareDetailViewModel> self(this);
  const auto fetching = _services.fetchHardwareLogs;
  HardwareLogsPageResult result = co_await fetching(sn, page);
  if (self && self->_selectedHardware && self->_selectedHardware->sn == sn) self->_logPageCache.insert(page, result);
  co_return result;
}
