#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include "client_feature_records.h"

// The back end's switches and service addresses for this client. A record is parsed once and
// then only read; the start-up cache sets expireTime before storing it.
struct ClientFeatures {
  std::optional<ClientFeatureSentry> sentry;
  qint64 wxGuideAfterDays = 0;
  qint64 wxGuideAfterDaysLogin = 0;
  qint64 agentMaxCpuLimit = 0;
  qint64 enableMinFps = 0;
  QString defaultMode;
  std::optional<ClientFeatureP2p> p2p;
  std::optional<QStringList> alarmMalwareType;
  qint64 expireTtl = 0;   // seconds
  qint64 expireTime = 0;  // seconds since 1970
  std::optional<ClientFeatureSecurityRule> securityRule;
  QString tracksrv;
  QString vncollectionSrv;
  QString trackProcessSrv;
  QString vnlogAddr;
  QString cloudfilesLoginUrl;
  std::optional<ClientFeatureStarNet> starnet;
  std::optional<ClientFeatureNewUI> newui;
  QString uploadApi;
  QString logUploadApi;

  // Replaces every field from `value` (a non-map counts as the empty map). A sub-record exists
  // whenever its key does, whatever its value. Throws ClientFeaturesParseError when
  // "alarm_malware_type" is present, not null and not a list, or a plug-in flag is not a bool;
  // the record is then left as it was.
  void updateFromJson(const QJsonValue& value);
  // The scalar fields always; sub-records and the list only when present.
  QJsonObject toJson() const;

  // A new record parsed from `value`; throws as updateFromJson does.
  static ClientFeatures fromJson(const QJsonValue& value);

  bool operator==(const ClientFeatures&) const = default;
};
