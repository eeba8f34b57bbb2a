// The pushed smart-plug messages applied to the selected device.

#include <QtCore/QString>

#include "hardware_detail_view_model.h"
#include "smartplug_entity.pb.h"
#include "smartplug_vo.pb.h"
#include "wakeup_device_item.h"

std::optional<qint64> HardwareDetailViewModel::_wsSwToAppIndexForCountdownCancel(
    const pexa::vornic::smartplug::service::entity::SwStatus& entry, qint64 position, const PlugStatus& status) {
  if (entry.has_index()) {
    const qint64 index = entry.index();
    if (index > 0 && status.getOutlet(index - 1) != nullptr) return index - 1;
    if (status.getOutlet(index) != nullptr) return index;
  }
  if (status.getOutlet(position) != nullptr) return position;
  return std::nullopt;
}

void HardwareDetailViewModel::onSmartPlugOutletStatusChange(const OutletStatusMessage& message) {
  if (!_selectedHardware || !_outletStatus || message.status_size() == 0) return;
  if (QString::fromStdString(message.sn()) != _selectedHardware->sn) return;
  for (int i = 0; i < message.status_size(); ++i) {
    const auto& entry = message.status(i);
    // The device sends every outlet in each message: only the ones that really switched are
    // reported, so a page does not drop the countdowns of outlets that kept their state.
    bool switched = false;
    if (PlugSocketStatus* outlet = _outletStatus->getOutlet(i)) {
      switched = outlet->status != entry.status();
      outlet->status = entry.status();
    }
    if (!switched) continue;
    if (message.outlet() <= 1) {
      QCoro::Task<> cancelling = cancelSelectedHardwarePlugCountdownIfNeeded(i, false);
      Q_UNUSED(cancelling);
    } else if (const std::optional<qint64> index = _wsSwToAppIndexForCountdownCancel(entry, i, *_outletStatus);
               index && onOutletSwitched) {
      onOutletSwitched(*index);
    }
  }
  Q_EMIT changed();
}

void HardwareDetailViewModel::onSmartPlugSensorChange(const SensorMessage& message) {
  if (!_selectedHardware || QString::fromStdString(message.sn()) != _selectedHardware->sn) return;
  PlugElectricInfo info;
  info.vol = message.sumvol();
  info.curr = message.sumcur();
  info.power = message.sumpwr();
  info.result = 0;
  if (_electricInfo) {
    info.temperature = _electricInfo->temperature;
    info.humidity = _electricInfo->humidity;
  }
  _electricInfo = std::move(info);
  Q_EMIT changed();
}
