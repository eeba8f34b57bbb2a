/*
 * Turns loosely typed answers into typed records and, for some of them, back into maps or into
 * display text. A fromJson that takes a QCborValue narrows it with mapOf first, so a value that is
 * no map reads like an empty one. Fields then take one of two paths: PexaMap's safe readers where
 * a plain value will do, or strictIntAt and the nullable readers where an absent reading must stay
 * distinct from zero. toJson works from the fields alone, so entries the record does not know are
 * not carried over.
 */
#include "plug_records.h"

#include <QtCore/QCborArray>

#include <algorithm>

#include "app_localizations.h"
#include "hardware_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_json::insertPresent;
using vn::hardware_json::listAt;
using vn::hardware_json::mapOf;
using vn::hardware_json::objectsAt;
using vn::hardware_json::strictIntAt;

namespace {

// Keeps the key in the written map with an explicit null, in contrast to insertPresent, which
// leaves the key out.
QCborValue plugRecordsOrNull(const std::optional<qint64>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

// The fields are filled by position, so the order here must match the member declarations. A
// missing or unreadable action becomes -1, which keeps it apart from a real action 0.
PlugCntDown PlugCntDown::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  return {read.safeIntValue(u"count"_s), read.safeIntValue(u"remain"_s), strictIntAt(map, u"action"_s).value_or(-1),
          read.safeIntValue(u"result"_s)};
}

QCborMap PlugCntDown::toJson() const {
  return {{u"count"_s, count}, {u"remain"_s, remain}, {u"action"_s, action}, {u"result"_s, result}};
}

// Uses the override when given, so a screen can count down without changing the record. With short
// units 7500 seconds give "2h5m". Minutes never go below 1, so 45 seconds still show as "1m" and
// not as zero. Action 1 picks the opening text; any other value, -1 included, picks the closing
// one.
QString PlugCntDown::getCountDownTimeTips(const AppLocalizations& texts, std::optional<qint64> remainSecondsOverride,
                                          bool useShortUnit) const {
  const qint64 seconds = remainSecondsOverride.value_or(remain);
  const qint64 hours = seconds / 3600;
  const qint64 minutes = std::max<qint64>(1, (seconds % 3600) / 60);
  QString time;
  if (useShortUnit) {
    time = hours > 0 ? QString(QString::number(hours) + u'h' + QString::number(minutes) + u'm')
                     : QString(QString::number(minutes) + u'm');
  } else {
    time = hours > 0 ? texts.hoursMinutes(hours, minutes) : texts.minutes(minutes);
  }
  return action == 1 ? texts.countDownActionOpen(time) : texts.countDownActionClose(time);
}

// The readings stay optional so that a device without a sensor value is not shown as measuring 0.
PlugElectricInfo PlugElectricInfo::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  return {strictIntAt(map, u"vol"_s),
          strictIntAt(map, u"curr"_s),
          strictIntAt(map, u"power"_s),
          read.nullableStringValue(u"temperature"_s),
          read.nullableStringValue(u"humidity"_s),
          read.safeIntValue(u"result"_s)};
}

QCborMap PlugElectricInfo::toJson() const {
  return {{u"vol"_s, plugRecordsOrNull(vol)},
          {u"curr"_s, plugRecordsOrNull(curr)},
          {u"power"_s, plugRecordsOrNull(power)},
          {u"temperature"_s, temperature ? QCborValue(*temperature) : QCborValue(QCborValue::Null)},
          {u"humidity"_s, humidity ? QCborValue(*humidity) : QCborValue(QCborValue::Null)},
          {u"result"_s, result}};
}

SmartPlugElectricInfo SmartPlugElectricInfo::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  SmartPlugElectricInfo info;
  info.index = strictIntAt(map, u"index"_s);
  const QCborValue consume = map.value(u"powerconsume"_s);
  // Only real numbers are taken, and fractions are kept; a number sent as text leaves the field
  // empty, unlike the strictIntAt fields around it.
  if (consume.isInteger() || consume.isDouble()) info.powerconsume = consume.toDouble();
  info.duration = strictIntAt(map, u"duration"_s);
  info.powerontimes = strictIntAt(map, u"powerontimes"_s);
  info.powerofftimes = strictIntAt(map, u"powerofftimes"_s);
  info.alarmTotal = strictIntAt(map, u"alarm_total"_s);
  // An empty list still sets sub, while a missing one leaves it unset; toJson relies on the
  // difference to write "sub" or omit it.
  if (listAt(map, u"sub"_s)) {
    QList<SmartPlugElectricInfo> sub;
    // Each entry is parsed by this same function, so nested lists are followed to whatever depth
    // the answer has.
    for (const QCborMap& entry : objectsAt(map, u"sub"_s)) sub.append(fromJson(entry));
    info.sub = std::move(sub);
  }
  info.result = PexaMap(map).safeIntValue(u"result"_s);
  return info;
}

// Absent readings are written as null, but "index" and "sub" are left out entirely when unset.
QCborMap SmartPlugElectricInfo::toJson() const {
  QCborMap map{{u"powerconsume"_s, powerconsume ? QCborValue(*powerconsume) : QCborValue(QCborValue::Null)},
               {u"duration"_s, plugRecordsOrNull(duration)},
               {u"powerontimes"_s, plugRecordsOrNull(powerontimes)},
               {u"powerofftimes"_s, plugRecordsOrNull(powerofftimes)},
               {u"alarm_total"_s, plugRecordsOrNull(alarmTotal)},
               {u"result"_s, result}};
  insertPresent(map, u"index"_s, index);
  if (sub) {
    QCborArray entries;
    for (const SmartPlugElectricInfo& entry : *sub) entries.append(entry.toJson());
    map.insert(u"sub"_s, entries);
  }
  return map;
}

double SmartPlugElectricInfo::powerConsumeInkWh() const {
  if (!powerconsume) return 0;
  // Divides by 1000 and rounds by way of two-decimal text: 1234 becomes "1.23" and then 1.23. An
  // absent reading has already returned 0.
  return QString::number(*powerconsume / 1000, 'f', 2).toDouble();
}

PlugUpgradeStatusInfo PlugUpgradeStatusInfo::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  return {PexaMap(map).safeIntValue(u"result"_s), strictIntAt(map, u"rate"_s), strictIntAt(map, u"status"_s)};
}

// Gives none when the query failed or nothing is known, and otherwise a percentage, except that
// status 2 gives -1. Callers must test for that marker before drawing a bar.
std::optional<qint64> PlugUpgradeStatusInfo::computeProgressPercent() const {
  if (result != 0) return std::nullopt;
  switch (status.value_or(-1)) {
    case 0: return 1;
    // A running upgrade stays within 1 to 99, so a rate of 100 shows as 99 until status 3 reports
    // 100.
    case 1: return std::clamp<qint64>(rate.value_or(0), 1, 99);
    case 2: return -1;
    case 3: return 100;
    default: break;
  }
  // An unknown or missing status falls back on the bare rate, here with the full range of 0 to
  // 100.
  if (!rate) return std::nullopt;
  return std::clamp<qint64>(*rate, 0, 100);
}

// Splits by hand into host, port and path: "host:8080/fw.bin" gives "host", "8080" and "/fw.bin".
// Without a scheme the text is handled as http, and a query stays part of the path.
SmartPlugUpgradeDownloadParts SmartPlugUpgradeDownloadParts::fromDownloadUrl(const QString& url) {
  QString text = url.trimmed();
  const bool https = text.startsWith(u"https://"_s);
  if (https) {
    // 8 is the length of the https prefix just matched; the http one below is 7.
    text = text.mid(8);
  } else if (text.startsWith(u"http://"_s)) {
    text = text.mid(7);
  }
  const qsizetype slash = text.indexOf(u'/');
  QString authority = slash < 0 ? text : text.left(slash);
  SmartPlugUpgradeDownloadParts parts;
  parts.path = slash < 0 ? u"/"_s : text.mid(slash);
  parts.port = https ? u"443"_s : u"80"_s;
  // A port in the authority is the one the device must use, and the host goes without it.
  const qsizetype colon = authority.lastIndexOf(u':');
  // A closing bracket at the end means an IPv6 address without a port, whose last colon belongs to
  // the address. A colon at position 0 has no host before it and is not split either.
  if (colon > 0 && !authority.endsWith(u']')) {
    bool ok = false;
    const int port = authority.mid(colon + 1).toInt(&ok);
    // Anything but a number from 1 to 65535 leaves the authority whole and the scheme's port in
    // place.
    if (ok && port > 0 && port <= 65535) {
      parts.port = QString::number(port);
      authority = authority.left(colon);
    }
  }
  parts.addr = authority;
  return parts;
}

PlugVersionInfo PlugVersionInfo::fromJson(const QCborValue& value) {
  return {PexaMap(mapOf(value)).nullableStringValue(u"version"_s)};
}

PlugInfo PlugInfo::fromJson(const QCborValue& value) { return {PexaMap(mapOf(value)).nullableStringValue(u"version"_s)}; }

FuncListInfo FuncListInfo::fromJson(const QCborValue& value) {
  const QCborMap outer = mapOf(value);
  const QCborValue inner = outer.value(u"func_list"_s);
  // The flags are accepted both nested under "func_list" and directly in the answer.
  const PexaMap read(inner.isMap() ? inner.toMap() : outer);
  // Only the value 1 switches a function on; 0, a missing flag and other numbers all mean off.
  const auto one = [&read](const QString& key) { return read.safeIntValue(key) == 1; };
  return {one(u"current_threshold"_s), one(u"power_threshold"_s), one(u"vol_threshold"_s), one(u"wifi"_s)};
}

PlugDeviceStatusInfo PlugDeviceStatusInfo::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  return {PexaMap(map).nullableStringValue(u"carrier"_s), strictIntAt(map, u"4G_rsrp"_s)};
}

QString PlugDeviceStatusInfo::signalLevelText(const AppLocalizations& texts) const {
  if (!rsrp) return u"--"_s;
  // Both bounds are strict: -101 is weak, -100 up to -86 medium, and -85 or higher strong.
  if (*rsrp < -100) return texts.h6SignalWeak();
  if (*rsrp < -85) return texts.h6SignalMedium();
  return texts.h6SignalStrong();
}

PlugAlarmLog PlugAlarmLog::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  // Turns the answer's count from 1 into a count from 0: index 1 becomes 0. A missing index
  // becomes -1, the same as an index of 0.
  const std::optional<qint64> index = read.nullableIntValue(u"index"_s);
  return {read.safeIntValue(u"create_time"_s), read.safeStringValue(u"desc"_s), index ? *index - 1 : -1,
          read.safeIntValue(u"trigger_type"_s)};
}

HardwareLog HardwareLog::fromJson(const QCborValue& value) {
  const PexaMap read(mapOf(value));
  return {read.safeStringValue(u"event"_s), read.safeIntValue(u"status"_s), read.safeIntValue(u"createtime"_s),
          read.safeStringValue(u"createtime_format"_s), read.safeIntValue(u"index"_s)};
}

QCborMap HardwareLog::toJson() const {
  return {{u"event"_s, event},
          {u"status"_s, status},
          {u"createtime"_s, createTime},
          {u"createtime_format"_s, createTimeFormat},
          {u"index"_s, index}};
}

namespace {

// Accepts the flag as a boolean, number or text. Any non-zero number counts as true, but of texts
// only "1" and "true" in any letter case do; "2" is false. Null and missing are false.
bool simActivatedFlag(const QCborValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isInteger()) return value.toInteger() != 0;
  if (value.isDouble()) return value.toDouble() != 0;
  if (value.isString()) {
    const QString text = value.toString().toLower();
    return text == u"true"_s || text == u"1"_s;
  }
  return false;
}

}  // namespace

SimActivateStatusEntity SimActivateStatusEntity::fromJson(const QCborMap& map) {
  QCborValue flag = map.value(u"is_activated"_s);
  // The nested place is tried only when the outer key is absent; an outer null is kept and reads
  // as not activated.
  if (flag.isUndefined()) {
    const QCborValue datas = map.value(u"datas"_s);
    if (datas.isMap()) flag = datas.toMap().value(u"is_activated"_s);
  }
  return {simActivatedFlag(flag)};
}

// Lets a caller tell an answer that is no map from a card that is simply not activated.
std::optional<SimActivateStatusEntity> SimActivateStatusEntity::tryParse(const QCborValue& value) {
  if (!value.isMap()) return std::nullopt;
  return fromJson(value.toMap());
}

TemperatureHumidityConfig TemperatureHumidityConfig::fromJson(const QCborValue& value) {
  return {PexaMap(mapOf(value)).safeStringValue(u"model"_s)};
}
