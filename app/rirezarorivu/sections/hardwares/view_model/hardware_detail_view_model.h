#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_status.h"

class VNHardwareMgr;
class VNHost;
class WakeupDeviceItem;
class IHardwareMgrListener;
class ISmartPlugOutletStatusChangeListener;
class ISmartPlugSensorChangeListener;

namespace pexa::vornic::smartplug::service {
namespace vo {
class SmartplugOutletStatus;
}
namespace entity {
class EnergySensorMessage;
class SwStatus;
}  // namespace entity
}  // namespace pexa::vornic::smartplug::service

// What the detail pages of the one selected device share: the record, its first bound host, its
// countdown, outlet status, live readings and today's statistics, and the switch-log pages
// fetched. The engine's only receiver of the pushed outlet states and energy readings, which it
// applies to the selected device. One per engine. UI thread only.
class HardwareDetailViewModel final : public QObject {
  Q_OBJECT

 public:
  using OutletStatusMessage = pexa::vornic::smartplug::service::vo::SmartplugOutletStatus;
  using SensorMessage = pexa::vornic::smartplug::service::entity::EnergySensorMessage;

  // The calls it makes outward; the defaults are the device operations and the HTTP client.
  struct Services {
    std::function<QCoro::Task<>(qint64 index, QString sn)> delPlugCntDown;
    std::function<QCoro::Task<HardwareLogsPageResult>(QString sn, qint64 page)> fetchHardwareLogs;
    std::function<void(const std::shared_ptr<ISmartPlugOutletStatusChangeListener>&)> attachOutletStatus;
    std::function<void(const std::shared_ptr<ISmartPlugSensorChangeListener>&)> attachSensor;
  };
  static Services defaultServices();

  explicit HardwareDetailViewModel(VNHardwareMgr& manager, Services services = defaultServices(),
                                   QObject* parent = nullptr);
  HardwareDetailViewModel();
  ~HardwareDetailViewModel() override;

  const std::shared_ptr<WakeupDeviceItem>& selectedHardware() const { return _selectedHardware; }
  // Another serial number drops the cached log pages; the bound host follows the record.
  void setSelectedHardware(std::shared_ptr<WakeupDeviceItem> item);
  const std::shared_ptr<VNHost>& bindedHost() const { return _bindedHost; }

  std::optional<PlugCntDown> cntDown;
  const std::optional<PlugStatus>& selectedHardwareOutletStatus() const { return _outletStatus; }
  const std::optional<PlugElectricInfo>& selectedHardwareElectricInfo() const { return _electricInfo; }
  const std::optional<SmartPlugElectricInfo>& selectedHardwareSmartElectricInfo() const { return _smartElectricInfo; }
  void setSelectedHardwareCntDown(std::optional<PlugCntDown> value);
  void setSelectedHardwareOutletStatus(std::optional<PlugStatus> value);
  void setSelectedHardwareElectricInfo(std::optional<PlugElectricInfo> value);
  void setSelectedHardwareSmartElectricInfo(std::optional<SmartPlugElectricInfo> value);
  const QHash<qint64, HardwareLogsPageResult>& logPageCache() const { return _logPageCache; }
  // Set by the power-strip page while it is shown: an outlet that a pushed state switched.
  std::function<void(qint64 index)> onOutletSwitched;

  void notifyListeners() { Q_EMIT changed(); }
  void changeInit();

  void notifyBindingStatusChanged();
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item);
  void onBindDeviceSucceeded(const std::shared_ptr<WakeupDeviceItem>& item, qint64 index, const QString& remoteId);
  void onUnbindDeviceSucceeded(const std::shared_ptr<WakeupDeviceItem>& item, const QString& remoteId);
  // Deletes a running countdown of the outlet on the selected device; a failure still clears it.
  QCoro::Task<> cancelSelectedHardwarePlugCountdownIfNeeded(qint64 index, bool notify = true);
  // A request failure reaches the caller; a reply of another shape is an empty page.
  QCoro::Task<HardwareLogsPageResult> getHardwareLogs(qint64 page, QString sn, bool forceRefresh = false);

  void onSmartPlugOutletStatusChange(const OutletStatusMessage& message);
  void onSmartPlugSensorChange(const SensorMessage& message);

  // The app's outlet index of a pushed entry at list position `position`: its own index counted
  // from 1, else from 0, else the position; none when the held status has no such outlet.
  static std::optional<qint64> _wsSwToAppIndexForCountdownCancel(
      const pexa::vornic::smartplug::service::entity::SwStatus& entry, qint64 position, const PlugStatus& status);
  static bool isRunningCountdown(const std::optional<PlugCntDown>& countdown);
  // The "data" of a switch-log answer read as a page.
  static HardwareLogsPageResult readLogsPage(const QCborValue& body);

 Q_SIGNALS:
  void changed();

 private:
  class Receiver;
  VNHardwareMgr& _manager;
  Services _services;
  std::shared_ptr<WakeupDeviceItem> _selectedHardware;
  std::shared_ptr<VNHost> _bindedHost;
  std::optional<PlugStatus> _outletStatus;
  std::optional<PlugElectricInfo> _electricInfo;
  std::optional<SmartPlugElectricInfo> _smartElectricInfo;
  QHash<qint64, HardwareLogsPageResult> _logPageCache;
  std::shared_ptr<Receiver> _receiver;

  Q_DISABLE_COPY_MOVE(HardwareDetailViewModel)
};
