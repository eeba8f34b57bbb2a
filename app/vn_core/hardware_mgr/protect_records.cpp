#include "protect_records.h"

#include <QtCore/QCborValue>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The service spells "hystersis"; the keys are what it sends and reads.
struct ThresholdKeys {
  QString lower, lowerHysteresis, lowerOn, lowerTrigger, upper, upperHysteresis, upperOn, upperTrigger;
};

ThresholdKeys keysFor(QChar unit) {
  const QString l = u"l"_s + unit;
  const QString h = u"h"_s + unit;
  return {l, l + u"_hystersis"_s, u"is_open_"_s + l, l + u"_trigger_type"_s,
          h, h + u"_hystersis"_s, u"is_open_"_s + h, h + u"_trigger_type"_s};
}

// A number, or a text that is one; anything else (absent, null, "abc", a list) keeps `fallback`.
qint64 intOr(const QCborMap& map, const QString& key, qint64 fallback) {
  const QCborValue value = map.value(key);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  if (value.isString()) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    if (ok) return parsed;
  }
  return fallback;
}

PduThresholdProtect readThreshold(const QCborMap& map, QChar unit, const PduThresholdProtect& defaults) {
  const PexaMap read(map);
  const ThresholdKeys keys = keysFor(unit);
  PduThresholdProtect out;
  out.lowerLimit = intOr(map, keys.lower, defaults.lowerLimit);
  out.lowerHysteresis = intOr(map, keys.lowerHysteresis, defaults.lowerHysteresis);
  out.lowerOn = read.safeBoolValue(keys.lowerOn);
  out.lowerTriggerType = intOr(map, keys.lowerTrigger, defaults.lowerTriggerType);
  out.upperLimit = intOr(map, keys.upper, defaults.upperLimit);
  out.upperHysteresis = intOr(map, keys.upperHysteresis, defaults.upperHysteresis);
  out.upperOn = read.safeBoolValue(keys.upperOn);
  out.upperTriggerType = intOr(map, keys.upperTrigger, defaults.upperTriggerType);
  return out;
}

QCborMap writeThreshold(const PduThresholdProtect& value, QChar unit) {
  const ThresholdKeys keys = keysFor(unit);
  QCborMap map;
  map.insert(keys.lower, value.lowerLimit);
  map.insert(keys.lowerHysteresis, value.lowerHysteresis);
  map.insert(keys.lowerOn, value.lowerOn);
  map.insert(keys.lowerTrigger, value.lowerTriggerType);
  map.insert(keys.upper, value.upperLimit);
  map.insert(keys.upperHysteresis, value.upperHysteresis);
  map.insert(keys.upperOn, value.upperOn);
  map.insert(keys.upperTrigger, value.upperTriggerType);
  return map;
}

}  // namespace

PduVdcProtect PduVdcProtect::defaults() {
  PduVdcProtect value;
  value.lowerLimit = 190;
  value.upperLimit = 240;
  return value;
}

PduVdcProtect PduVdcProtect::fromJson(const QCborMap& map) {
  PduVdcProtect value;
  static_cast<PduThresholdProtect&>(value) = readThreshold(map, u'v', defaults());
  return value;
}

QCborMap PduVdcProtect::toJson() const { return writeThreshold(*this, u'v'); }

PduCurrentProtect PduCurrentProtect::defaults() {
  PduCurrentProtect value;
  value.lowerLimit = 0;
  value.upperLimit = 8;
  return value;
}

PduCurrentProtect PduCurrentProtect::fromJson(const QCborMap& map) {
  PduCurrentProtect value;
  static_cast<PduThresholdProtect&>(value) = readThreshold(map, u'c', defaults());
  return value;
}

QCborMap PduCurrentProtect::toJson() const { return writeThreshold(*this, u'c'); }

PduPowerProtect PduPowerProtect::fromJson(const QCborMap& map) {
  const PexaMap read(map);
  PduPowerProtect rule;
  rule.id = intOr(map, u"id"_s, 0);
  rule.power = intOr(map, u"power"_s, 0);
  rule.idxs = read.safeStringValue(u"idxs"_s);
  rule.triggerType = intOr(map, u"trigger_type"_s, 1);
  return rule;
}

QCborMap PduPowerProtect::toJson() const {
  return QCborMap{{u"id"_s, id}, {u"power"_s, power}, {u"idxs"_s, idxs}, {u"trigger_type"_s, triggerType}};
}

namespace vn::hardware_protect {

QCborMap thresholdObject(QChar unit, qint64 actionType, qint64 hysteresis, bool enabled, const QString& sn,
                         qint64 triggerType, qint64 value) {
  const ThresholdKeys keys = keysFor(unit);
  const bool lower = actionType == 1;
  QCborMap object{{u"sn"_s, sn}, {u"action_type"_s, actionType}};
  object.insert(lower ? keys.lower : keys.upper, value);
  object.insert(lower ? keys.lowerHysteresis : keys.upperHysteresis, hysteresis);
  object.insert(lower ? keys.lowerOn : keys.upperOn, enabled);
  object.insert(lower ? keys.lowerTrigger : keys.upperTrigger, triggerType);
  return object;
}

}  // namespace vn::hardware_protect
