#include "ws_models.h"

#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

ClientInfo ClientInfo::formJson(const QVariant& json) {
  ClientInfo info;
  if (json.typeId() != QMetaType::QVariantMap) return info;
  const QVariantMap map = json.toMap();
  info.clientId = SafeCast::toStringValue(map.value(u"client_id"_s));
  info.secret = SafeCast::toStringValue(map.value(u"secret"_s));
  return info;
}

ClientAuth ClientAuth::formJson(const QVariant& json) {
  ClientAuth auth;
  if (json.typeId() != QMetaType::QVariantMap) return auth;
  const QVariantMap map = json.toMap();
  auth.auth = SafeCast::toStringValue(map.value(u"auth"_s));
  auth.clientId = SafeCast::toStringValue(map.value(u"client_id"_s));
  auth.expireTtl = SafeCast::toInt(map.value(u"expire_ttl"_s));
  return auth;
}

WSSLoginInfo WSSLoginInfo::formJson(const QVariant& json) {
  WSSLoginInfo info;
  if (json.typeId() != QMetaType::QVariantMap) return info;
  const QVariantMap map = json.toMap();
  info.endpoint = SafeCast::toStringValue(map.value(u"endpoint"_s));
  info.clientAuth = ClientAuth::formJson(map.value(u"client_auth"_s));
  return info;
}
