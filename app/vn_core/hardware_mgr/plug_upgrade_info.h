#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// A device's firmware upgrade answer ("/smart-plug/upgrade"): everything but `code` comes from
// the answer's "data".
class PlugUpgradeInfo final {
 public:
  static PlugUpgradeInfo fromJson(const QCborMap& map);

  // An upgrade the user can start: the answer succeeded (code 0), offers one and names where to
  // get it.
  bool hasActionableFirmwareUpgrade() const;

  qint64 code = -1;
  bool isUpgrade = false;
  bool isForce = false;
  QString downloadUrl;
  QString description;
  QString version;  // "latest", else "version"
  QString md5;
  bool curVerTemperatureHumidityFunc = false;
  bool nextVerTemperatureHumidityFunc = false;
};
