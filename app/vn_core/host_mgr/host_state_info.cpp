#include "host_state_info.h"

#include "ordered_json.h"
#include "pexa_map.h"
#include "remote_state.pb.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborMap objectOrEmpty(const QCborValue& value) { return value.isMap() ? value.toMap() : QCborMap(); }

}  // namespace

HostStateInfo HostStateInfo::fromStateJson(const QCborValue& map,
                                           const HostStateInfo* keepDisplayIfEmpty) {
  HostStateInfo info;
  info._updateFromJson(objectOrEmpty(map), std::nullopt, keepDisplayIfEmpty);
  return info;
}

HostStateInfo HostStateInfo::fromRecentFastCodeJson(const QString& fastcode, const QCborValue& map) {
  HostStateInfo info;
  info._updateFromJson(objectOrEmpty(map), fastcode, nullptr);
  return info;
}

HostStateInfo HostStateInfo::toClassOfMap(const std::optional<QString>& fastcode,
                                          const QCborValue& map) {
  HostStateInfo info;
  const std::optional<QString> given =
      fastcode && !fastcode->isEmpty() ? fastcode : std::optional<QString>();
  info._updateFromJson(objectOrEmpty(map), given, nullptr);
  return info;
}

void HostStateInfo::applyRemoteStateKeepingDisplay(const event::RemoteState& pushed) {
  state = pushed.state() == 1;
  addr = QString::fromStdString(pushed.addr());
  version = QString::fromStdString(pushed.version());
  // Not a JSON map: every feature reads as off until the next state arrives.
  _osNameMap = objectOrJsonText(QCborValue(QString::fromStdString(pushed.osname())))
                   .value_or(QCborMap());
  const auto keepUnlessGiven = [](QString& field, const std::string& value) {
    if (!value.empty()) field = QString::fromStdString(value);
  };
  keepUnlessGiven(ip, pushed.ip());
  keepUnlessGiven(serverIp, pushed.serverip());
  keepUnlessGiven(fastcode, pushed.fastcode());
}

bool HostStateInfo::portforward() const { return PexaMap(_osNameMap).safeBoolValue(u"forward"_s); }
bool HostStateInfo::ssh() const { return PexaMap(_osNameMap).safeBoolValue(u"ssh"_s); }
bool HostStateInfo::cmd() const { return PexaMap(_osNameMap).safeBoolValue(u"cmd"_s); }
bool HostStateInfo::file() const { return PexaMap(_osNameMap).safeBoolValue(u"file"_s); }
bool HostStateInfo::camera() const { return PexaMap(_osNameMap).safeBoolValue(u"camera"_s); }
bool HostStateInfo::sound() const { return PexaMap(_osNameMap).safeBoolValue(u"sound"_s); }

void HostStateInfo::_updateFromJson(const QCborMap& map, const std::optional<QString>& passedFastcode,
                                    const HostStateInfo* keep) {
  const PexaMap reader(map);
  state = reader.safeBoolValue(u"state"_s);
  addr = reader.safeStringValue(u"addr"_s);
  version = reader.safeStringValue(u"version"_s);
  ip = reader.safeStringValue(u"ip"_s);
  if (ip.isEmpty() && keep && !keep->ip.isEmpty()) ip = keep->ip;
  if (const auto first = reader.nullableStringValue(u"serverip"_s)) {
    serverIp = *first;
  } else {
    serverIp = reader.nullableStringValue(u"server_ip"_s).value_or(QString());
  }
  loginTime = hostTimeFromSeconds(reader.safeIntValue(u"login_time"_s));
  if (!loginTime && keep) loginTime = keep->loginTime;
  fastcode = passedFastcode ? *passedFastcode : reader.safeStringValue(u"fastcode"_s);
  if (fastcode.isEmpty() && keep && !keep->fastcode.isEmpty()) fastcode = keep->fastcode;
  statusCode = reader.safeIntValue(u"status_code"_s);
  new_server = reader.safeIntValue(u"new_server"_s);
  auto features = objectOrJsonText(map.value(u"osname"_s));
  if (!features) features = objectOrJsonText(map.value(u"os_name"_s));
  _osNameMap = features.value_or(QCborMap());
  originServerip = reader.safeStringValue(u"origin_server_ip"_s);
  ownedFastcode = reader.safeBoolValue(u"owned_fastcode"_s);
}

QCborMap HostStateInfo::toJsonMap(const QString& fastcodeArgument) const {
  return QCborMap{
      {u"state"_s, state},
      {u"addr"_s, addr},
      {u"version"_s, version},
      {u"ip"_s, ip},
      {u"serverip"_s, serverIp},
      {u"login_time"_s, loginTime ? loginTime->toSecsSinceEpoch() : 0},
      {u"login_time_timestamp"_s, loginTime ? loginTime->toMSecsSinceEpoch() : 0},
      {u"fastcode"_s, fastcodeArgument},
      {u"status_code"_s, statusCode},
      {u"osname"_s, QString::fromUtf8(vn::tool::orderedJson(QCborValue(_osNameMap)))},
      {u"origin_server_ip"_s, originServerip},
      {u"owned_fastcode"_s, ownedFastcode},
  };
}

QString HostStateInfo::osName() const { return PexaMap(_osNameMap).safeStringValue(u"platform"_s); }

std::optional<SystemType> HostStateInfo::platform() const { return systemTypeNamed(osName()); }

bool HostStateInfo::desktop() const { return PexaMap(_osNameMap).safeBoolValue(u"desktop"_s); }

bool HostStateInfo::soundV1() const { return PexaMap(_osNameMap).safeBoolValue(u"soundv1"_s); }

bool HostStateInfo::supportAuxchannel() const {
  return PexaMap(_osNameMap).safeIntValue(u"auxchannel"_s) == 1;
}

QString HostStateInfo::sourceDeviceType() const {
  const QString direct = PexaMap(_osNameMap).safeStringValue(u"deviceType"_s);
  if (!direct.isEmpty()) return direct;
  const auto source = objectOrJsonText(_osNameMap.value(u"source"_s));
  return source ? PexaMap(*source).safeStringValue(u"deviceType"_s) : QString();
}

OhosDeviceType HostStateInfo::ohosDeviceType() const {
  return ohosDeviceTypeFromRaw(sourceDeviceType());
}

FastCodeRecord FastCodeRecord::fromFastCodeRecordJson(const QCborValue& map) {
  const PexaMap reader(objectOrEmpty(map));
  FastCodeRecord record;
  record.recordId = reader.safeStringValue(u"record_id"_s);
  record.memo = reader.safeStringValue(u"memo"_s);
  record.createTime = reader.safeStringValue(u"create_time"_s);
  return record;
}

QCborMap FastCodeRecord::toJsonMap() const {
  return QCborMap{{u"record_id"_s, recordId}, {u"memo"_s, memo}, {u"create_time"_s, createTime}};
}
