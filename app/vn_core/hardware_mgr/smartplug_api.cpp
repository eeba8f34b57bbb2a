#include "smartplug_api.h"

#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

using Body = HardwareApiRequest::BodyKind;
const QString kJson = u"json"_s;

QCborMap smartplugRenameParams(const QString& sn, const std::optional<QString>& name,
                               const std::optional<QString>& description) {
  QCborMap params{{u"sn"_s, sn}};
  if (name) params.insert(u"name"_s, *name);
  if (description) params.insert(u"description"_s, *description);
  return params;
}

}  // namespace

QString smartplugPathSegment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

UpdateHardwareDetailRequest::UpdateHardwareDetailRequest(const QString& sn, const std::optional<QString>& name,
                                                         const std::optional<QString>& description)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, u"/smart-plug/rename"_s,
                         smartplugRenameParams(sn, name, description)) {}

SetSocketDelayRequest::SetSocketDelayRequest(const QString& sn, const QString& index, const QString& delay)
    : HardwareApiRequest(HttpMethod::post, HostType::vnApi, u"/smart-plug/set-delay"_s,
                         {{u"sn"_s, sn}, {u"index"_s, index}, {u"delay"_s, delay}, {u"_format"_s, kJson}}, Body::form) {}

SetPowerStripRemarkRequest::SetPowerStripRemarkRequest(const QString& sn, const QString& index, const QString& memo)
    : HardwareApiRequest(HttpMethod::post, HostType::vnApi, u"/smart-plug/set-socket-memo"_s,
                         {{u"sn"_s, sn}, {u"index"_s, index}, {u"memo"_s, memo}, {u"_format"_s, kJson}}, Body::form) {}

DeleteSmartPlugRequest::DeleteSmartPlugRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::post, HostType::vnApi, u"/smart-plug/delete"_s,
                         {{u"sn"_s, sn}, {u"_format"_s, kJson}}, Body::form) {
  receiveTimeoutMs = 30'000;
}

GetSmartPlugElectricRequest::GetSmartPlugElectricRequest(const QString& sn, const QString& date, const QString& isall)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, u"/smart-plug/get-electric"_s,
                         {{u"sn"_s, sn}, {u"date"_s, date}, {u"isall"_s, isall}, {u"_format"_s, kJson}}) {}

GetSmartPlugUpgradeInfoRequest::GetSmartPlugUpgradeInfoRequest(const QString& sn, const QString& version)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, u"/smart-plug/upgrade"_s,
                         {{u"sn"_s, sn}, {u"version"_s, version}, {u"_format"_s, kJson}}) {}

HardwareLogsRequest::HardwareLogsRequest(const QString& sn, const QString& page)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, u"smart-plug/get-status-logs"_s,
                         {{u"sn"_s, sn}, {u"page"_s, page}, {u"_format"_s, kJson}}) {}

OpenAllPlugRequest::OpenAllPlugRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::post, HostType::stdApi,
                         u"/smartplug/all-switch/"_s + smartplugPathSegment(sn) + u"/open"_s, {{u"_format"_s, kJson}},
                         Body::form) {}

CloseAllPlugRequest::CloseAllPlugRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::post, HostType::stdApi,
                         u"/smartplug/all-switch/"_s + smartplugPathSegment(sn) + u"/close"_s, {{u"_format"_s, kJson}},
                         Body::form) {}

GetPlugAlarmLogsRequest::GetPlugAlarmLogsRequest(const QString& sn, const QString& index, const QString& offset,
                                                 const QString& limit)
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi, u"/smartplug/alarm-logs/"_s + smartplugPathSegment(sn),
                         {{u"index"_s, index}, {u"offset"_s, offset}, {u"limit"_s, limit}}) {}

GetPowerProtectsRequest::GetPowerProtectsRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi, u"/smartplug/power-protects/"_s + smartplugPathSegment(sn),
                         {}) {}

UpdatePowerProtectRequest::UpdatePowerProtectRequest(const QString& ruleId, const QCborMap& rule)
    : HardwareApiRequest(HttpMethod::post, HostType::stdApi, u"/smartplug/power-protect/"_s + smartplugPathSegment(ruleId),
                         {}, Body::json, rule) {}

GetCurrentProtectionRequest::GetCurrentProtectionRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi, u"/smartplug/current-protect/"_s + smartplugPathSegment(sn),
                         {}) {}

SaveCurrentProtectionRequest::SaveCurrentProtectionRequest(const QCborMap& threshold)
    : HardwareApiRequest(HttpMethod::post, HostType::stdApi, u"/smartplug/current-protect"_s, {}, Body::json,
                         threshold) {}

GetVdcProtectionRequest::GetVdcProtectionRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi, u"/smartplug/vdc-protect/"_s + smartplugPathSegment(sn),
                         {}) {}

SaveVdcProtectionRequest::SaveVdcProtectionRequest(const QCborMap& threshold)
    : HardwareApiRequest(HttpMethod::post, HostType::stdApi, u"/smartplug/vdc-protect"_s, {}, Body::json, threshold) {}

GetTemperatureHumidityConfigRequest::GetTemperatureHumidityConfigRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi,
                         u"/smartplug/temperature-humidity/config/"_s + smartplugPathSegment(sn), {}) {}

GetSimStatusListRequest::GetSimStatusListRequest()
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi, u"/smartplug/sim/status-list"_s, {}) {}

GetSimActivateStatusRequest::GetSimActivateStatusRequest(const QString& iccid)
    : HardwareApiRequest(HttpMethod::get, HostType::stdApi,
                         u"/smartplug/sim/"_s + smartplugPathSegment(iccid) + u"/activate-status"_s, {}) {}

ActivateSimRequest::ActivateSimRequest(const QString& sn, const QString& iccid)
    : HardwareApiRequest(HttpMethod::post, HostType::stdApi, u"/smartplug/sim/activate"_s, {}, Body::json,
                         {{u"sn"_s, sn}, {u"iccid"_s, iccid}, {u"_format"_s, kJson}}) {}
