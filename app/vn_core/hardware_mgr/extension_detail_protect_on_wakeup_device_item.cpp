// Firmware-upgrade information, the temperature and humidity sensor and the SIM card of one device.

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
