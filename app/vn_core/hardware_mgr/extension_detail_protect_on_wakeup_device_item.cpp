// Firmware-upgrade information, electric protection, the temperature and humidity sensor and the
// SIM card of one device.

#include <algorithm>
#include <utility>

#include "hardware_checks.h"
#include "hardware_json.h"
#include "hardware_ops.h"
#include "hardware_ops_support.h"
#include "pexa_map.h"
#include "smartplug_api.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_ops::requireBody;
using vn::hardware_ops::send;

QCoro::Task<PlugUpgradeInfo> ExtensionDetailProtectOnWakeupDeviceItem::getSmartPlugUpgradeInfo(QString sn,
                                                                                               QString version) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetSmartPlugUpgradeInfoRequest>(sn, version));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getSmartPlugUpgradeInfo"_s, response);
  _detailThrowIfStdSmartplugCodeFailed(u"smartplug/get_upgrade_info_failed"_s, body, response);
  co_return PlugUpgradeInfo::fromJson(body);
}

QCoro::Task<TemperatureHumidityConfig> ExtensionDetailProtectOnWakeupDeviceItem::getTemperatureHumidityConfig(QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetTemperatureHumidityConfigRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getTemperatureHumidityConfig"_s, response);
  _detailThrowIfStdSmartplugCodeFailed(u"smartplug/get_temperature_humidity_config_failed"_s, body, response);
  co_return TemperatureHumidityConfig::fromJson(body);
}

namespace {

std::optional<QCborMap> optionalBody(const PHttpResponse& response) {
  return response.data.isMap() ? std::optional<QCborMap>(response.data.toMap()) : std::nullopt;
}

// Reads one protection record; a device that never saved its limits gets the defaults.
template <typename Record>
QCoro::Task<Record> readProtection(std::shared_ptr<BaseRequest> request, QString operationName, QString errorKey) {
  try {
    QCoro::Task<PHttpResponse> sending = send(std::move(request));
    const PHttpResponse response = co_await std::move(sending);
    const QCborMap body = requireBody(operationName, response);
    _detailThrowIfStdSmartplugCodeFailed(errorKey, body, response);
    co_return Record::fromJson(body);
  } catch (const PHttpError& error) {
    if (!_detailIsRecordNotExist(error)) throw;
  }
  co_return Record::defaults();
}

QCoro::Task<void> writeProtection(std::shared_ptr<BaseRequest> request, QString errorKey) {
  QCoro::Task<PHttpResponse> sending = send(std::move(request));
  const PHttpResponse response = co_await std::move(sending);
  _detailThrowIfStdSmartplugCodeFailed(errorKey, optionalBody(response), response);
}

}  // namespace

QCoro::Task<QList<PduPowerProtect>> ExtensionDetailProtectOnWakeupDeviceItem::getPowerProtects(QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetPowerProtectsRequest>(sn));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getPowerProtects"_s, response);
  _detailThrowIfStdSmartplugCodeFailed(u"smartplug/get_power_protect_failed"_s, body, response);
  QList<PduPowerProtect> rules;
  for (const QCborMap& entry : vn::hardware_json::objectsAt(body, u"power_protects"_s)) {
    rules.append(PduPowerProtect::fromJson(entry));
  }
  std::stable_partition(rules.begin(), rules.end(), [](const PduPowerProtect& rule) { return rule.isTotal(); });
  co_return rules;
}

QCoro::Task<void> ExtensionDetailProtectOnWakeupDeviceItem::updatePowerProtect(QString ruleId, qint64 power,
                                                                               QString sn, qint64 triggerType) {
  const QCborMap rule{{u"sn"_s, sn}, {u"power"_s, power}, {u"trigger_type"_s, triggerType},
                      {u"is_open"_s, true}, {u"idxs"_s, u"0"_s}};
  QCoro::Task<void> writing = writeProtection(std::make_shared<UpdatePowerProtectRequest>(ruleId, rule),
                                              u"smartplug/update_power_protect_failed"_s);
  co_await std::move(writing);
}

QCoro::Task<PduCurrentProtect> ExtensionDetailProtectOnWakeupDeviceItem::getCurrentProtection(QString sn) {
  QCoro::Task<PduCurrentProtect> reading = readProtection<PduCurrentProtect>(
      std::make_shared<GetCurrentProtectionRequest>(sn), u"getCurrentProtection"_s,
      u"smartplug/get_current_protect_failed"_s);
  const PduCurrentProtect value = co_await std::move(reading);
  co_return value;
}

QCoro::Task<PduVdcProtect> ExtensionDetailProtectOnWakeupDeviceItem::getVdcProtection(QString sn) {
  QCoro::Task<PduVdcProtect> reading = readProtection<PduVdcProtect>(
      std::make_shared<GetVdcProtectionRequest>(sn), u"getVdcProtection"_s, u"smartplug/get_vdc_protect_failed"_s);
  const PduVdcProtect value = co_await std::move(reading);
  co_return value;
}

QCoro::Task<void> ExtensionDetailProtectOnWakeupDeviceItem::saveCurrentProtection(qint64 actionType,
                                                                                  qint64 hysteresis, bool enabled,
                                                                                  QString sn, qint64 triggerType,
                                                                                  qint64 value) {
  const QCborMap threshold =
      vn::hardware_protect::thresholdObject(u'c', actionType, hysteresis, enabled, sn, triggerType, value);
  QCoro::Task<void> writing = writeProtection(std::make_shared<SaveCurrentProtectionRequest>(threshold),
                                              u"smartplug/save_current_protect_failed"_s);
  co_await std::move(writing);
}

QCoro::Task<void> ExtensionDetailProtectOnWakeupDeviceItem::saveVdcProtection(qint64 actionType, qint64 hysteresis,
                                                                              bool enabled, QString sn,
                                                                              qint64 triggerType, qint64 value) {
  const QCborMap threshold =
      vn::hardware_protect::thresholdObject(u'v', actionType, hysteresis, enabled, sn, triggerType, value);
  QCoro::Task<void> writing = writeProtection(std::make_shared<SaveVdcProtectionRequest>(threshold),
                                              u"smartplug/save_vdc_protect_failed"_s);
  co_await std::move(writing);
}

SimStatusEntity SimStatusEntity::fromJson(const QCborMap& map) {
  const PexaMap read(map);
  return {read.safeStringValue(u"sn"_s), read.safeStringValue(u"iccid"_s), read.safeIntValue(u"activate_status"_s)};
}

QCoro::Task<SimActivateStatusEntity> ExtensionDetailSimOnWakeupDeviceItem::getSimActivateStatus(QString iccid) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetSimActivateStatusRequest>(iccid));
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getSimActivateStatus"_s, response);
  _throwIfStdSmartplugCodeFailedForSim(u"smartplug/get_sim_activate_status_failed"_s, body, response);
  co_return SimActivateStatusEntity::fromJson(body);
}

QCoro::Task<void> ExtensionDetailSimOnWakeupDeviceItem::activateSim(QString iccid, QString sn) {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<ActivateSimRequest>(sn, iccid));
  const PHttpResponse response = co_await std::move(sending);
  const std::optional<QCborMap> body =
      response.data.isMap() ? std::optional<QCborMap>(response.data.toMap()) : std::nullopt;
  _throwIfStdSmartplugCodeFailedForSim(u"smartplug/activate_sim_failed"_s, body, response);
}

QCoro::Task<QList<SimStatusEntity>> ExtensionDetailSimOnWakeupDeviceItem::getSimStatusList() {
  QCoro::Task<PHttpResponse> sending = send(std::make_shared<GetSimStatusListRequest>());
  const PHttpResponse response = co_await std::move(sending);
  const QCborMap body = requireBody(u"getSimStatusList"_s, response);
  _throwIfStdSmartplugCodeFailedForSim(u"smartplug/get_sim_status_list_failed"_s, body, response);
  QList<SimStatusEntity> cards;
  for (const QCborMap& entry : vn::hardware_json::objectsAt(body, u"iccid_statuses"_s)) {
    cards.append(SimStatusEntity::fromJson(entry));
  }
  co_return cards;
}
