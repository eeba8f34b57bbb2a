#include "vn_host.h"

#include "ordered_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A field read with the keep rule: a missing (or null) key leaves the old value.
template <typename T>
void keepOr(std::optional<T>& field, const std::optional<T>& read) {
  if (read) field = read;
}

QCborValue orNull(const std::optional<QString>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}
template <typename T>
QCborValue orNullOf(const std::optional<T>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

std::shared_ptr<VNHost> VNHost::fromRemotesJson(const QCborValue& map) {
  auto host = std::make_shared<VNHost>();
  host->_updateFromRemotesJson(map);
  return host;
}

std::shared_ptr<VNHost> VNHost::fromRecentFastCodeJson(const QString& fastcode,
                                                       const QCborValue& map) {
  auto host = std::make_shared<VNHost>();
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(fastcode, map);
  return host;
}

std::shared_ptr<VNHost> VNHost::fromFastCodeRecodeJson(const QString& fastcode,
                                                       const QCborValue& map) {
  auto host = fromRecentFastCodeJson(fastcode, map);
  host->fcRecord = FastCodeRecord::fromFastCodeRecordJson(map);
  return host;
}

void VNHost::_updateFromRemotesJson(const QCborValue& value, bool keepDisplayStateIfEmpty) {
  if (!value.isMap()) return;
  const QCborMap map = value.toMap();
  const PexaMap reader(map);
  keepOr(_remoteId, reader.nullableStringValue(u"remote_id"_s));
  keepOr(clientId, reader.nullableStringValue(u"client_id"_s));
  keepOr(_mac, reader.nullableStringValue(u"mac"_s));
  keepOr(ownerId, reader.nullableStringValue(u"owner_id"_s));
  keepOr(createTime, reader.nullableStringValue(u"create_time"_s));
  keepOr(statusCode, reader.nullableIntValue(u"statuscode"_s));
  keepOr(isShareFlag, reader.nullableBoolValue(u"is_share"_s));
  keepOr(isMobGranted, reader.nullableBoolValue(u"is_mob_granted"_s));
  keepOr(client, reader.nullableStringValue(u"client"_s));
  if (const QCborValue infoValue = map.value(u"info"_s); infoValue.isMap()) {
    info = infoValue.toMap();
  }
  keepOr(limitControl, reader.nullableIntValue(u"limit_control"_s));
  if (const QCborValue stateValue = map.value(u"state"_s); stateValue.isMap()) {
    const std::optional<HostStateInfo> previous = state;
    state = HostStateInfo::fromStateJson(
        stateValue, keepDisplayStateIfEmpty && previous ? &*previous : nullptr);
  }
  if (const QCborValue license = map.value(u"license"_s); license.isMap()) {
    keepOr(licenseKey, PexaMap(license.toMap()).nullableStringValue(u"key"_s));
  }
  if (const auto connected = reader.nullableBoolValue(u"is_connected"_s)) isConnected = *connected;
  keepOr(_localFastcode, reader.nullableStringValue(u"local_fastcode"_s));
  keepOr(pcName, reader.nullableStringValue(u"pc_name"_s));
  isSilentOperation = reader.safeBoolValue(u"is_silent_operation"_s);
}

QCborMap VNHost::toJsonMap() const {
  const QString code = fastcode();
  QCborArray apps = quickApps.value_or(QCborArray());
  return QCborMap{
      {u"remote_id"_s, orNull(_remoteId)},
      {u"client_id"_s, orNull(clientId)},
      {u"mac"_s, orNull(_mac)},
      {u"owner_id"_s, orNull(ownerId)},
      {u"create_time"_s, orNull(createTime)},
      {u"statuscode"_s, orNullOf(statusCode)},
      {u"is_share"_s, orNullOf(isShareFlag)},
      {u"is_mob_granted"_s, orNullOf(isMobGranted)},
      {u"client"_s, orNull(client)},
      {u"limit_control"_s, orNullOf(limitControl)},
      {u"info"_s, orNullOf(info)},
      {u"memo"_s, description()},
      {u"state"_s, state ? state->toJsonMap(code) : QCborMap()},
      {u"fcStateInfo"_s, fcStateInfo ? fcStateInfo->toJsonMap(code) : QCborMap()},
      {u"fcRecord"_s, fcRecord ? fcRecord->toJsonMap() : QCborMap()},
      {u"lastActiveTime"_s, lastActiveTime ? QCborValue(lastActiveTime->toSecsSinceEpoch())
                                           : QCborValue(QCborValue::Null)},
      {u"quickApps"_s, QString::fromUtf8(vn::tool::orderedJson(QCborValue(apps)))},
      {u"_extend"_s, orNullOf(extend)},
      {u"is_silent_operation"_s, isSilentOperation},
      {u"is_projecting"_s, isProjecting},
      {u"projection_name"_s, projectionName},
  };
}

std::shared_ptr<VNHost> VNHost::fake(const QString& fastcode) {
  auto host = std::make_shared<VNHost>();
  host->statusCode = 0;
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(fastcode, QCborMap());
  return host;
}

std::shared_ptr<VNHost> VNHost::toClassOfMap(const std::optional<QString>& fastcode,
                                             const QCborValue& value) {
  auto host = std::make_shared<VNHost>();
  const bool hasFastcode = fastcode && !fastcode->isEmpty();
  if (hasFastcode) host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(*fastcode, QCborMap());
  if (!value.isMap()) return host;
  const QCborMap map = value.toMap();
  // The map form writes a missing state as {}, which must not come back as an offline state.
  QCborMap remote = map;
  remote.remove(u"state"_s);
  host->_updateFromRemotesJson(remote);
  const auto nonEmpty = [&map](const QString& key) -> std::optional<QCborMap> {
    const QCborValue entry = map.value(key);
    if (!entry.isMap() || entry.toMap().isEmpty()) return std::nullopt;
    return entry.toMap();
  };
  if (const auto entry = nonEmpty(u"state"_s)) {
    host->state = HostStateInfo::toClassOfMap(fastcode, *entry);
  }
  if (const auto entry = nonEmpty(u"fcStateInfo"_s)) {
    host->fcStateInfo = HostStateInfo::toClassOfMap(fastcode, *entry);
  }
  if (const auto entry = nonEmpty(u"fcRecord"_s)) host->fcRecord = FastCodeRecord::toClassOfMap(*entry);
  const PexaMap reader(map);
  host->lastActiveTime = hostTimeFromSeconds(reader.safeIntValue(u"lastActiveTime"_s));
  if (const QCborValue extension = map.value(u"_extend"_s); extension.isMap()) {
    host->extend = extension.toMap();
  }
  host->isProjecting = reader.safeBoolValue(u"is_projecting"_s);
  host->projectionName = reader.safeStringValue(u"projection_name"_s);
  return host;
}

void VNHost::updatePexaPluginEnabled(std::optional<bool> fncEnabled, std::optional<bool> fncWorking,
                                     std::optional<bool> qflEnabled,
                                     std::optional<bool> qflWorking) {
  const qint64 old = statusCode.value_or(0);
  qint64 code = old;
  const auto apply = [&code](std::optional<bool> flag, qint64 setBits, qint64 clearBits) {
    if (!flag) return;
    code = *flag ? (code | setBits) : (code & ~clearBits);
  };
  apply(qflEnabled, kQflEnabledBit, kQflEnabledBit | kQflWorkingBit);
  apply(fncEnabled, kFncEnabledBit, kFncEnabledBit | kFncWorkingBit);
  apply(qflWorking, kQflWorkingBit, kQflWorkingBit);
  apply(fncWorking, kFncWorkingBit, kFncWorkingBit);
  if (code == old) return;
  statusCode = code;
  if (const auto source = hostDataSource.lock()) {
    source->_notifyListenersHostDetailChanged(weak_from_this().lock());
  }
}
