#include "account_host_config_model.h"

#include "pexa_map.h"
#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap lineMap(const QCborValue& value) {
  QCborMap lines;
  if (!value.isMap()) return lines;
  const QCborMap map = value.toMap();
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    lines.insert(vn::tool::textForm(it.key().toVariant()), pexaSafeInt(it.value()));
  }
  return lines;
}

void setLine(QCborMap& lines, const QString& id, qint64 line) {
  if (line == 0) {
    lines.remove(id);
  } else {
    lines.insert(id, line);
  }
}

}  // namespace

AccountHostConfigModel AccountHostConfigModel::fromJson(const QCborMap& map) {
  const PexaMap json(map);
  AccountHostConfigModel model;
  model.currentRemoteDesktopProperty = json.safeStringValue(u"currentRemoteDesktopProperty"_s);
  model._serverLineByRemoteId = lineMap(map.value(u"serverLineByRemoteId"_s));
  model._serverLineByFastCode = lineMap(map.value(u"serverLineByFastCode"_s));
  model.cloudRecordSettingCloseConfirm = json.safeBoolValue(u"cloudRecordSettingCloseConfirm"_s);
  return model;
}

QCborMap AccountHostConfigModel::toJson() const {
  QCborMap map;
  map.insert(u"currentRemoteDesktopProperty"_s, currentRemoteDesktopProperty);
  map.insert(u"serverLineByRemoteId"_s, _serverLineByRemoteId);
  map.insert(u"serverLineByFastCode"_s, _serverLineByFastCode);
  map.insert(u"cloudRecordSettingCloseConfirm"_s, cloudRecordSettingCloseConfirm);
  return map;
}

qint64 AccountHostConfigModel::serverLineByRemoteId(const QString& remoteId) const {
  return _serverLineByRemoteId.value(remoteId).toInteger();
}

void AccountHostConfigModel::setServerLineByRemoteId(const QString& remoteId, qint64 line) {
  setLine(_serverLineByRemoteId, remoteId, line);
}

qint64 AccountHostConfigModel::serverLineByFastCode(const QString& fastCode) const {
  return _serverLineByFastCode.value(fastCode).toInteger();
}

void AccountHostConfigModel::setServerLineByFastCode(const QString& fastCode, qint64 line) {
  setLine(_serverLineByFastCode, fastCode, line);
}
