#pragma once

#include <QtCore/QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "plug_status.h"

class AppLocalizations;
class WakeupDeviceItem;

// Capability and entry-visibility tests on a device record, its online state, and the status
// read that keeps that state current. "Model" is the trimmed model unless a test says otherwise.
class HardwareItemUtils final {
 public:
  HardwareItemUtils() = delete;

  // The runtime cache's flag when known, else the record's enabled flag.
  static bool isOnline(const std::shared_ptr<const WakeupDeviceItem>& item);
  static bool isSupportTemperatureHumidityByModel(const WakeupDeviceItem& item);
  static bool shouldShowTemperatureHumidityEntry(const std::shared_ptr<const WakeupDeviceItem>& item);
  static bool isTemperatureHumidityConnected(const std::optional<PlugElectricInfo>& info);
  static bool isPowerStripElectricCensusModel(const WakeupDeviceItem& item);
  static bool shouldShowElectricCensusEntryForPowerboard(const WakeupDeviceItem& item);
  static bool shouldShowElectricLogEntryForPowerboard(const WakeupDeviceItem& item);
  static bool shouldShowSocketElectricEntry(const WakeupDeviceItem& item);
  static bool isSupportCurrentVoltageByModel(const WakeupDeviceItem& item);
  static bool isSupportTodayAlarmCount(const WakeupDeviceItem& item);
  static bool isSupportLedByModel(const WakeupDeviceItem& item);
  static bool isSupportPowerMemoryByModel(const WakeupDeviceItem& item);
  static bool isSupportNetWaySetting(const WakeupDeviceItem& item);
  // The models with a SIM card.
  static bool isJ7OrH6Like(const WakeupDeviceItem& item);
  static bool shouldShowSimManageEntry(const std::shared_ptr<const WakeupDeviceItem>& item);
  static bool isFirstVersionFirmware(const WakeupDeviceItem& item);
  static bool shouldShowCheckNetworkEntry(const WakeupDeviceItem& item, bool hidden);
  static bool shouldShowPduAllPowerEntry(const std::shared_ptr<const WakeupDeviceItem>& item);
  static bool isPowerStripLike(const WakeupDeviceItem& item);
  static QString displayModelName(const WakeupDeviceItem& item, const AppLocalizations& texts);
  static bool isSameHardware(const WakeupDeviceItem& a, const WakeupDeviceItem& b);

  // Reads the outlets and keeps the online state: a read marks the device online; a failure the
  // back end answered with other than a device result marks it offline; a device result or a
  // failure without an answer changes nothing. Never throws.
  static QCoro::Task<std::optional<PlugStatus>> fetchPlugStatusAndApplyRuntimeCache(
      std::shared_ptr<WakeupDeviceItem> item, std::function<void(const std::exception&)> onRequestError = {});
};
