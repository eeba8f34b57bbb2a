#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "protect_records.h"

// The device-cloud calls of the electric protection pages. The product's are the hardware
// manager's protection operations; tests put scripted ones in place for the life of a scope.
struct ElectricProtectionServices {
  std::function<QCoro::Task<PduVdcProtect>(QString sn)> getVdcProtection;
  std::function<QCoro::Task<PduCurrentProtect>(QString sn)> getCurrentProtection;
  // action type (1 lower, 2 upper), hysteresis, on, serial number, trigger type, value.
  std::function<QCoro::Task<void>(qint64, qint64, bool, QString, qint64, qint64)> saveVdcProtection;
  std::function<QCoro::Task<void>(qint64, qint64, bool, QString, qint64, qint64)> saveCurrentProtection;
  std::function<QCoro::Task<QList<PduPowerProtect>>(QString sn)> getPowerProtects;
  // rule id as text, power, serial number, trigger type.
  std::function<QCoro::Task<void>(QString, qint64, QString, qint64)> updatePowerProtect;

  static ElectricProtectionServices defaults();
  static const ElectricProtectionServices& current();
};

class ElectricProtectionServicesScope final {
 public:
  explicit ElectricProtectionServicesScope(ElectricProtectionServices services);
  ~ElectricProtectionServicesScope();
  ElectricProtectionServicesScope(const ElectricProtectionServicesScope&) = delete;
  ElectricProtectionServicesScope& operator=(const ElectricProtectionServicesScope&) = delete;

 private:
  std::optional<ElectricProtectionServices> _previous;
};
