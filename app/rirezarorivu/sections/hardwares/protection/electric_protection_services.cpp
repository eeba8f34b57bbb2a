/*
 * Gives the electric protection pages their device calls through a table of replaceable functions
 * held in one shared optional. current() returns the table a scope has installed, or else the
 * default one, which forwards to Ops. A scope keeps the earlier table and puts it back when it
 * ends, so nested scopes must end in reverse order of their creation.
 */
#include "electric_protection_services.h"

#include <utility>

#include "hardware_ops.h"

namespace {

using Ops = ExtensionDetailProtectOnWakeupDeviceItem;

std::optional<ElectricProtectionServices>& installed() {
  static std::optional<ElectricProtectionServices> services;
  return services;
}

}  // namespace

ElectricProtectionServices ElectricProtectionServices::defaults() {
  ElectricProtectionServices services;
  services.getVdcProtection = [](QString sn) { return Ops::getVdcProtection(std::move(sn)); };
  services.getCurrentProtection = [](QString sn) { return Ops::getCurrentProtection(std::move(sn)); };
  services.saveVdcProtection = [](qint64 action, qint64 hysteresis, bool on, QString sn, qint64 trigger,
                                  qint64 value) {
    return Ops::saveVdcProtection(action, hysteresis, on, std::move(sn), trigger, value);
  };
  services.saveCurrentProtection = [](qint64 action, qint64 hysteresis, bool on, QString sn, qint64 trigger,
                                      qint64 value) {
    return Ops::saveCurrentProtection(action, hysteresis, on, std::move(sn), trigger, value);
  };
  services.getPowerProtects = [](QString sn) { return Ops::getPowerProtects(std::move(sn)); };
  services.updatePowerProtect = [](QString id, qint64 power, QString sn, qint64 trigger) {
    return Ops::updatePowerProtect(std::move(id), power, std::move(sn), trigger);
  };
  return services;
}

const ElectricProtectionServices& ElectricProtectionServices::current() {
  static const ElectricProtectionServices product = defaults();
  // While a scope is active the reference points into the shared optional, so it must not be kept
  // past that scope.
  return installed() ? *installed() : product;
}

ElectricProtectionServicesScope::ElectricProtectionServicesScope(ElectricProtectionServices services)
    : _previous(installed()) {
  // _previous has already copied the old table; if that was empty, the destructor brings the
  // defaults back.
  installed() = std::move(services);
}

ElectricProtectionServicesScope::~ElectricProtectionServicesScope() { installed() = std::move(_previous); }
