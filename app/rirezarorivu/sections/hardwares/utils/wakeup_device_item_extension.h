#pragma once

#include <QtCore/QString>

class AppLocalizations;
class WakeupDeviceItem;

// The hardware list's text columns.
enum class HardwareColumnType { name, description, hostCount };

// Family and model tests read from one device record.
class WakeupDeviceItemExtension final {
 public:
  WakeupDeviceItemExtension() = delete;

  static bool isSocket(const WakeupDeviceItem& item);
  static bool isPowerboard(const WakeupDeviceItem& item);
  static bool isPduModel(const WakeupDeviceItem& item);
  static bool isMultiOutletHardware(const WakeupDeviceItem& item);
  // Power-on stick.
  static bool isPwk(const WakeupDeviceItem& item);
  static bool isH6Model(const WakeupDeviceItem& item);
  static bool isJ7Model(const WakeupDeviceItem& item);
  static bool isSmartPlugH3ProModel(const WakeupDeviceItem& item);
  static bool isCensusQuantityModel(const WakeupDeviceItem& item);
  static QString classifyName(const WakeupDeviceItem& item, const AppLocalizations& texts);
  static QString getHardwareDetailItemString(const WakeupDeviceItem& item, HardwareColumnType column);
};
