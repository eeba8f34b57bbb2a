#include "client_features.h"

#include <QtCore/QJsonArray>

#include "pexa_map.h"
#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::client_features {

template <typename Record>
std::optional<Record> readSubRecord(const QJsonObject& json, const QString& key) {
  if (!json.contains(key)) {
    return std::nullopt;
  }
  Record record;
  record.updateFromJson(json.value(key));
  return record;
}

std::optional<QStringList> readTextList(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) {
    return std::nullopt;
  }
  if (!value.isArray()) {
    throw ClientFeaturesParseError("alarm_malware_type is not a list");
  }
  QStringList texts;
  const QJsonArray items = value.toArray();
  for (const QJsonValue& item : items) {
    texts << (item.isString() ? item.toString() : vn::tool::textForm(item.toVariant()));
  }
  return texts;
}

}  // namespace vn::client_features

void ClientFeatures::updateFromJson(const QJsonValue& value) {
  using namespace vn::client_features;
  const QJsonObject json = asMap(value);
  const PexaMap map(json);
  // Everything that can throw comes first, so a failed parse changes nothing.
  ClientFeatures next;
  next.alarmMalwareType = readTextList(json, u"alarm_malware_type"_s);
  next.starnet = readSubRecord<ClientFeatureStarNet>(json, u"starnet"_s);
  next.sentry = readSubRecord<ClientFeatureSentry>(json, u"sentry"_s);
  next.wxGuideAfterDays = map.safeIntValue(u"wx_guide_after_days"_s);
  next.wxGuideAfterDaysLogin = map.safeIntValue(u"wx_guide_after_days_login"_s);
  next.agentMaxCpuLimit = map.safeIntValue(u"agent_max_cpu_limit"_s);
  next.enableMinFps = map.safeIntValue(u"enable_min_fps"_s);
  next.defaultMode = map.safeStringValue(u"default_mode"_s);
  next.p2p = readSubRecord<ClientFeatureP2p>(json, u"p2p"_s);
  next.expireTtl = map.safeIntValue(u"expire_ttl"_s);
  next.expireTime = map.safeIntValue(u"expire_time"_s);
  next.securityRule = readSubRecord<ClientFeatureSecurityRule>(json, u"security_rule"_s);
  next.tracksrv = map.safeStringValue(u"tracksrv"_s);
  next.vncollectionSrv = map.safeStringValue(u"vncollection_srv"_s);
  next.trackProcessSrv = map.safeStringValue(u"track_process_srv"_s);
  next.vnlogAddr = map.safeStringValue(u"vnlog_addr"_s);
  next.cloudfilesLoginUrl = map.safeStringValue(u"cloudfiles_login_url"_s);
  next.newui = readSubRecord<ClientFeatureNewUI>(json, u"newui"_s);
  next.uploadApi = map.safeStringValue(u"upload_api"_s);
  next.logUploadApi = map.safeStringValue(u"log_upload_api"_s);
  *this = std::move(next);
}

QJsonObject ClientFeatures::toJson() const {
  QJsonObject json{{u"wx_guide_after_days"_s, wxGuideAfterDays},
                   {u"wx_guide_after_days_login"_s, wxGuideAfterDaysLogin},
                   {u"agent_max_cpu_limit"_s, agentMaxCpuLimit},
                   {u"enable_min_fps"_s, enableMinFps},
                   {u"default_mode"_s, defaultMode},
                   {u"expire_ttl"_s, expireTtl},
                   {u"expire_time"_s, expireTime},
                   {u"tracksrv"_s, tracksrv},
                   {u"vncollection_srv"_s, vncollectionSrv},
                   {u"track_process_srv"_s, trackProcessSrv},
                   {u"vnlog_addr"_s, vnlogAddr},
                   {u"cloudfiles_login_url"_s, cloudfilesLoginUrl},
                   {u"upload_api"_s, uploadApi},
                   {u"log_upload_api"_s, logUploadApi}};
  if (sentry) {
    json.insert(u"sentry"_s, sentry->toJson());
  }
  if (p2p) {
    json.insert(u"p2p"_s, p2p->toJson());
  }
  if (alarmMalwareType) {
    json.insert(u"alarm_malware_type"_s, QJsonArray::fromStringList(*alarmMalwareType));
  }
  if (securityRule) {
    json.insert(u"security_rule"_s, securityRule->toJson());
  }
  if (starnet) {
    json.insert(u"starnet"_s, starnet->toJson());
  }
  if (newui) {
    json.insert(u"newui"_s, newui->toJson());
  }
  return json;
}

ClientFeatures ClientFeatures::fromJson(const QJsonValue& value) {
  ClientFeatures record;
  record.updateFromJson(value);
  return record;
}
